#pragma once
// Descriptor of one image the map sprites can show: a whole texture or one sprite cut out of an
// atlas texture. Carries the rectangle in texture coordinates, cached corner UVs for the four flip
// combinations, pixel sizes with paddings, and a texture id shared by every image of one texture
// so that sprite materials can be keyed by texture.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui_atlas.h"

class ImageRes {
 public:
  // Corner order: lower-left, lower-right, upper-left, upper-right.
  using UVs = std::array<engine::Vector2, 4>;

  ImageRes(std::string resName, int wholeWidth, int wholeHeight, bool isTransparent, bool isResInside,
           const engine::UISpriteData* spriteData = nullptr);

  // Images of the registry by name, none for a name it does not hold (nothing logged).
  static std::vector<std::shared_ptr<ImageRes>> Get(const std::vector<std::string>& names);

  // resName up to its first "." plus ".prefab", computed once. Throws std::out_of_range for a
  // name without ".".
  const std::string& PrefabName();
  // The same array every time for one flip combination.
  const UVs& GetUV(bool flipX, bool flipY);

  const std::string& resName() const { return resName_; }
  const std::string& atlasResName() const { return atlasResName_; }  // empty for a whole texture
  int wholeWidth() const { return wholeWidth_; }
  int wholeHeight() const { return wholeHeight_; }
  bool isTransparent() const { return isTransparent_; }
  bool isResInside() const { return isResInside_; }
  int textureId() const { return textureId_; }
  const std::optional<engine::UISpriteData>& spriteData() const { return spriteData_; }

  float U() const { return u_; }
  float V() const { return v_; }
  float UWidth() const { return uWidth_; }
  float VHeight() const { return vHeight_; }
  float URight() const { return u_ + uWidth_; }
  float VBottom() const { return v_ + vHeight_; }
  int width() const { return spriteData_ ? spriteData_->width : wholeWidth_; }
  int height() const { return spriteData_ ? spriteData_->height : wholeHeight_; }
  int PaddingLeft() const { return spriteData_ ? spriteData_->paddingLeft : 0; }
  int PaddingRight() const { return spriteData_ ? spriteData_->paddingRight : 0; }
  int PaddingTop() const { return spriteData_ ? spriteData_->paddingTop : 0; }
  int PaddingBottom() const { return spriteData_ ? spriteData_->paddingBottom : 0; }
  int OriginWidth() const { return width() + PaddingLeft() + PaddingRight(); }
  int OriginHeight() const { return height() + PaddingTop() + PaddingBottom(); }
  float OffsetX() const { return static_cast<float>(PaddingLeft() - PaddingRight()) * 0.5f; }
  float OffsetY() const { return static_cast<float>(PaddingBottom() - PaddingTop()) * 0.5f; }

  // The texture id of a name (ignoring case), handing out the next one for a new name. Ids stay
  // with their name for the rest of the process.
  static int TextureIdOf(const std::string& resName);

 private:
  std::optional<UVs> uv_, uvFlipX_, uvFlipY_, uvFlipXY_;
  std::string atlasResName_;
  std::string resName_;
  int wholeWidth_, wholeHeight_;
  bool isTransparent_, isResInside_;
  int textureId_;
  std::optional<engine::UISpriteData> spriteData_;
  float u_ = 0, v_ = 0, uWidth_ = 1, vHeight_ = 1;
  std::optional<std::string> prefabName_;
};

using ImageResPtr = std::shared_ptr<ImageRes>;

// A named grid of images: rows of animation frames (one row per facing, for example).
class ImageResGroup {
 public:
  // Rows of res.size() / groups names each; names past groups * rows are not used. A name the
  // registry does not hold warns "ImageRes doesn't exist: " + name and leaves its frame empty.
  ImageResGroup(std::string name, const std::vector<std::string>& res, int groups);

  std::string name;
  int Groups() const { return static_cast<int>(resMetas_.size()); }
  int Frames() const { return resMetas_.empty() ? 0 : static_cast<int>(resMetas_.front().size()); }
  const std::vector<std::vector<ImageResPtr>>& Res() const { return resMetas_; }

 private:
  std::vector<std::vector<ImageResPtr>> resMetas_;
};
