/*
 * Pairs the name scripts use for a class with the function that registers it, and hands the pairs
 * out in two forms. Entries gives a view of the table itself, names included, while GetBindList
 * copies out the functions alone in the same order. Install gives LuaManager the address of
 * GetBindList instead of a finished list, so the table becomes a list only when that function is
 * called. No registration runs here. GameStart::ConnectSSO calls Install before it starts a new
 * script state, and that order must stay, since the list applies to states made afterwards.
 */
#include "boot/export_table.h"

#include "assets/image_sync_task_lua.h"
#include "assets/res_manager_lua.h"
#include "assets/zombie_res_download_lua.h"
#include "boot/game_start_lua.h"
#include "core/anim_callback_behaviour_lua.h"
#include "core/bezier_spline_lua.h"
#include "core/click_button_lua.h"
#include "core/collider_trigger_enter_lua.h"
#include "core/custom_video_player_lua.h"
#include "core/date_time_utility_lua.h"
#include "core/lua_manager.h"
#include "core/lua_utility_lua.h"
#include "core/q_tree_lua.h"
#include "guide/guide_item_for_lua_lua.h"
#include "guide/guide_manager_wrapper_lua.h"
#include "movement/city_paths_lua.h"
#include "movement/map_path_util_lua.h"
#include "movement/mesh_frame_player_lua.h"
#include "movement/path_drawer_lua.h"
#include "movement/strip_path_line_lua.h"
#include "movement/wander_lua.h"
#include "movement/zombie_agents_lua.h"
#include "network/aihelp_service_lua.h"
#include "network/cn_id_manager_lua.h"
#include "network/deeplink_handler_lua.h"
#include "network/device_services_lua.h"
#include "network/my_http_web_response_lua.h"
#include "network/network_processor_lua.h"
#include "network/payment_manager_lua.h"
#include "network/remote_config_helper_lua.h"
#include "network/social_network_connector_lua.h"
#include "network/tracker_lua.h"
#include "platform/lua/camera_rig_lua.h"
#include "platform/lua/language_library_lua.h"
#include "platform/lua/light_effects_lua.h"
#include "platform/lua/motion_packages_lua.h"
#include "platform/lua/skeleton_animation_lua.h"
#include "presentation/battle_dissolve_controller_lua.h"
#include "presentation/blur_effects_lua.h"
#include "presentation/camera_components_lua.h"
#include "presentation/color_setter_lua.h"
#include "presentation/light_cameras_lua.h"
#include "presentation/radar_chart_lua.h"
#include "presentation/simple_input_handler_lua.h"
#include "presentation/sound_manager_lua.h"
#include "presentation/terrain_screen_effects_lua.h"
#include "towerdefense/td_monsters_lua.h"
#include "towerdefense/td_path_line_lua.h"
#include "towerdefense/td_screen_effect_tower_range_lua.h"
#include "towerdefense/td_spawn_data_lua.h"
#include "towerdefense/td_terrain_lua.h"
#include "towerdefense/td_terrain_manager_lua.h"
#include "worldmap/my_terrain_lua.h"
#include "worldmap/rects_lua.h"
#include "worldmap/sprites_lua.h"
#include "worldmap/terrain_boundary_lua.h"
#include "worldmap/terrain_manager_lua.h"
#include "worldmap/terrain_utils_lua.h"

