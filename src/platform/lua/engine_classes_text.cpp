// Fonts and 3D text for scripts: a font's material, a text mesh's text.
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/ui_font.h"

namespace engine::lua {

namespace {

int FontMaterial(CallContext& c) {
  // Pushes the material without sharing its ownership, unlike loaded assets: the script's value
  // does not keep it alive. A font with no material gives an empty value.
  PushEngineObject(c.state(), c.Self<Font>().material.get());
  return 1;
}
int TextMeshText(CallContext& c) { return c.Push(c.Self<TextMesh>().text()); }
int TextMeshSetText(CallContext& c) {
  // Assigning nil clears the text. The new value is argument 2, behind the mesh.
  c.Self<TextMesh>().set_text(c.IsNil(2) ? std::string() : c.String(2));
  return 0;
}

}  // namespace

void RegisterEngineFont(ClassRegistry& r) {
  EngineClass<Font>(r, "engine.Font").Base<engine::Object>().Property("material", &FontMaterial);
}

void RegisterEngineTextMesh(ClassRegistry& r) {
  EngineClass<TextMesh>(r, "engine.TextMesh")
      .Base<Component>()
      .Property("text", &TextMeshText, &TextMeshSetText);
}

}  // namespace engine::lua
