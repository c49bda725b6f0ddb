/*
 * Lets scripts read and replace the two targets of RenderAfterAllEffect. The setters only store
 * the reference; the component acts on it in OnEnable, so targets are best set before the
 * component is switched on.
 */
#include "presentation/camera_components_lua.h"

#include "platform/lua/engine_object.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "presentation/camera_components.h"

namespace {

using engine::lua::CallContext;

int TargetGameObject(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<RenderAfterAllEffect>().targetGameObject.get());
  return 1;
}
int SetTargetGameObject(CallContext& c) {
  // Nil empties the reference, and OnEnable then returns without collecting anything. The camera
  // setter below follows the same rule.
  c.Self<RenderAfterAllEffect>().targetGameObject = c.IsNil(2) ? nullptr : c.Object<engine::GameObject>(2);
  return 0;
}

int TargetCamera(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<RenderAfterAllEffect>().targetCamera.get());
  return 1;
}
int SetTargetCamera(CallContext& c) {
  c.Self<RenderAfterAllEffect>().targetCamera = c.IsNil(2) ? nullptr : c.Object<engine::Camera>(2);
  return 0;
}

}  // namespace

void RegisterRenderAfterAllEffect(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<RenderAfterAllEffect>(registry, "RenderAfterAllEffect")
      .Base<engine::MonoBehaviour>()
      .Property("targetCamera", &TargetCamera, &SetTargetCamera)
      .Property("targetGameObject", &TargetGameObject, &SetTargetGameObject);
}
