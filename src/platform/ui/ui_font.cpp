#include "platform/ui/ui_font.h"

namespace engine {

std::shared_ptr<Font> Font::Builtin(const std::string& fontName) {
  if (fontName != kBuiltinName) return nullptr;
  // Made again when a world reset forgot every object (tests).
  static std::shared_ptr<Font> arial;
  if (!arial || Object::FindByInstanceID(arial->GetInstanceID()) != arial.get())
    arial = std::make_shared<Font>(kBuiltinName);
  return arial;
}

}  // namespace engine
