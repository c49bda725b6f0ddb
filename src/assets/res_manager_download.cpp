// The front door's view of the download runner: the scripts ask it for the fetch progress of a
// bundle being downloaded.
#include "assets/download_behaviour.h"
#include "assets/res_manager.h"
#include "platform/scene/game_object.h"

DownloadBehaviour* ResManager::downloadBehaviour() {
  if (!downloadBehaviour_) downloadBehaviour_ = gameObject()->GetComponent<DownloadBehaviour>();
  return downloadBehaviour_.get();
}

void ResManager::GetDownloadingBundle(const std::string& bundleName) {
  if (DownloadBehaviour* scheduler = downloadBehaviour()) scheduler->InitTaskByBundleName(bundleName);
}

float ResManager::GetBundleSize() {
  DownloadBehaviour* scheduler = downloadBehaviour();
  return scheduler ? scheduler->GetProcessByBundleName() : 0;
}
