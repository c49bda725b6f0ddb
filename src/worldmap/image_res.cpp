/*
 * Describes images by name and by their rectangle within a texture, and gathers such descriptors
 * into lists and rows of frames. Texture ids and the registry are shared by all descriptors, while
 * prefab names and UV corners are worked out on first request and kept in the object. A name the
 * registry cannot resolve becomes a null entry, so positions still match the names passed in.
 */
#include "worldmap/image_res.h"

#include <stdexcept>
#include <unordered_map>

#include "assets/catalogue_text.h"
#include "assets/res_manager.h"
#include "core/logger.h"

namespace {

using TorvikHot::AssetsRes::IgnoreCaseEqual;
using TorvikHot::AssetsRes::IgnoreCaseHash;

// Main thread only, like every user of the descriptors.
std::unordered_map<std::string, int, IgnoreCaseHash, IgnoreCaseEqual>& TextureIds() {
  // A function-local static is built on first use, so the map is ready even for a descriptor made
  // during static initialisation.
  static std::unordered_map<std::string, int, IgnoreCaseHash, IgnoreCaseEqual> ids;
  return ids;
}
int currentTextureId = 0;

ImageResPtr FromRegistry(const std::string& name) {
  ResManager* res = ResManager::Instance();
  return res ? res->GetImage(name) : nullptr;
}

}  // namespace

// Ids count up from 0 in the order names are first seen, ignoring case, so they hold for one run
// only and must not be stored.
int ImageRes::TextureIdOf(const std::string& resName) {
  auto& ids = TextureIds();
  auto found = ids.find(resName);
  if (found != ids.end()) return found->second;
  int id = currentTextureId++;
  ids.emplace(resName, id);
  return id;
}

ImageRes::ImageRes(std::string resName, int wholeWidth, int wholeHeight, bool isTransparent, bool isResInside,
                   const engine::UISpriteData* spriteData)
    : resName_(std::move(resName)),
      wholeWidth_(wholeWidth),
      wholeHeight_(wholeHeight),
      isTransparent_(isTransparent),
      isResInside_(isResInside) {
  if (spriteData) {
    spriteData_ = *spriteData;
    atlasResName_ = spriteData->name;
    const float x = static_cast<float>(spriteData->x), y = static_cast<float>(spriteData->y);
    const float w = static_cast<float>(spriteData->width), h = static_cast<float>(spriteData->height);
    // Sprite y counts down from the top while v counts up from the bottom. For a 100 x 200 texture
    // and a sprite at (10, 20) of 30 x 40: u = 0.1, width 0.3, v = 1 - 60 / 200 = 0.7, height 0.2.
    // With a zero whole size the values stay in pixels, which avoids dividing by 0.
    if (wholeWidth_ != 0 && wholeHeight_ != 0) {
      const float W = static_cast<float>(wholeWidth_), H = static_cast<float>(wholeHeight_);
      u_ = x / W;
      uWidth_ = (x + w) / W - u_;
      v_ = 1 - (y + h) / H;
      vHeight_ = (1 - y / H) - v_;
    } else {
      u_ = x;
      v_ = y;
      uWidth_ = w;
      vHeight_ = h;
    }
  }
  textureId_ = TextureIdOf(resName_);
}

const std::string& ImageRes::PrefabName() {
  if (!prefabName_) {
    // Cuts at the first dot, so "a.b.png" becomes "a.prefab".
    auto dot = resName_.find('.');
    if (dot == std::string::npos) throw std::out_of_range("texture name without extension: " + resName_);
    prefabName_ = resName_.substr(0, dot) + ".prefab";
  }
  return *prefabName_;
}

// The corners come in the order bottom left, bottom right, top left, top right; a flip swaps the
// texture sides, not the order. Each variant is built once, so a later change of u_ or v_ would
// not show in it.
const ImageRes::UVs& ImageRes::GetUV(bool flipX, bool flipY) {
  const float l = u_, b = v_, r = u_ + uWidth_, t = v_ + vHeight_;
  auto make = [](std::optional<UVs>& slot, engine::Vector2 a, engine::Vector2 c, engine::Vector2 d,
                 engine::Vector2 e) -> const UVs& {
    if (!slot) slot = UVs{a, c, d, e};
    return *slot;
  };
  if (flipX && flipY) return make(uvFlipXY_, {r, t}, {l, t}, {r, b}, {l, b});
  if (flipX) return make(uvFlipX_, {r, b}, {l, b}, {r, t}, {l, t});
  if (flipY) return make(uvFlipY_, {l, t}, {r, t}, {l, b}, {r, b});
  return make(uv_, {l, b}, {r, b}, {l, t}, {r, t});
}

std::vector<ImageResPtr> ImageRes::Get(const std::vector<std::string>& names) {
  std::vector<ImageResPtr> images;
  images.reserve(names.size());
  for (const auto& name : names) images.push_back(FromRegistry(name));
  return images;
}

ImageResGroup::ImageResGroup(std::string groupName, const std::vector<std::string>& res, int groups)
    : name(std::move(groupName)) {
  if (groups <= 0) return;
  const std::size_t rows = static_cast<std::size_t>(groups);
  // Names are laid out row after row in equal lengths; a remainder is left out, so 10 names in 3
  // groups give 3 rows of 3.
  const std::size_t length = res.size() / rows;
  resMetas_.resize(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    auto& row = resMetas_[i];
    row.reserve(length);
    for (std::size_t j = 0; j < length; ++j) {
      const std::string& frame = res[i * length + j];
      auto image = FromRegistry(frame);
      if (!image) Logger::LogWarning("ImageRes doesn't exist: " + frame);
      row.push_back(std::move(image));
    }
  }
}
