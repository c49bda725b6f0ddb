#pragma once
// Fur made of shells: the target mesh's object is cloned once per layer under a container child
// "parent", each clone drawn with its own layer material (offset i / LayerCount outwards, the fur
// bent by FurForce). Every frame the layers trail the target, the innermost fastest, so the fur
// sways when the mesh moves. The space key toggles edit mode, in which the shells are rebuilt
// every frame so authored changes show at once.
//
// The layer materials belong to the controller: a rebuild destroys the earlier ones, and the
// controller's destruction destroys those it still holds.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Material;
class Renderer;
class Shader;
class Texture;
}  // namespace engine

class ShellController : public engine::MonoBehaviour {
 public:
  static constexpr int kBaseQueue = 3000;

  // Authored.
  engine::Ref<engine::Renderer> Target;
  std::shared_ptr<engine::Shader> ShellShader;
  engine::Color FurColor, FurRootColor, FurSpecularColor, FurRimColor;
  float Shininess = 0, RimPower = 0, FurShadow = 0;
  std::shared_ptr<engine::Texture> FurPattern;
  int LayerCount = 10;
  float FurLength = 0.5f;
  engine::Vector3 FurForce;
  float FurThinness = 0, FurDensity = 0;
  float FurTenacity = 1;

  std::vector<engine::Ref<engine::GameObject>> layers;  // index 0 innermost
  engine::Ref<engine::Transform> _parent;
  bool isEditFur = false;

  // Destroys the layers (at the end of the frame) and builds them again.
  void UpdateShellRunTime();
  // Destroys at once every object with a renderer under the container, then builds again.
  void UpdateShellEditor();

  // The material of layer i with offset step f (made with ShellShader).
  std::shared_ptr<engine::Material> LayerMaterial(int i, float f) const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EnsureParent();
  // Throws without Target or ShellShader (authoring errors).
  void Build();
  void DestroyLayers();
  void Trail();
  void ReleaseMaterials();

  std::vector<std::shared_ptr<engine::Material>> layerMaterials_;
};
