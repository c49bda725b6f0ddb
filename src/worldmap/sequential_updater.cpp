/*
 * Drives registered callbacks from one component: each Update walks the per-frame list and then
 * one split list, and LateUpdate walks the after-frame list. The static operations reach the lists
 * through Instance, which makes the component when there is none.
 */
#include "worldmap/sequential_updater.h"

#include "core/logger.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"

namespace {

engine::Ref<SequentialUpdater>& instance() {
  static engine::Ref<SequentialUpdater> updater;
  return updater;
}

}  // namespace

SequentialUpdater* SequentialUpdater::Instance() {
  if (SequentialUpdater* updater = instance().get()) return updater;
  engine::GameObject* object = engine::GameObject::Create("SequentialUpdater");
  engine::DontDestroyOnLoad(object);
  SequentialUpdater* updater = object->AddComponent<SequentialUpdater>();
  instance() = updater;
  Logger::LogYellow("SequentialUpdater work");
  return updater;
}

void SequentialUpdater::RegistSplitUpdate(const Step& callback) {
  SequentialUpdater* self = Instance();
  // An empty callback returns before the turn moves on, so it takes no place in the dealing.
  if (callback.empty()) return;
  // The callback may be in any of the split lists, and the next turn usually picks another; left
  // in both, it would run twice per round.
  for (auto& list : self->_splitUpdate) list.Remove(callback);
  _lastRegistSplitIndex = _lastRegistSplitIndex + 1 > kSplitCount - 1 ? 0 : _lastRegistSplitIndex + 1;
  self->_splitUpdate[static_cast<std::size_t>(_lastRegistSplitIndex)].Add(callback);
}

void SequentialUpdater::UnRegistSplitUpdate(const Step& callback) {
  for (auto& list : Instance()->_splitUpdate) list.Remove(callback);
}

void SequentialUpdater::Clear() {
  SequentialUpdater* self = Instance();
  self->_update.Clear();
  self->_lateupdate.Clear();
  for (auto& list : self->_splitUpdate) list.Clear();
}

void SequentialUpdater::Update() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  _update.Walk(dt);
  // Every list gathers time, but only the one walked is reset. With frames of 0.02 the first runs
  // receive 0.02, 0.04 and 0.06, and each later run 0.06.
  for (float& gathered : _splitDeltaTime) gathered += dt;
  _lastExecuteSplitIndex = _lastExecuteSplitIndex + 1 >= kSplitCount ? 0 : _lastExecuteSplitIndex + 1;
  const auto index = static_cast<std::size_t>(_lastExecuteSplitIndex);
  _splitUpdate[index].Walk(_splitDeltaTime[index]);
  _splitDeltaTime[index] = 0;
}

void SequentialUpdater::LateUpdate() { _lateupdate.Walk(); }
