#include "support/singleton_reset.h"

#include "assets/bundle_manager.h"
#include "assets/res_info.h"
#include "assets/res_manager.h"
#include "boot/game_start.h"
#include "boot/game_start_links.h"
#include "core/base_define.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "core/runtime_data.h"
#include "guide/guide_manager.h"
#include "guide/guide_manager_wrapper.h"
#include "guide/guide_recorder.h"
#include "guide/guide_utils.h"
#include "movement/map_path_util.h"
#include "movement/mesh_frame_player_manager.h"
#include "movement/task_runner.h"
#include "network/aihelp_service.h"
#include "network/cn_id_manager.h"
#include "network/deeplink_handler.h"
#include "network/device_services.h"
#include "network/payment_manager.h"
#include "network/remote_config_helper.h"
#include "network/social_network_connector.h"
#include "network/tracker.h"
#include "platform/assets/asset_memory.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/core/system_info.h"
#include "platform/input/gyroscope.h"
#include "platform/lua/lua_value.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/shader_globals.h"
#include "platform/services/services.h"
#include "platform/ui/headless_print.h"
#include "platform/ui/ui_camera.h"
#include "presentation/ui_common.h"
#include "presentation/unicode_parser.h"
#include "towerdefense/td_cache_manager.h"
#include "towerdefense/td_monster_spawner.h"
#include "worldmap/sprite_manager.h"

namespace testsupport {

void ResetSingletons() {
  // The start-up road.
  GameStart::ResetForTests();
  GameStartLinks::Reset();
  // The script state: destroyed now, not when the next manager is made, so that nothing the
  // scripts hold outlives the test.
  LuaManager::Instance().DestroyLuaState();
  LuaManager::ClearInstance();
  LuaManager::SetBundleSource(nullptr);
  LuaManager::SetExportList(nullptr);
  engine::lua::SetByteCodec(nullptr);
  // The guide (its hooks and steps may hold script handles).
  Guide::GuideManagerWrapper::ResetForTests();
  Guide::GuideManager::ResetForTests();
  Guide::GuideRecorder::ToolbarInt = 0;
  Guide::Utils::ResetForTests();
  // Assets, presentation, network.
  ResManager::ResetForTests();
  BundleManager::Instance().ResetForTests();
  ResInfo2::ResetForTests();
  UICommon::ResetForTests();
  TorvikHot::Emoji::UnicodeParser::Reset();
  AIhelpService::ResetForTests();
  DeeplinkHandler::ResetForTests();
  PaymentManager::ResetForTests();
  RemoteConfigHelper::ResetForTests();
  OfflineNotifier::ResetForTests();
  SocialNetworkConnector::ResetForTests();
  CNIDManager::ResetForTests();
  // Map sprites and baked-animation players.
  SpriteManager::SetInstance(nullptr);
  MeshFramePlayerManager::ResetSettings();
  CNIDCheckUI::ResetForTests();
  CNIDCommon::ResetForTests();
  PlatformUtilies::gameReplayCallback = {};
  PlatformUtilies::gameReplayObj = nullptr;
  Tracker_FA::ResetForTests();
  // Tower defence: the spawner's level and the pools' template sources.
  TDMonsterSpawner::ResetForTests();
  TDCacheManager::ResetServices();
  // Map movement: the background march service first, as it waits for its worker tasks.
  MarchSimulator::TaskRunner::Reset();
  MapPathUtil::ResetForTests();
  MapPathUtil::RunPathDrawersOnTask = false;
  // The core floor.
  LocalizationManager::Clear();
  BaseDefine::ResetForTests();
  RuntimeData::ResetForTests();
  Logger::SetDebug(false);
  FileDebug::ResetForTests();
  // The engine layer.
  engine::ui::SetPrintSink({});
  engine::ui::SetStatusSink({});
  engine::UICamera::ResetHooks();
  engine::services::Services::Reset();
  engine::PlayerPrefs::Unload();
  engine::Resources::Reset();
  engine::AssetMemory::Reset();
  engine::SystemInfo::Reset();
  engine::Gyroscope::Reset();
  engine::ShaderGlobals::Reset();
  engine::Application::Reset();
}

}  // namespace testsupport
