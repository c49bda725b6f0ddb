/*
 * Reuses temporary images through a list of entries, each an image with a taken flag, and holds
 * the active draw target. GetTemporary marks a matching free entry or appends a new one;
 * ReleaseTemporary only flips the flag back, so the list shrinks only in Reset. The list, counters
 * and target are static state used without locking.
 */
#include "platform/render/render_texture_pool.h"

#include <algorithm>

namespace engine {
namespace {

struct Counters {
  std::size_t made = 0, takes = 0, returns = 0;
};

Counters& counters() {
  static Counters c;
  return c;
}

std::shared_ptr<RenderTexture>& activeTarget() {
  static std::shared_ptr<RenderTexture> target;
  return target;
}

}  // namespace

std::vector<RenderTexturePool::Entry>& RenderTexturePool::entries() {
  static std::vector<Entry> list;
  return list;
}

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return activeTarget(); }
void RenderTexture::set_active(std::shared_ptr<RenderTexture> target) { activeTarget() = std::move(target); }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
  // Counted for reused and new images alike, so takes minus returns equals inUse.
  ++counters().takes;
  for (auto& e : RenderTexturePool::entries()) {
    const RenderTexture& img = *e.image;
    if (!e.taken && img.width() == width && img.height() == height && img.depth() == depth &&
        img.format() == format) {
      // Nothing else is reset on reuse: filterMode, the discard count and the created flag stay as
      // they were left, so an image reused after LoseAll still reads as not created.
      e.taken = true;
      return e.image;
    }
  }
  auto image = std::make_shared<RenderTexture>(width, height, depth, format);
  image->Create();
  ++counters().made;
  RenderTexturePool::entries().push_back({image, true});
  return image;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& image) {
  if (!image) return;
  // An image the pool doesn't hold, or one already given back, matches no taken entry and leaves
  // the counters alone.
  for (auto& e : RenderTexturePool::entries())
    if (e.image == image && e.taken) {
      e.taken = false;
      ++counters().returns;
      // The next take may hand this image to another caller, so drawing falls back to the screen.
      if (activeTarget() == image) activeTarget().reset();
      return;
    }
}

std::size_t RenderTexturePool::inUse() {
  return static_cast<std::size_t>(
      std::count_if(entries().begin(), entries().end(), [](const Entry& e) { return e.taken; }));
}

std::size_t RenderTexturePool::made() { return counters().made; }
std::size_t RenderTexturePool::takes() { return counters().takes; }
std::size_t RenderTexturePool::returns() { return counters().returns; }

bool RenderTexturePool::IsReturned(const RenderTexture* image) {
  if (!image) return false;
  for (const auto& e : entries())
    if (e.image.get() == image) return !e.taken;
  return false;
}

void RenderTexturePool::LoseAll() {
  for (auto& e : entries()) e.image->LoseContents();
}

void RenderTexturePool::Reset() {
  // Images still held by callers live on, but giving them back later finds no entry and does
  // nothing.
  entries().clear();
  counters() = {};
  activeTarget().reset();
}

}  // namespace engine
