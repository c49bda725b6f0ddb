/*
 * Converts sprite records to and from their authored array form and looks them up by name. The
 * write and read conversions share one element order, name first and then the eight numbers, so a
 * change to one must be made in the other.
 */
#include "platform/ui/ui_atlas.h"

#include "platform/scene/type_registry.h"

namespace engine {

UISpriteData::operator Value() const {
  return Value(ValueArray{Value(name), Value(x), Value(y), Value(width), Value(height), Value(paddingLeft),
                          Value(paddingRight), Value(paddingTop), Value(paddingBottom)});
}

bool FromValue(const Value& v, UISpriteData& out) {
  const ValueArray& a = v.array();
  // Five elements (name and rectangle) are the least accepted; the four paddings may be left off
  // from the end and then stay 0.
  if (v.kind() != ValueKind::Array || a.size() < 5 || a.size() > 9 || a[0].kind() != ValueKind::String)
    return false;
  for (std::size_t i = 1; i < a.size(); ++i)
    if (!a[i].isNumber()) return false;
  // Filling a local first leaves `out` untouched when the input is rejected.
  UISpriteData s;
  s.name = a[0].string();
  // Element i goes to slot i - 1, since element 0 is the name: a[3] lands in width.
  int* slots[] = {
      &s.x, &s.y, &s.width, &s.height, &s.paddingLeft, &s.paddingRight, &s.paddingTop, &s.paddingBottom};
  for (std::size_t i = 1; i < a.size(); ++i) *slots[i - 1] = static_cast<int>(a[i].integer());
  out = std::move(s);
  return true;
}

// A linear search in which the first of several equal names wins. The pointer refers into
// spriteList, so changing that list can invalidate it.
const UISpriteData* UIAtlas::GetSprite(const std::string& name) const {
  for (const UISpriteData& s : spriteList)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIAtlas, "UIAtlas", engine::MonoBehaviour,
                     .Field("spriteList", &engine::UIAtlas::spriteList)
                         .Field("texture", &engine::UIAtlas::texture)
                         .Field("textureWidth", &engine::UIAtlas::textureWidth)
                         .Field("textureHeight", &engine::UIAtlas::textureHeight))
