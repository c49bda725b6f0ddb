// Textures and box colliders for scripts: sizes of a texture, the placement of a collider's box.
#include <stdexcept>

#include "platform/assets/asset.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/physics/box_collider.h"

namespace engine::lua {

namespace {

int TextureWidth(CallContext& c) { return c.Push(c.Self<Texture2D>().width()); }
int TextureHeight(CallContext& c) { return c.Push(c.Self<Texture2D>().height()); }

int ColliderCenter(CallContext& c) { return PushVector(c, c.Self<BoxCollider>().center); }
int ColliderSetCenter(CallContext& c) {
  c.Self<BoxCollider>().center = VectorArg(c, 2);
  return 0;
}
int ColliderSize(CallContext& c) { return PushVector(c, c.Self<BoxCollider>().size); }
int ColliderSetSize(CallContext& c) {
  c.Self<BoxCollider>().size = VectorArg(c, 2);
  return 0;
}

}  // namespace

void RegisterEngineRenderData(ClassRegistry& r) {
  EngineClass<Texture2D>(r, "engine.Texture2D")
      .Base<engine::Object>()
      .Property("width", &TextureWidth)
      .Property("height", &TextureHeight);
  EngineClass<BoxCollider>(r, "engine.BoxCollider")
      .Base<Behaviour>()
      .Property("center", &ColliderCenter, &ColliderSetCenter)
      .Property("size", &ColliderSize, &ColliderSetSize);
}

}  // namespace engine::lua
