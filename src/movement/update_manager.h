#pragma once
// The pacing hub of everything drawn relative to the visible part of the world map. The terrain
// view writes the visible window into it; march drawers register in its drawer list, which runs
// only when the window changed, at most 8 times a second; per-frame movers register in its force
// list, which runs on every paced tick. One hub on its own persistent object "UpdateManager",
// made on first use; main thread only.
//
//   auto* hub = MarchSimulator::UpdateManager::Instance();
//   hub->RegistUpdate(TorvikHot::Callback<>::Bind(this, &PathExecutor::OnViewChanged));
//   hub->MinX = 120; hub->MinZ = 340;            // the terrain view, on every reposition
//   if (hub->MovedSinceLastFetch()) { ... }      // the background service, read-and-clear
//
// Both lists walk by the schedulers' rule (core/callback_list.h): a removed callback does not
// make the next one miss its turn, and a throwing one is logged while the rest still run.
#include <cstdint>
#include <functional>

#include "core/callback_list.h"
#include "platform/scene/mono_behaviour.h"

namespace MarchSimulator {

class UpdateManager : public engine::MonoBehaviour {
 public:
  using Action = TorvikHot::Callback<>;

  static constexpr std::int32_t _UPDATE_FREQUENCY = 8;
  static constexpr float _MIN_DELTA = 1.0f / _UPDATE_FREQUENCY;

  // What the hub asks of the world. The default asks whether a main camera is enabled.
  struct Services {
    std::function<bool()> hasMainCamera;
  };
  static void SetServices(Services services);  // empty members keep their defaults
  static void ResetServices();

  // The hub; made (with its object, kept across scene loads) when there is none or it was destroyed.
  static UpdateManager* Instance();

  void RegistUpdate(const Action& action) { _drawerUpdate.Add(action); }
  void UnRegistUpdate(const Action& action) { _drawerUpdate.Remove(action); }
  void RegistForceUpdate(const Action& action) { _forceUpdate.Add(action); }
  void UnRegistForceUpdate(const Action& action) { _forceUpdate.Remove(action); }

  // The window of the last drawer run: the inscribed circle of the Size x Size square at (MinX, MinZ).
  float ViewSize() const { return _viewSize; }
  float ScreenX() const { return _screenX; }
  float ScreenZ() const { return _screenZ; }
  float MaxDistance() const { return _maxDistance; }  // squared radius
  // True once per drawer run: reading clears it.
  bool MovedSinceLastFetch() {
    const bool moved = _movedSinceLastFetch;
    _movedSinceLastFetch = false;
    return moved;
  }

  // The window as the terrain view last wrote it.
  std::int32_t MinX = 0;
  std::int32_t MinZ = 0;
  std::int32_t Size = 0;

  const CallbackList<>& drawerList() const { return _drawerUpdate; }
  const CallbackList<>& forceList() const { return _forceUpdate; }

 protected:
  void Update() override;

 private:
  CallbackList<> _drawerUpdate{16};
  CallbackList<> _forceUpdate{16};
  float _delta = 0;
  float _viewSize = 0;
  float _screenX = 0;
  float _screenZ = 0;
  float _maxDistance = 0;
  std::int32_t _formerX = -1;
  std::int32_t _formerZ = -1;
  std::int32_t _formerSize = -1;
  bool _movedSinceLastFetch = false;
};

}  // namespace MarchSimulator
