#pragma once
// The guide's script-facing wrapper. The guide manager and its wrapper are made by the guide
// subsystem; restarts only need the wrapper gone.
#include <functional>

namespace Guide {

class GuideManagerWrapper {
 public:
  // The hooks a wrapper keeps on the guide manager; each undoes one subscription.
  struct Hooks {
    std::function<void()> unhookNextStep;
    std::function<void()> unhookGuideFinished;
    std::function<void()> unhookTargetTimeout;
  };

  static GuideManagerWrapper* Instance() { return instance_; }
  // Makes the wrapper current (the guide subsystem, when it creates one).
  static void SetInstance(GuideManagerWrapper* wrapper) { instance_ = wrapper; }

  // With a wrapper: logs "clean GuideManagerWrapper", unhooks its callbacks from the guide
  // manager and forgets it; a running guide stays. Without one: nothing.
  static void DestroyAll();

  Hooks hooks;

 private:
  static inline GuideManagerWrapper* instance_ = nullptr;
};

}  // namespace Guide
