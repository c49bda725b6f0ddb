#include "movement/mesh_frame_player_manager.h"

#include "assets/bundle_manager.h"
#include "core/logger.h"
#include "platform/core/time.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(MeshFramePlayerManager, "MeshFramePlayerManager", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(MeshDestroy, "MeshDestroy", engine::MonoBehaviour,
                     .Field("meshFilter", &MeshDestroy::meshFilter))

namespace {
engine::Ref<engine::Object>& InstanceSlot() {
  static engine::Ref<engine::Object> instance;
  return instance;
}
}  // namespace

MeshFramePlayerManager* MeshFramePlayerManager::Instance() {
  return static_cast<MeshFramePlayerManager*>(InstanceSlot().get());
}

void MeshFramePlayerManager::Awake() { InstanceSlot() = engine::Ref<engine::Object>(this); }

void MeshFramePlayerManager::Start() { engine::DontDestroyOnLoad(gameObject()); }

void MeshFramePlayerManager::OnDestroy() {
  if (Instance() == this) InstanceSlot() = nullptr;
}

void MeshFramePlayerManager::SetFrameRate(int value) {
  if (value <= 0 || value >= 60) {
    Logger::LogFormat("[MeshFramePlayerManager]Trying to set invalid frame rate : {0}, skipped.", value);
    return;
  }
  if (value == _frameRate) {
    Logger::LogWarning("[MeshFramePlayerManager]No need to update frame rate.");
    return;
  }
  _frameRate = value;
  _minDelta = 1.0f / static_cast<float>(value);
}

void MeshFramePlayerManager::ResetSettings() {
  _limitFrameRate = false;
  _frameRate = 20;
  _minDelta = 1.0f / 20;
}

std::shared_ptr<MeshAnimationFrameResource> MeshFramePlayerManager::CheckModelData(
    const std::string& modelName) {
  auto found = _dictAnimFrame.find(modelName);
  if (found != _dictAnimFrame.end() && found->second && found->second->alive()) return found->second;
  auto model = BundleManager::Instance().GetAsset<MeshAnimationFrameResource>(modelName + ".asset",
                                                                              engine::AssetKind::Object);
  if (model) _dictAnimFrame[modelName] = model;
  return model;
}

void MeshFramePlayerManager::Update() { StepPlayers(static_cast<float>(engine::Time::deltaTime())); }

void MeshFramePlayerManager::StepPlayers(float frameTime) {
  if (_playerUpdate.empty()) return;
  if (!_limitFrameRate) {
    _playerUpdate.Walk(frameTime);
    return;
  }
  _timePassed += frameTime;
  if (_timePassed >= _minDelta) {
    const float passed = _timePassed;
    _timePassed = 0;
    _playerUpdate.Walk(passed);
  }
}

void MeshDestroy::OnDestroy() {
  if (!mesh) return;
  std::shared_ptr<engine::Mesh> own = std::move(mesh);
  mesh.reset();
  // The holder lets go of it only when it still shows this very mesh.
  if (meshFilter && meshFilter->sharedMesh == own) meshFilter->sharedMesh.reset();
  engine::Object::DestroyImmediate(own.get());
}
