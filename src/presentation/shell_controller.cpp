/*
 * Builds fur from stacked clones of the Target object and keeps them following it. Build makes one
 * clone and one material per layer under the _parent container; Update then either trails the
 * clones behind the target or, in edit mode, destroys and rebuilds them. Build overwrites the
 * layers list without destroying what it refers to, so old clones must be destroyed before it
 * runs.
 */
#include "presentation/shell_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/assets/asset.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

void ShellController::Start() {
  // This only forgets the references; no object is destroyed here.
  layers.clear();
  EnsureParent();
  Build();
}

void ShellController::Update() {
  // The toggle is read first, so the frame in which space is pressed already runs in the new mode.
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) isEditFur = !isEditFur;
  if (isEditFur) {
    DestroyLayers();
    Build();
  } else {
    Trail();
  }
}

void ShellController::OnDestroy() { ReleaseMaterials(); }

void ShellController::UpdateShellRunTime() {
  DestroyLayers();
  Build();
}

void ShellController::UpdateShellEditor() {
  if (_parent) {
    std::vector<engine::GameObject*> doomed;
    // The search begins at the container itself, so a renderer on that object is left out to keep
    // the container for the next Build.
    for (engine::Renderer* r : _parent->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
      if (r->gameObject() != _parent->gameObject()) doomed.push_back(r->gameObject());
    for (engine::GameObject* go : doomed) engine::Object::DestroyImmediate(go);
  }
  Build();
}

void ShellController::EnsureParent() {
  // An existing container is kept, which lets both Start and Build call this without making a
  // second one.
  if (_parent) return;
  engine::GameObject* go = engine::GameObject::Create("parent");
  go->transform()->SetParent(transform(), false);
  _parent = go->transform();
}

// Makes a fresh material per call, so layers can differ in offset and bend while sharing the
// authored look. The main texture comes from the target's shared material, or is null when there
// is no target or material.
std::shared_ptr<engine::Material> ShellController::LayerMaterial(int i, float f) const {
  auto m = std::make_shared<engine::Material>(ShellShader);
  std::shared_ptr<engine::Material> targetMaterial = Target ? Target->sharedMaterial() : nullptr;
  m->SetTexture("_MainTex", targetMaterial ? targetMaterial->GetTexture("_MainTex") : nullptr);
  m->SetColor("_Color", FurColor);
  m->SetColor("_RootColor", FurRootColor);
  m->SetColor("_RimColor", FurRimColor);
  m->SetColor("_Specular", FurSpecularColor);
  m->SetFloat("_Shininess", Shininess);
  m->SetFloat("_RimPower", RimPower);
  m->SetFloat("_FurShadow", FurShadow);
  m->SetTexture("_FurTex", FurPattern);
  m->SetFloat("_FurLength", FurLength);
  m->SetFloat("_FurDensity", FurDensity);
  m->SetFloat("_FurThinness", FurThinness);
  const float offset = static_cast<float>(i) * f;
  m->SetFloat("_LayerOffset", offset);
  // The bend grows with the distance from the skin. With 10 layers f is 0.1, so layer 5 has offset
  // 0.5; a FurTenacity of 2 gives a bend of 0.25, a quarter of FurForce. With a positive tenacity
  // layer 0 does not bend.
  const float bend = std::pow(offset, FurTenacity);
  m->SetVector("_FurOffset", {FurForce.x * bend, FurForce.y * bend, FurForce.z * bend, 0});
  // Ascending queues draw the layers from the inside out: with 10 layers they run from 3000 to
  // 3009.
  m->set_renderQueue(kBaseQueue + i);
  return m;
}

// Both authoring checks come before anything is released or replaced, so a throw leaves the
// existing materials and layers as they were.
void ShellController::Build() {
  if (!Target) throw std::runtime_error("ShellController: no Target renderer on " + name());
  if (!ShellShader) throw std::runtime_error("ShellController: no ShellShader on " + name());
  EnsureParent();
  ReleaseMaterials();
  const int count = std::max(LayerCount, 0);
  // The list is sized up front with empty references, so a slot's index stays its layer number
  // even when a clone could not be made; Trail skips such slots.
  layers.assign(static_cast<std::size_t>(count), {});
  // With a LayerCount of 0 this value is not finite, but then the loop below does not run and
  // nothing uses it.
  const float f = 1.0f / static_cast<float>(LayerCount);
  engine::Transform* target = Target->transform();
  for (int i = 0; i < count; ++i) {
    engine::InstantiateOptions at;
    at.position = target->position();
    at.rotation = target->rotation();
    engine::GameObject* clone = engine::Instantiate(Target->gameObject(), at);
    if (!clone) continue;
    // The clone was placed at the target's world pose, and passing true keeps that pose under the
    // new parent.
    clone->transform()->SetParent(_parent.get(), true);
    clone->set_hideFlags(engine::HideFlags::HideInHierarchy);
    auto material = LayerMaterial(i, f);
    if (auto* r = clone->GetComponent<engine::Renderer>()) r->set_materials({material});
    // Kept here as well as on the renderer, so that ReleaseMaterials can destroy it later.
    layerMaterials_.push_back(std::move(material));
    layers[static_cast<std::size_t>(i)] = clone;
  }
}

void ShellController::DestroyLayers() {
  for (const auto& layer : layers)
    if (layer) engine::Object::Destroy(layer.get());
}

// Moves each layer a fraction of its remaining way to the target. With 10 layers, FurTenacity 1
// and a frame of 0.02 s, layer 0 has s = 1 and covers 0.4 of the distance, while layer 9 has s =
// 0.1 and covers 0.04. The turn uses half that rate: 0.2 and 0.02.
void ShellController::Trail() {
  if (!Target) return;
  const engine::Vector3 goal = Target->transform()->position();
  const engine::Quaternion turn = Target->transform()->rotation();
  const auto dt = static_cast<float>(engine::Time::deltaTime());
  const auto n = static_cast<float>(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (!layers[i]) continue;
    engine::Transform* t = layers[i]->transform();
    const float s = (n - static_cast<float>(i)) / n * FurTenacity;
    // The clamp stops a long frame from carrying a layer past the target.
    const float move = std::clamp(s * dt * 20, 0.0f, 1.0f);
    t->set_position(t->position() + (goal - t->position()) * move);
    t->set_rotation(engine::Quaternion::Slerp(t->rotation(), turn, s * dt * 10));
  }
}

void ShellController::ReleaseMaterials() {
  // A material may already have been destroyed elsewhere, so only living ones are destroyed before
  // the list is emptied.
  for (const auto& m : layerMaterials_)
    if (m && m->alive()) m->Destroy();
  layerMaterials_.clear();
}

ENGINE_REGISTER_TYPE(ShellController, "ShellController", engine::MonoBehaviour,
                     .Field("Target", &ShellController::Target)
                         .Field("ShellShader", &ShellController::ShellShader)
                         .Field("FurColor", &ShellController::FurColor)
                         .Field("FurRootColor", &ShellController::FurRootColor)
                         .Field("FurSpecularColor", &ShellController::FurSpecularColor)
                         .Field("FurRimColor", &ShellController::FurRimColor)
                         .Field("Shininess", &ShellController::Shininess)
                         .Field("RimPower", &ShellController::RimPower)
                         .Field("FurShadow", &ShellController::FurShadow)
                         .Field("FurPattern", &ShellController::FurPattern)
                         .Field("LayerCount", &ShellController::LayerCount)
                         .Field("FurLength", &ShellController::FurLength)
                         .Field("FurForce", &ShellController::FurForce)
                         .Field("FurThinness", &ShellController::FurThinness)
                         .Field("FurDensity", &ShellController::FurDensity)
                         .Field("FurTenacity", &ShellController::FurTenacity)
                         .Field("isEditFur", &ShellController::isEditFur)
                         .Method("UpdateShellRunTime", &ShellController::UpdateShellRunTime)
                         .Method("UpdateShellEditor", &ShellController::UpdateShellEditor))
