/*
 * Turns drawing calls into events in the render log, and copies screen pixels into textures. Blit,
 * ReadPixels and Upload each add one event at once, while the GL calls build up shared state that
 * End turns into a single quad event. Blit also changes the active target, which later ReadPixels
 * and End calls use. For a quad, SetPass and LoadOrtho must come before End, and Vertex3 counts
 * just between Begin and End.
 */
#include "platform/render/graphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/render_log.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_texture_pool.h"
#include "platform/render/screen_image.h"

namespace engine {
namespace {

struct GlState {
  int matrixDepth = 0;
  std::vector<bool> orthoStack;  // whether each pushed level had LoadOrtho
  bool ortho = false;
  std::shared_ptr<Material> material;
  int pass = 0;
  bool inQuad = false;
  std::vector<QuadVertex> vertices;
  Vector3 uv0, uv1;
};

GlState& gl() {
  static GlState s;
  return s;
}

bool Returned(const std::shared_ptr<Texture>& t) {
  return RenderTexturePool::IsReturned(dynamic_cast<const RenderTexture*>(t.get()));
}

}  // namespace

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& target,
                    const std::shared_ptr<Material>& material, int pass) {
  // Set before properties() is read below, so the logged values include this source. The material
  // keeps the texture after the call.
  if (material) material->SetTexture("_MainTex", source);
  RenderTexture::set_active(target);
  RenderEvent e;
  e.kind = RenderEventKind::Blit;
  e.source = source;
  e.target = target;
  e.material = material;
  e.pass = material ? pass : -1;
  if (material) e.values = material->properties();
  e.usesReturnedImage = Returned(source) || RenderTexturePool::IsReturned(target.get());
  RenderLog::Add(std::move(e));
}

// Clips each axis in turn. With source x -10, width 50 and destX 0, x0 becomes 0, x1 becomes 40
// and dx0 becomes 10, so the pixels keep their place relative to the rectangle.
Rect Graphics::ReadPixels(Texture2D& texture, Rect source, int destX, int destY) {
  const std::shared_ptr<RenderTexture>& from = RenderTexture::active();
  int srcW = from ? from->width() : ScreenImage::width();
  int srcH = from ? from->height() : ScreenImage::height();
  int sx = static_cast<int>(std::floor(source.x)), sy = static_cast<int>(std::floor(source.y));
  int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  // Clip to the source, then to the texture, moving the destination with the source's start.
  int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
  int x1 = std::min(sx + w, srcW), y1 = std::min(sy + h, srcH);
  int dx0 = destX + (x0 - sx), dy0 = destY + (y0 - sy);
  // A destination left of the texture skips as many source columns: destX -5 with source x 0
  // starts reading at column 5 and writing at column 0.
  if (dx0 < 0) {
    x0 -= dx0;
    dx0 = 0;
  }
  if (dy0 < 0) {
    y0 -= dy0;
    dy0 = 0;
  }
  // Limits the end to the room left in the texture. If dx0 lies past its width, x1 falls below x0
  // and the size becomes 0 through the max below.
  x1 = std::min(x1, x0 + (texture.width() - dx0));
  y1 = std::min(y1, y0 + (texture.height() - dy0));
  Rect read{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(std::max(0, x1 - x0)),
            static_cast<float>(std::max(0, y1 - y0))};

  int channels = texture.format() == "rgba32" ? 4 : texture.format() == "rgb24" ? 3 : 0;
  if (channels > 0 && read.width > 0 && read.height > 0) {
    std::vector<std::uint8_t> bytes = texture.pixels();
    // Gives the copy exactly width * height * channels bytes, so the writes below stay in bounds
    // even if the texture held fewer; added bytes are 0.
    bytes.resize(static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) *
                 static_cast<std::size_t>(channels));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Rgba8 p = from ? Rgba8{} : ScreenImage::GetPixel(x, y);
        std::size_t at =
            (static_cast<std::size_t>(dy0 + (y - y0)) * static_cast<std::size_t>(texture.width()) +
             static_cast<std::size_t>(dx0 + (x - x0))) *
            static_cast<std::size_t>(channels);
        bytes[at] = p.r;
        bytes[at + 1] = p.g;
        bytes[at + 2] = p.b;
        if (channels == 4) bytes[at + 3] = p.a;
      }
    texture.Reinitialize(texture.width(), texture.height(), std::move(bytes));
  }
  // The read is logged even when the clipped rectangle is empty or the format is not one that gets
  // copied.
  RenderEvent e;
  e.kind = RenderEventKind::ReadPixels;
  e.target = from;
  e.rect = read;
  RenderLog::Add(std::move(e));
  return read;
}

void Graphics::Upload(const std::shared_ptr<Texture2D>& texture) {
  RenderEvent e;
  e.kind = RenderEventKind::Upload;
  e.source = texture;
  RenderLog::Add(std::move(e));
}

void GL::PushMatrix() {
  // Saves the projection flag so that the matching PopMatrix undoes a LoadOrtho made in between.
  gl().orthoStack.push_back(gl().ortho);
  ++gl().matrixDepth;
}

void GL::PopMatrix() {
  GlState& s = gl();
  // A pop without a push is ignored, which keeps matrixDepth from going negative.
  if (s.orthoStack.empty()) return;
  s.ortho = s.orthoStack.back();
  s.orthoStack.pop_back();
  --s.matrixDepth;
}

void GL::LoadOrtho() { gl().ortho = true; }

void GL::Begin(int mode) {
  GlState& s = gl();
  // With another mode, the Vertex3 calls that follow and the End are ignored.
  s.inQuad = mode == QUADS;
  s.vertices.clear();
}

// The coordinates stay set until changed, and Vertex3 copies them, so they must be given before
// the vertex they belong to.
void GL::MultiTexCoord(int unit, Vector3 uv) {
  if (unit == 0) gl().uv0 = uv;
  if (unit == 1) gl().uv1 = uv;
}

void GL::Vertex3(float x, float y, float z) {
  GlState& s = gl();
  if (s.inQuad) s.vertices.push_back({s.uv0, s.uv1, {x, y, z}});
}

void GL::End() {
  GlState& s = gl();
  if (!s.inQuad) return;
  s.inQuad = false;
  RenderEvent e;
  e.kind = RenderEventKind::Quad;
  e.target = RenderTexture::active();
  e.material = s.material;
  e.pass = s.pass;
  // Values are read here, not in SetPass, so changes made to the material in between are included.
  if (s.material) e.values = s.material->properties();
  e.vertices = std::move(s.vertices);
  e.orthographic = s.ortho;
  e.usesReturnedImage = RenderTexturePool::IsReturned(e.target.get()) ||
                        (s.material && Returned(s.material->GetTexture("_MainTex")));
  // A moved-from vector has unspecified contents; clearing makes it surely empty.
  s.vertices.clear();
  RenderLog::Add(std::move(e));
}

void GL::SetPass(const std::shared_ptr<Material>& material, int pass) {
  gl().material = material;
  gl().pass = pass;
}

void GL::Reset() { gl() = {}; }

}  // namespace engine
