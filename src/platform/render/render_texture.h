#pragma once
// Render images as data: a size, depth bits and a format, and whether the device holds its
// contents ("created"). Nothing is drawn into them.
#include <string>

#include "platform/assets/asset.h"

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, Default = 7 };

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

 private:
  int width_, height_, depth_;
  RenderTextureFormat format_;
  bool created_ = false;
};

}  // namespace engine
