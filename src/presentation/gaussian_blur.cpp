/*
 * Blurs a camera image by bouncing it between two small temporary images. OnRenderImage copies the
 * source into the first, runs the vertical and horizontal passes in turn, and copies the result to
 * the destination.
 */
#include "presentation/gaussian_blur.h"

#include <algorithm>
#include <stdexcept>

#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/scene/type_registry.h"

namespace {
// Shifts past the width of int are undefined; a script's huge value shrinks to one pixel instead.
int Shrink(int size, int steps) { return size >> std::clamp(steps, 0, 30); }
}  // namespace

void GaussianBlur::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                 const std::shared_ptr<engine::RenderTexture>& destination) {
  // Checked before any temporary image is taken, so the throw leaves none unreleased.
  if (!material) throw std::runtime_error("GaussianBlur on \"" + name() + "\" has no material");
  // Each step halves the size: 1920 x 1080 with downSample 2 becomes 480 x 270.
  int w = Shrink(source->width(), downSample), h = Shrink(source->height(), downSample);
  auto a = engine::RenderTexture::GetTemporary(w, h, 0, source->format());
  auto b = engine::RenderTexture::GetTemporary(w, h, 0, source->format());
  engine::Graphics::Blit(source, a);
  for (int i = 0; i < iteration; ++i) {
    // Both passes share one material, so the direction has to be set right before each blit. The
    // second pass writes back into a, which therefore holds the result after any number of rounds,
    // including none.
    material->SetVector("_offsets", {0, BlurRadius, 0, 0});
    engine::Graphics::Blit(a, b, material, -1);
    material->SetVector("_offsets", {BlurRadius, 0, 0, 0});
    engine::Graphics::Blit(b, a, material, -1);
  }
  engine::Graphics::Blit(a, destination);
  engine::RenderTexture::ReleaseTemporary(a);
  engine::RenderTexture::ReleaseTemporary(b);
}

ENGINE_REGISTER_TYPE(GaussianBlur, "GaussianBlur", engine::MonoBehaviour,
                     .Field("BlurRadius", &GaussianBlur::BlurRadius)
                         .Field("downSample", &GaussianBlur::downSample)
                         .Field("iteration", &GaussianBlur::iteration)
                         .Field("material", &GaussianBlur::material))
