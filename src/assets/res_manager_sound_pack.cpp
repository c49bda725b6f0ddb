// The front door's sound-pack operations: the one mirror of the folder "DorAzuza".
#include "assets/download_handler.h"
#include "assets/res_manager.h"
#include "core/base_define.h"
#include "core/logger.h"

namespace {

std::shared_ptr<DownloadHandler> MakeMirror(ResManager& owner, const std::string& bundleFolder) {
  return DownloadHandler::Create(&owner, BaseDefine::DorAzuzaUrl, ResManager::DorAzuza, bundleFolder);
}

}  // namespace

// CheckResource runs only in the call that makes the mirror. Once there is one, from here or from
// StartDownload, the answer is just whether it is unfinished.
bool ResManager::IsCheckDownLoadRes() {
  if (soundDownLoad_) return !soundDownLoad_->IsFinished();
  // Must come first, as the next line dereferences localResPath_.
  InitPaths();
  soundDownLoad_ = MakeMirror(*this, *localResPath_);
  return soundDownLoad_->CheckResource();
}

void ResManager::StartDownload(TorvikHot::Callback2<float, float> listener, TorvikHot::Callback<> onFinish,
                               TorvikHot::Callback<> onInterrupt) {
  if (!soundDownLoad_) {
    InitPaths();
    soundDownLoad_ = MakeMirror(*this, *localResPath_);
  }
  // Callbacks are registered before the task starts, so an early report finds them in place.
  soundDownLoad_->RegistEvent(std::move(listener), std::move(onFinish), std::move(onInterrupt));
  soundDownLoad_->StartTask();
}

void ResManager::RegistDownloadEvent(TorvikHot::Callback2<float, float> listener,
                                     TorvikHot::Callback<> onFinish, TorvikHot::Callback<> onInterrupt) {
  if (!soundDownLoad_) {
    Logger::LogWarning("RegistDownloadEvent: no sound-pack download yet");
    return;
  }
  soundDownLoad_->RegistEvent(std::move(listener), std::move(onFinish), std::move(onInterrupt));
}

// The flag is static: it can be set before a mirror exists. The release store publishes earlier
// writes to a thread that reads it with acquire.
void ResManager::PauseDownload(bool pause) {
  DownloadHandler::isPause.store(pause, std::memory_order_release);
}
