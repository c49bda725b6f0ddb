/*
 * Implements three independent components that set up cameras. RenderAfterAllEffect moves
 * renderers out of the normal pass into a command buffer in OnEnable and undoes that in OnDisable,
 * with collected_ linking the two. The other two configure a camera once and log an error when
 * what they need is not there.
 */
#include "presentation/camera_components.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

void RenderAfterAllEffect::OnEnable() {
  engine::GameObject* root = targetGameObject.get();
  engine::Camera* camera = targetCamera.get();
  if (!root || !camera) return;
  renders.clear();
  commandBuffer = std::make_shared<engine::CommandBuffer>();
  for (engine::Renderer* renderer : root->GetComponentsInChildren<engine::Renderer>(false)) {
    // Every renderer found is remembered and switched off, but one without a shared material gets
    // no draw command.
    renders.emplace_back(renderer);
    if (auto material = renderer->sharedMaterial()) commandBuffer->DrawRenderer(renderer, material);
    renderer->enabled = false;
  }
  camera->AddCommandBuffer(engine::CameraEvent::AfterImageEffects, commandBuffer);
  collected_ = true;
}

void RenderAfterAllEffect::OnDisable() {
  engine::Camera* camera = targetCamera.get();
  // collected_ is set only when OnEnable ran to its end, so an enabling that stopped for lack of a
  // target has nothing undone here.
  if (!targetGameObject || !camera || !collected_) return;
  camera->RemoveCommandBuffer(engine::CameraEvent::AfterImageEffects, commandBuffer);
  commandBuffer->Clear();
  // A renderer may have been destroyed since it was collected, so each reference is resolved again
  // before use.
  for (auto& ref : renders)
    if (engine::Renderer* renderer = ref.get()) renderer->enabled = true;
  collected_ = false;
}

void SetDepthCamera::Start() {
  engine::Camera* main = engine::Camera::main();
  if (!main) {
    engine::Debug::LogError("SetDepthCamera: there is no main camera", name());
    return;
  }
  main->depthTextureMode = engine::DepthTextureMode::Depth;
}

void ShadowProjector::Awake() {
  engine::Camera* camera = _lightCamera.get();
  if (!camera || !_shadowReplaceShader) {
    engine::Debug::LogError("ShadowProjector needs a light camera and a replacement shader", name());
    return;
  }
  // "RenderType" is the shader tag whose value picks the matching subshader of the replacement for
  // each object drawn.
  camera->SetReplacementShader(_shadowReplaceShader, "RenderType");
}

ENGINE_REGISTER_TYPE(RenderAfterAllEffect, "RenderAfterAllEffect", engine::MonoBehaviour,
                     .Field("targetCamera", &RenderAfterAllEffect::targetCamera)
                         .Field("targetGameObject", &RenderAfterAllEffect::targetGameObject))
ENGINE_REGISTER_TYPE(SetDepthCamera, "SetDepthCamera", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(ShadowProjector, "ShadowProjector", engine::MonoBehaviour,
                     .Field("_lightCamera", &ShadowProjector::_lightCamera)
                         .Field("_shadowReplaceShader", &ShadowProjector::_shadowReplaceShader))
