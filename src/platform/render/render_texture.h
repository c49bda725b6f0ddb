#pragma once
// Render images as data: a size, depth bits and a format, and whether the device holds its
// contents ("created"). Nothing is drawn into them; what would be drawn is recorded (render_log.h).
//
// Temporary images come from a pool (render_texture_pool.h): GetTemporary takes a free image of
// the same size, depth and format or makes one; ReleaseTemporary gives it back for reuse.
#include <memory>
#include <string>

#include "platform/assets/asset.h"

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, Default = 7 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::Default)
      : Texture(AssetKind::Texture, ""), width_(width), height_(height), depth_(depth), format_(format) {}
  std::string typeName() const override { return "RenderTexture"; }

  int width() const override { return width_; }
  int height() const override { return height_; }
  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }

  // Contents are held from Create until Release (or until the device loses them).
  bool Create() { return created_ = true; }
  bool IsCreated() const { return created_; }
  void Release() { created_ = false; }
  // A device losing its images (tests): contents are gone until Create.
  void LoseContents() { created_ = false; }
  // Tells the device the contents need not be kept; counted, nothing else changes.
  void DiscardContents() { ++discards_; }
  int discardCount() const { return discards_; }

  FilterMode filterMode = FilterMode::Point;

  // The image drawing goes to (GL quads, pixel reads); null is the screen.
  static const std::shared_ptr<RenderTexture>& active();
  static void set_active(std::shared_ptr<RenderTexture> target);

  // The pool of temporary images (render_texture_pool.cpp).
  static std::shared_ptr<RenderTexture> GetTemporary(
      int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& image);

 private:
  int width_, height_, depth_;
  RenderTextureFormat format_;
  bool created_ = false;
  int discards_ = 0;
};

}  // namespace engine
