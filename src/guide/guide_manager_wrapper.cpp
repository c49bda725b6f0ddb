#include "guide/guide_manager_wrapper.h"

#include "core/logger.h"

namespace Guide {

void GuideManagerWrapper::DestroyAll() {
  GuideManagerWrapper* wrapper = instance_;
  if (wrapper == nullptr) return;
  Logger::Log("clean GuideManagerWrapper");
  instance_ = nullptr;
  for (auto* unhook : {&wrapper->hooks.unhookNextStep, &wrapper->hooks.unhookGuideFinished,
                       &wrapper->hooks.unhookTargetTimeout})
    if (*unhook) (*unhook)();
}

}  // namespace Guide
