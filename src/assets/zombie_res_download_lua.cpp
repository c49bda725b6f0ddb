/*
 * Exposes three of the panel's download calls to scripts, through wrappers that forward to the
 * instance in the call context.
 */
#include "assets/zombie_res_download_lua.h"

#include "assets/zombie_res_download.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

int UpdateAudioChange(CallContext& c) {
  c.Self<ZombieResDownLoad>().UpdateAudioChange();
  return 0;
}
int CheckDownloadState(CallContext& c) {
  c.Self<ZombieResDownLoad>().CheckDownloadState();
  return 0;
}
int DownLoadInSettingPanel(CallContext& c) {
  c.Self<ZombieResDownLoad>().DownLoadInSettingPanel();
  return 0;
}

}  // namespace

// The strings are the names scripts call, so they must stay in step with the scripts.
// PauseDownload is not among them; it is registered with the component type itself.
void RegisterZombieResDownLoad(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<ZombieResDownLoad>(registry, "ZombieResDownLoad")
      .Base<engine::MonoBehaviour>()
      .Method("UpdateAudioChange", &UpdateAudioChange)
      .Method("CheckDownloadState", &CheckDownloadState)
      .Method("DownLoadInSettingPanel", &DownLoadInSettingPanel);
}