namespace {

// How a class joins: write its wrap file (a registration function beside the native class, like
// network/network_processor_lua.cpp), include its header above and add one line below with the
// full dotted name its registration uses. The lines keep the fixed export order of the scripts'
// classes: put a new line after the nearest class already here that comes before it in that
// order, never at the end by habit. Scripts see a class's base members only when the base is
// registered first, so a base class goes above the classes built on it.
//
// The byte-string carrier and its unpackers are not here: the binding layer opens them with its
// extension libraries, before any list, so that every class may take a byte string.
constexpr BindCustom::Entry kExportTable[] = {
    {"AIhelpService", &RegisterAIhelpService},
    {"BezierSpline", &RegisterBezierSpline},
    {"ResManager", &RegisterResManager},
    {"SimpleInputHandler", &RegisterSimpleInputHandler},
    {"MyHttpWebResponse", &RegisterMyHttpWebResponse},
    {"NetworkProcessor", &RegisterNetworkProcessor},
    {"PaymentManager", &RegisterPaymentManager},
    {"SoundManager", &RegisterSoundManager},
    {"FakeSprite3d", &RegisterFakeSprite3d},
    {"ImageResGroup", &RegisterImageResGroup},
    {"MySprite", &RegisterMySprite},
    {"PathLine", &RegisterPathLine},
    {"RectsGroup", &RegisterRectsGroup},
    {"RectsMesh", &RegisterRectsMesh},
    {"SequentialSprite", &RegisterSequentialSprite},
    {"SequentialSpriteGroup", &RegisterSequentialSpriteGroup},
    {"SpriteManager", &RegisterSpriteManager},
    {"ClickButton", &RegisterClickButton},
    {"CloseButton", &RegisterCloseButton},
    {"RadarChart", &RegisterRadarChart},
    {"AnimCallbackBehaviour", &RegisterAnimCallbackBehaviour},
    {"ColorSetter", &RegisterColorSetter},
    {"Lua", &RegisterLua},
    {"NotificationHelper", &RegisterNotificationHelper},
    {"QTree", &RegisterQTree},
    {"PreBlurOnce", &RegisterPreBlurOnce},
    {"Transition", &RegisterTransition},
    {"GuideManagerWrapper", &Guide::RegisterGuideManagerWrapper},
    {"AppleSigninHelper", &RegisterAppleSigninHelper},
    {"AppleSigninResult", &RegisterAppleSigninResult},
    {"MapPathUtil", &RegisterMapPathUtil},
    {"MiniMap_Boundary", &RegisterMiniMapBoundary},
    {"MiniMap_Sprites", &RegisterMiniMapSprites},
    {"MyTerrain", &RegisterMyTerrain},
    {"TerrainManager", &RegisterTerrainManager},
    {"TerrainScreen_Fog", &RegisterTerrainScreen_Fog},
    {"TerrainScreen_Scanner", &RegisterTerrainScreen_Scanner},
    {"TerrainUtils", &RegisterTerrainUtils},
    {"TerrainBoundary", &RegisterTerrainBoundary},
    {"CNIDManager", &RegisterCNIDManager},
    {"CityPathManager", &RegisterCityPathManager},
    {"WanderAgent", &RegisterWanderAgent},
    {"WanderArea", &RegisterWanderArea},
    {"WanderAreaCollection", &RegisterWanderAreaCollection},
    {"DeeplinkHandler", &RegisterDeeplinkHandler},
    {"MeshFramePlayer", &RegisterMeshFramePlayer},
    {"MeshFramePlayerManager", &RegisterMeshFramePlayerManager},
    {"GameStart", &RegisterGameStart},
    {"InZombieAgent", &RegisterInZombieAgent},
    {"InZombieSpawnData", &RegisterInZombieSpawnData},
    {"InZombiesSimulator", &RegisterInZombiesSimulator},
    {"ParabolaLine", &RegisterParabolaLine},
    {"ZombieResDownLoad", &RegisterZombieResDownLoad},
    {"Velmar_ZombieAgent", &RegisterVelmar_ZombieAgent},
    {"Velmar_ZombieSimlator", &RegisterVelmar_ZombieSimlator},
    {"OfflineNotifier", &RegisterOfflineNotifier},
    {"CustomVideoPlayer", &RegisterCustomVideoPlayer},
    {"ImageSyncTask", &RegisterImageSyncTask},
    {"PlatformUtilies", &RegisterPlatformUtilies},
    {"SubMapResource_Effect", &RegisterSubMapResource_Effect},
    {"TDSpawnDatas", &RegisterTDSpawnDatas},
    {"TDLevelSpawnData", &RegisterTDLevelSpawnData},
    {"TDSpawnData", &RegisterTDSpawnData},
    {"TDTerrain", &RegisterTDTerrain},
    {"TDPathLine", &RegisterTDPathLine},
    {"TDCacheManager", &RegisterTDCacheManager},
    {"TDMonsterMoveAgent", &RegisterTDMonsterMoveAgent},
    {"TDMonsterSpawner", &RegisterTDMonsterSpawner},
    {"TDScreenEffect_TowerRange", &RegisterTDScreenEffect_TowerRange},
    {"TDTerrainManager", &RegisterTDTerrainManager},
    {"TDTerrainUtils", &RegisterTDTerrainUtils},
    {"RemoteConfigHelper", &RegisterRemoteConfigHelper},
    {"BattleDissolveController", &RegisterBattleDissolveController},
    {"ColliderTriggerEnter", &RegisterColliderTriggerEnter},
    {"GaussianBlur", &RegisterGaussianBlur},
    {"MirrorFlipCamera", &RegisterMirrorFlipCamera},
    {"RenderAfterAllEffect", &RegisterRenderAfterAllEffect},
    {"ScreenShot", &RegisterScreenShot},
    {"ScreenSnapBlur", &RegisterScreenSnapBlur},
    {"SocialNetworkConnector", &RegisterSocialNetworkConnector},
    {"Tracker", &RegisterTracker},
    {"VolumetricLight", &RegisterVolumetricLight},
    {"VolumetricLightRenderer", &RegisterVolumetricLightRenderer},
    {"LightBeam.Beam", &engine::lua::RegisterLightBeam},
    {"Skeleton2D.SkeletonDataAsset", &engine::lua::RegisterSkeletonDataAsset},
    {"Skeleton2D.SkeletonRenderer", &engine::lua::RegisterSkeletonRenderer},
    {"Skeleton2D.SkeletonAnimation", &engine::lua::RegisterSkeletonAnimation},
    {"SpringBones.SpringBone", &engine::lua::RegisterSpringBone},
    {"SpringBones.SpringCollider", &engine::lua::RegisterSpringCollider},
    {"SpringBones.SpringManager", &engine::lua::RegisterSpringManager},
    {"CameraShake.ShakeInstance", &engine::lua::RegisterShakeInstance},
    {"CameraShake.CameraShaker", &engine::lua::RegisterCameraShaker},
    {"MarchSimulator.PathDrawer", &RegisterPathDrawer},
    {"Guide.GuideItemForLua", &Guide::RegisterGuideItemForLua},
    {"CameraRig.CameraBrain", &engine::lua::RegisterCameraBrain},
    {"CameraRig.VirtualCameraBase", &engine::lua::RegisterVirtualCameraBase},
    {"CameraRig.ExternalCamera", &engine::lua::RegisterExternalCamera},
    {"CameraRig.VirtualCamera", &engine::lua::RegisterVirtualCamera},
    {"TorvikJobs.Path.PathManager", &RegisterPathManager},
    {"TorvikHot.DateTimeUtility", &TorvikHot::RegisterDateTimeUtility},
    {"PostEffects.Bloom", &engine::lua::RegisterBloom},
    {"Lang.IntList", &engine::lua::RegisterIntList},
    {"Lang.String", &engine::lua::RegisterLangString},
    {"Lang.WebRequest", &engine::lua::RegisterWebRequest},
};

}  // namespace

