#pragma once
// The pool behind RenderTexture::GetTemporary / ReleaseTemporary. An image given back stays in
// the pool (contents and all) until a later take of the same size, depth and format reuses it, so
// a steady frame takes no new image. The counters let tests and benchmarks check that takes and
// returns balance and that nothing draws from an image already given back.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/render/render_texture.h"

namespace engine {

class RenderTexturePool {
 public:
  // Images taken and not given back.
  static std::size_t inUse();
  // Images made by the pool since the last reset (takes that found no free image).
  static std::size_t made();
  // Every take and every return since the last reset.
  static std::size_t takes();
  static std::size_t returns();
  // Whether the image is one of the pool's and was given back (drawing from it is a fault).
  static bool IsReturned(const RenderTexture* image);
  // A device losing every image's contents (tests): each pooled image reads as not created.
  static void LoseAll();
  // Forgets every image and counter (tests).
  static void Reset();

 private:
  friend class RenderTexture;
  struct Entry {
    std::shared_ptr<RenderTexture> image;
    bool taken = false;
  };
  static std::vector<Entry>& entries();
};

}  // namespace engine
