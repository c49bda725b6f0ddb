#pragma once
// One step of a guide: the object a parsed step list holds per JSON element. The list owns its
// steps (shared: the listeners a step attaches keep it alive too, so a listener that fires late
// never reads a freed step). Kinds override the virtual operations below; the base is a key step
// that waits one frame for everything. Main thread only.
//
// Frame tasks returned here hold the step alive while they run.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/callbacks.h"
#include "platform/codec/ordered_json.h"
#include "platform/scene/game_object.h"
#include "platform/tasks/task.h"

namespace engine {
class UICamera;
}

namespace Guide {

class GuideItem : public std::enable_shared_from_this<GuideItem> {
 public:
  using Call = TorvikHot::Callback<>;

  virtual ~GuideItem() = default;

  // Set when the step is stopped: a search that sees it ends, and the queue does not start a
  // guide whose first key step was stopped.
  bool StopSearch = false;
  std::int32_t Type = 0;
  // Hierarchy path of the target (click kinds); none for kinds that read no "path".
  std::optional<std::string> TargetPath;
  // What the last search found (not owned).
  engine::Ref<engine::GameObject> TargetObject;
  std::string TipString;
  bool isShowEffect = true;
  std::int32_t effectType = 0;
  // On a non-key step: the first key step after it in the same list.
  std::shared_ptr<GuideItem> NextKeyItem;
  // Real time since start at which the current target search began.
  double findTime = 0;
  // While set, the step's target search times out (and clears it when it fires).
  TorvikHot::Callback<> TimeOutCall;
  bool force = true;

  // A key step's target must exist before it can run.
  virtual bool IsKeyNode() { return true; }
  // Searches the target; calls `call` (when set) once found. Base: one frame, no call.
  virtual engine::Task FindTarget(Call call);
  // Performs the step. Base: one frame.
  virtual engine::Task DoGuide();
  // Fills the fields from one JSON object of the list; throws JsonTypeError for a malformed one.
  virtual void Parse(const engine::OrderedJson& json) { (void)json; }
  virtual void StopGuide() { StopSearch = true; }
  // One line for authoring tools.
  virtual std::string Description() { return {}; }
  // Drops what the step holds in the script state without telling the script (a guide that is
  // dropped before its steps ran). Nothing for native kinds.
  virtual void ReleaseScript() {}

 protected:
  // The first UI camera on the nearest ancestor of `target` (or among that ancestor's children);
  // for a target without a parent, on the target or among its children. Null when none.
  static engine::UICamera* GetRootCamera(engine::GameObject* target);
  template <class T>
  std::shared_ptr<T> Self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
};

// The frame-task waits the steps use.
engine::Task WaitOneFrame();
// Scaled game time: does not run out while game time stands still.
engine::Task WaitGameSeconds(double seconds);

}  // namespace Guide