// The span points straight at kExportTable, which is constant and lives as long as the program, so
// a caller may keep it and has nothing to free. The names are views of string literals and stay
// valid just as long. Use this form when the name is needed beside its function: element 0 gives
// "AIhelpService" with RegisterAIhelpService. Read the name from fullName and do not derive it
// from the function, as the two can differ: "MiniMap_Sprites" goes with RegisterMiniMapSprites.
std::span<const BindCustom::Entry> BindCustom::Entries() { return kExportTable; }

// Walks the table from first to last and keeps only the registerClass half of each entry. Element
// i of the result therefore belongs to Entries()[i]: position 1, for example, is "BezierSpline".
// Since the names are left out, a changed fullName alone alters nothing in this list; a class is
// renamed for the scripts in its own registration, and the table's text must then follow it. The
// function takes no arguments and is static, which lets Install pass it by plain address.
std::vector<engine::lua::RegisterFunction> BindCustom::GetBindList() {
  std::vector<engine::lua::RegisterFunction> list;
  // std::size counts elements, not bytes, and takes the number from the array type, so a new line
  // in the table needs no count kept by hand. Reserving that many makes room once, and the
  // push_back calls below never have to move what is already stored.
  list.reserve(std::size(kExportTable));
  // Appending in table order is what carries the base-before-derived rule over to the script
  // state: "CameraRig.VirtualCameraBase" is added ahead of "CameraRig.VirtualCamera" because it
  // stands ahead of it above. Sorting the list or filling it another way would lose that. Repeats
  // are not filtered out, so an entry written twice would put its function in the list twice.
  for (const Entry& entry : kExportTable) list.push_back(entry.registerClass);
  return list;
}

// Hands over the function itself, not its result, so this line builds no list. A repeated call
// passes the same address again, which lets ConnectSSO run it at the start of each attempt,
// retries included, without keeping track of whether it was done before.
void BindCustom::Install() { LuaManager::SetExportList(&BindCustom::GetBindList); }
