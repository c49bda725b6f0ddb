#include "movement/update_manager.h"

#include <utility>

#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"

namespace MarchSimulator {

namespace {

engine::Ref<UpdateManager>& instance() {
  static engine::Ref<UpdateManager> hub;
  return hub;
}

UpdateManager::Services Defaults() {
  UpdateManager::Services s;
  s.hasMainCamera = [] { return engine::Camera::main() != nullptr; };
  return s;
}

UpdateManager::Services& services() {
  static UpdateManager::Services s = Defaults();
  return s;
}

}  // namespace

void UpdateManager::SetServices(Services s) {
  if (s.hasMainCamera) services().hasMainCamera = std::move(s.hasMainCamera);
}

void UpdateManager::ResetServices() { services() = Defaults(); }

UpdateManager* UpdateManager::Instance() {
  if (UpdateManager* hub = instance().get()) return hub;
  engine::GameObject* object = engine::GameObject::Create("UpdateManager");
  engine::DontDestroyOnLoad(object);
  UpdateManager* hub = object->AddComponent<UpdateManager>();
  instance() = hub;
  return hub;
}

void UpdateManager::Update() {
  // Without a main camera nothing is shown, so nothing is paced and no time gathers.
  if (!services().hasMainCamera()) return;
  _delta += static_cast<float>(engine::Time::deltaTime());
  if (_delta < _MIN_DELTA) return;
  _forceUpdate.Walk();
  // The gathered time restarts only after a drawer run: while the window stays still the force
  // list runs every frame (the tower-defence movers count on it).
  if (MinX == _formerX && MinZ == _formerZ && Size == _formerSize) return;
  _viewSize = static_cast<float>(Size) * 0.5f;
  _screenX = _viewSize + static_cast<float>(MinX);
  _screenZ = _viewSize + static_cast<float>(MinZ);
  _maxDistance = _viewSize * _viewSize;
  _drawerUpdate.Walk();
  _delta = 0;
  _movedSinceLastFetch = true;
  _formerX = MinX;
  _formerZ = MinZ;
  _formerSize = Size;
}

}  // namespace MarchSimulator
