#pragma once
// Small camera components for effects whose shaders live in the content:
//   RenderAfterAllEffect  draws one object tree's renderers on a chosen camera after its image
//                         effects (so they stay sharp over blurs), switching them out of the
//                         normal pass while it is on; the tree is collected anew at each enabling
//   SetDepthCamera        switches the main camera's depth texture on before the first frame
//   ShadowProjector       gives a light camera a replacement shader chosen by "RenderType"
#include <memory>
#include <vector>

#include "platform/render/command_buffer.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Camera;
class Renderer;
class Shader;
}  // namespace engine

class RenderAfterAllEffect : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::CommandBuffer> commandBuffer;
  std::vector<engine::Ref<engine::Renderer>> renders;
  engine::Ref<engine::Camera> targetCamera;
  engine::Ref<engine::GameObject> targetGameObject;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool collected_ = false;
};

class SetDepthCamera : public engine::MonoBehaviour {
 protected:
  void Start() override;
};

class ShadowProjector : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Camera> _lightCamera;
  std::shared_ptr<engine::Shader> _shadowReplaceShader;

 protected:
  void Awake() override;
};
