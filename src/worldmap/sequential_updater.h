#pragma once
// One persistent scheduler in place of an engine per-frame call per map sprite: a per-frame list,
// an after-frame list, and three split lists of which one runs per frame in turn, so that a split
// callback runs every third frame and is handed the time since its own list last ran. Made on
// first use of any operation, on its own object "SequentialUpdater" kept across scene loads, and
// kept for the rest of the process; main thread only.
//
//   SequentialUpdater::RegistSplitUpdate(TorvikHot::Callback<float>::Bind(this, &MySprite::Tick));
//   SequentialUpdater::RegistLateUpdate(TorvikHot::Callback<>::Bind(this, &RectsGroup::Upload));
//   SequentialUpdater::UnRegistSplitUpdate(TorvikHot::Callback<float>::Bind(this, &MySprite::Tick));
//
// Registrations survive scene loads, so components remove their callbacks when disabled or
// destroyed. Lists walk by the schedulers' rule (core/callback_list.h).
#include <array>
#include <cstdint>

#include "core/callback_list.h"
#include "platform/scene/mono_behaviour.h"

class SequentialUpdater : public engine::MonoBehaviour {
 public:
  using Step = TorvikHot::Callback<float>;
  using LateStep = TorvikHot::Callback<>;
  static constexpr int kSplitCount = 3;

  // The scheduler; made (with its object) when there is none or it was destroyed.
  static SequentialUpdater* Instance();

  static void RegistUpdate(const Step& callback) { Instance()->_update.Add(callback); }
  static void UnRegistUpdate(const Step& callback) { Instance()->_update.Remove(callback); }
  // Deals split registrations out over lists 0, 1, 2, 0 ... over the whole process; a callback
  // that registers again goes to the next list in turn, not back to its old one.
  static void RegistSplitUpdate(const Step& callback);
  static void UnRegistSplitUpdate(const Step& callback);
  static void RegistLateUpdate(const LateStep& callback) { Instance()->_lateupdate.Add(callback); }
  static void UnRegistLateUpdate(const LateStep& callback) { Instance()->_lateupdate.Remove(callback); }
  static void Clear();

  const CallbackList<float>& updateList() const { return _update; }
  const CallbackList<>& lateUpdateList() const { return _lateupdate; }
  const CallbackList<float>& splitList(int index) const {
    return _splitUpdate[static_cast<std::size_t>(index)];
  }
  // The split list that received the last registration (-1 before the first).
  static std::int32_t lastRegistSplitIndex() { return _lastRegistSplitIndex; }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  CallbackList<float> _update{48};
  CallbackList<> _lateupdate{48};
  std::array<CallbackList<float>, kSplitCount> _splitUpdate{
      CallbackList<float>(384), CallbackList<float>(384), CallbackList<float>(384)};
  std::array<float, kSplitCount> _splitDeltaTime{};
  static inline std::int32_t _lastRegistSplitIndex = -1;
  std::int32_t _lastExecuteSplitIndex = -1;
};
