#pragma once
// The scripts' one entry point to the tutorial guide. It turns script functions into the guide
// manager's hooks: a step callback with the index of each step left, and a result callback with 1
// when a forced guide finishes or 2 when one of its targets was not found in time. Each call's
// hooks answer for that call's guide only and detach themselves once it has reported (or at once
// when the guide is refused), so guides started one after another each report to their own
// callbacks. Made on first use; the restart paths remove it with DestroyAll. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/callbacks.h"
#include "platform/scene/game_object.h"

namespace Guide {

class GuideManagerWrapper : public std::enable_shared_from_this<GuideManagerWrapper> {
 public:
  using StepCallback = TorvikHot::Callback<std::int32_t>;
  using ResultCallback = TorvikHot::Callback<std::int32_t>;

  // The instance, made when there is none.
  static const std::shared_ptr<GuideManagerWrapper>& Instance();
  // With an instance: logs "clean GuideManagerWrapper", detaches every hook it attached and
  // forgets it; the guide manager and a running guide stay. Without one: nothing.
  static void DestroyAll();
  static bool HasInstance() { return static_cast<bool>(manager_); }
  static void ResetForTests() { manager_.reset(); }

  // Queues a forced guide and starts the queue. Both callbacks are required (std::invalid_argument
  // before anything is attached). A malformed list throws after the step hook was detached again.
  void ActiveGuide(std::int32_t tid, const std::string& jsonData, StepCallback onNextStep,
                   ResultCallback callback, float timeOutLimit);
  // Starts a free guide at once; `callback` (may be empty) when it finishes.
  void StartNoForceGuide(const std::string& jsonData, TorvikHot::Callback<> callback);
  void LostConnection();
  void Reset();
  void RegisterLuaItem(std::int32_t type, const std::string& luafile);
  bool InGuide();
  void NextStep(engine::GameObject* obj);
  void DisableOtherColliders(const std::vector<engine::GameObject*>& objs);
  void EnableColliders();

  // The hooks of the last call.
  TorvikHot::Callback2<engine::GameObject*, std::int32_t> nextStepCall;
  TorvikHot::Callback<> guideFinishCall;
  TorvikHot::Callback<> findTargetTimeOutCallback;

  // How many calls still have hooks on the manager.
  std::size_t attachedCount() const { return attached_.size(); }

 private:
  struct Hooks {
    TorvikHot::Callback2<engine::GameObject*, std::int32_t> step;
    TorvikHot::Callback<> finish;
    TorvikHot::Callback<> timeOut;
  };
  void Detach(const std::shared_ptr<Hooks>& hooks);

  std::vector<std::shared_ptr<Hooks>> attached_;
  static inline std::shared_ptr<GuideManagerWrapper> manager_;
};

}  // namespace Guide
