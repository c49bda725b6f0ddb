/*
 * Builds a chain of ever smaller pooled images from the source, then draws each into the next
 * larger one until the first holds the combined glow. The material's values are set before the
 * passes that read them, and the images are released only after the last draw.
 */
#include "platform/render/bloom.h"

#include <algorithm>
#include <vector>

#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/scene/type_registry.h"

namespace engine {

void Bloom::OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                          const std::shared_ptr<RenderTexture>& destination) {
  if (!material) {
    lastIterations_ = 0;
    Graphics::Blit(source, destination);
    return;
  }
  // The lower limit keeps 0.25 / knee finite when threshold or softKnee is 0. The defaults 0.8 and
  // 0.5 give knee 0.4 and the filter (0.8, 0.4, 0.8, 0.625).
  const float knee = std::max(threshold * softKnee, 1e-5f);
  material->SetVector("_Filter", {threshold, threshold - knee, 2 * knee, 0.25f / knee});
  material->SetFloat("_Intensity", intensity);

  std::vector<std::shared_ptr<RenderTexture>> chain;
  int w = std::max(source->width() / 2, 1), h = std::max(source->height() / 2, 1);
  const int wanted = std::clamp(iterations, 1, 8);
  chain.push_back(RenderTexture::GetTemporary(w, h, 0, source->format()));
  Graphics::Blit(source, chain.back(), material, 0);
  // Halving only from 4 up keeps both sides at 2 or more. A 64 by 20 source gives 32 by 10, 16 by
  // 5 and 8 by 2, then stops.
  while (static_cast<int>(chain.size()) < wanted && w >= 4 && h >= 4) {
    w /= 2;
    h /= 2;
    auto next = RenderTexture::GetTemporary(w, h, 0, source->format());
    Graphics::Blit(chain.back(), next, material, 1);
    chain.push_back(std::move(next));
  }
  for (std::size_t i = chain.size() - 1; i > 0; --i) Graphics::Blit(chain[i], chain[i - 1], material, 2);
  material->SetTexture("_BaseTex", source);
  Graphics::Blit(chain.front(), destination, material, 3);
  lastIterations_ = static_cast<int>(chain.size());
  for (const auto& image : chain) RenderTexture::ReleaseTemporary(image);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::Bloom, "PostEffects.Bloom", engine::MonoBehaviour,
                     .Field("threshold", &engine::Bloom::threshold)
                         .Field("softKnee", &engine::Bloom::softKnee)
                         .Field("intensity", &engine::Bloom::intensity)
                         .Field("iterations", &engine::Bloom::iterations)
                         .Field("material", &engine::Bloom::material))
