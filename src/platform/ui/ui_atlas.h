#pragma once
// Sprite atlases: a texture and the named rectangles cut from it. An atlas template carries the
// UIAtlas component; each sprite is authored as [name, x, y, w, h, paddingLeft, paddingRight,
// paddingTop, paddingBottom], pixels measured from the texture's top-left corner.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/value.h"

namespace engine {

struct UISpriteData {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;

  operator Value() const;  // the authored form
};
bool FromValue(const Value& v, UISpriteData& out);

class UIAtlas : public MonoBehaviour {
 public:
  std::vector<UISpriteData> spriteList;
  std::shared_ptr<Texture2D> texture;
  // Used when there is no texture (atlases described without pixels).
  int textureWidth = 0;
  int textureHeight = 0;

  const UISpriteData* GetSprite(const std::string& name) const;  // null when absent
  int width() const { return texture ? texture->width() : textureWidth; }
  int height() const { return texture ? texture->height() : textureHeight; }
};

}  // namespace engine
