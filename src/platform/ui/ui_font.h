#pragma once
// A dynamic (outline) font, known by its name; glyphs are made from it at any size. Headless
// nothing is rasterised, so the name is all a label needs. The engine ships one built-in font,
// "Arial.ttf". Bitmap fonts are the other kind: a label names its bitmap font (UILabel::fontName).
#include <memory>
#include <string>

#include "platform/render/material.h"
#include "platform/scene/object.h"

namespace engine {

class Font : public Object, public std::enable_shared_from_this<Font> {
 public:
  explicit Font(std::string fontName) { set_name(std::move(fontName)); }
  std::string typeName() const override { return "Font"; }

  // The material its glyphs are drawn with (its main texture is the glyph texture); may be null.
  std::shared_ptr<Material> material;

  static constexpr const char* kBuiltinName = "Arial.ttf";
  // The engine's built-in font of that name (the same object while it lives); null for other names.
  static std::shared_ptr<Font> Builtin(const std::string& fontName);
};

}  // namespace engine
