// The UI toolkit's widgets for scripts: sprites (image name) and labels (text and switches).
#include "platform/lua/ui_classes.h"

#include "platform/lua/engine_object.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_sprite.h"

namespace engine::lua {

namespace {

int SpriteName(CallContext& c) { return c.Push(c.Self<UISprite>().spriteName); }
int SpriteSetName(CallContext& c) {
  c.Self<UISprite>().spriteName = c.String(2);
  return 0;
}
int LabelText(CallContext& c) { return c.Push(c.Self<UILabel>().text); }
int LabelSetText(CallContext& c) {
  c.Self<UILabel>().text = c.String(2);
  return 0;
}
int LabelSupportEmoji(CallContext& c) { return c.Push(c.Self<UILabel>().supportEmoji); }
int LabelIsArabic(CallContext& c) { return c.Push(c.Self<UILabel>().isArabic); }

}  // namespace

void RegisterUiWidgets(ClassRegistry& r) {
  if (r.Find(typeid(Font)) == nullptr) EngineClass<Font>(r, "engine.Font").Base<engine::Object>();
  EngineClass<UIWidget>(r, "UIWidget").Base<MonoBehaviour>();
  EngineClass<UISprite>(r, "UISprite").Base<UIWidget>().Property("spriteName", &SpriteName, &SpriteSetName);
  EngineClass<UILabel>(r, "UILabel")
      .Base<UIWidget>()
      .Property("text", &LabelText, &LabelSetText)
      .Property("supportEmoji", &LabelSupportEmoji)
      .Property("isArabic", &LabelIsArabic);
}

}  // namespace engine::lua
