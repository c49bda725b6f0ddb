// The whole export list as the scripts meet it, in the state that sign-on starts: the 104 classes
// in their fixed order, each reached by its full dotted name, classes registered after their base
// finding the base's members, and every member that the classes offer to the scripts present.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/full_manifest.h"
#include "assets/res_manager.h"
#include "boot/export_table.h"
#include "boot/game_start_fixture.h"
#include "platform/lua/lua_state.h"
#include "worldmap/sequential_sprite.h"

namespace {

using engine::lua::ClassInfo;
using engine::lua::LuaValue;

// The export order the downloaded scripts are built against.
const char* const kExportOrder[] = {
    "AIhelpService",
    "BezierSpline",
    "ResManager",
    "SimpleInputHandler",
    "MyHttpWebResponse",
    "NetworkProcessor",
    "PaymentManager",
    "SoundManager",
    "FakeSprite3d",
    "ImageResGroup",
    "MySprite",
    "PathLine",
    "RectsGroup",
    "RectsMesh",
    "SequentialSprite",
    "SequentialSpriteGroup",
    "SpriteManager",
    "ClickButton",
    "CloseButton",
    "RadarChart",
    "AnimCallbackBehaviour",
    "ColorSetter",
    "Lua",
    "NotificationHelper",
    "QTree",
    "PreBlurOnce",
    "Transition",
    "GuideManagerWrapper",
    "AppleSigninHelper",
    "AppleSigninResult",
    "MapPathUtil",
    "MiniMap_Boundary",
    "MiniMap_Sprites",
    "MyTerrain",
    "TerrainManager",
    "TerrainScreen_Fog",
    "TerrainScreen_Scanner",
    "TerrainUtils",
    "TerrainBoundary",
    "CNIDManager",
    "CityPathManager",
    "WanderAgent",
    "WanderArea",
    "WanderAreaCollection",
    "DeeplinkHandler",
    "MeshFramePlayer",
    "MeshFramePlayerManager",
    "GameStart",
    "InZombieAgent",
    "InZombieSpawnData",
    "InZombiesSimulator",
    "ParabolaLine",
    "ZombieResDownLoad",
    "Velmar_ZombieAgent",
    "Velmar_ZombieSimlator",
    "OfflineNotifier",
    "CustomVideoPlayer",
    "ImageSyncTask",
    "PlatformUtilies",
    "SubMapResource_Effect",
    "TDSpawnDatas",
    "TDLevelSpawnData",
    "TDSpawnData",
    "TDTerrain",
    "TDPathLine",
    "TDCacheManager",
    "TDMonsterMoveAgent",
    "TDMonsterSpawner",
    "TDScreenEffect_TowerRange",
    "TDTerrainManager",
    "TDTerrainUtils",
    "RemoteConfigHelper",
    "BattleDissolveController",
    "ColliderTriggerEnter",
    "GaussianBlur",
    "MirrorFlipCamera",
    "RenderAfterAllEffect",
    "ScreenShot",
    "ScreenSnapBlur",
    "SocialNetworkConnector",
    "Tracker",
    "VolumetricLight",
    "VolumetricLightRenderer",
    "LightBeam.Beam",
    "Skeleton2D.SkeletonDataAsset",
    "Skeleton2D.SkeletonRenderer",
    "Skeleton2D.SkeletonAnimation",
    "SpringBones.SpringBone",
    "SpringBones.SpringCollider",
    "SpringBones.SpringManager",
    "CameraShake.ShakeInstance",
    "CameraShake.CameraShaker",
    "MarchSimulator.PathDrawer",
    "Guide.GuideItemForLua",
    "CameraRig.CameraBrain",
    "CameraRig.VirtualCameraBase",
    "CameraRig.ExternalCamera",
    "CameraRig.VirtualCamera",
    "TorvikJobs.Path.PathManager",
    "TorvikHot.DateTimeUtility",
    "PostEffects.Bloom",
    "Lang.IntList",
    "Lang.String",
    "Lang.WebRequest",
};

// What each class offers the scripts: methods and static members by name, properties readable
// by name, and "name=" for a property the scripts may also write.
struct Offered {
  // The full dotted name, used in two ways: HasMember looks the class up by it, and the reading
  // test splits it at the dots to walk the nested tables.
  const char* cls;
  // No name may be empty, because the reading test looks at the last character of each one.
  std::vector<std::string> members;
};
// A class may have more than one row, as SoundManager and MyHttpWebResponse do; the tests go row
// by row, so the rows add up. A trailing "=" makes HasMember look among the setters alone, and the
// reading test leaves such names out. "Loop=" therefore asks whether scripts can set Loop, while
// "IsPlaying" asks for a getter or a method. Rows for classes outside the export list are allowed
// and are checked in the same way.
const Offered kOffered[] = {
    {"GameStart",
     {"CaptureError", "ChangeAccount", "RestartGame", "SSOMergeQueryUser", "SSOMergeQuerySMS", "MainGOName",
      "GATrackerName"}},
    {"CustomVideoPlayer",
     {"Play", "Stop", "IsPrepared", "IsPlaying", "Loop=", "CurrentSource", "VideoStarted", "TotalFrame",
      "CurrentFrame"}},
    {"SimpleInputHandler", {"AttachInput"}},
    {"ClickButton", {"OnClick", "luaBehaviour=", "luaFunction="}},
    {"CloseButton", {"OnClick", "luaBehaviour=", "luaFunction="}},
    {"QTree", {"GetInterects", "RemoveInArea", "AddSegment", "AddRect", "Remove", "Clear", "New"}},
    {"ResManager",
     {"Instance",
      "PreferredFont=",
      "IsBundleLocalOnly",
      "SetInpackManifest",
      "GetShader",
      "CheckABHash",
      "ClearAllCachedAsset",
      "HasBundle",
      "GetTexture",
      "GetAsset",
      "PreloadAssetAsync",
      "LoadScene",
      "LoadSceneAdd",
      "AddDontDestroyGo",
      "DestroyDontDestroyGo",
      "HasImage",
      "LoadShaders",
      "BundleFailed",
      "GetDownloadingBundle",
      "GetBundleSize",
      "OnGameServerConnect",
      "GetDownloadTask",
      "IsCheckDownLoadRes",
      "StartDownload",
      "RegistDownloadEvent",
      "PauseDownload"}},
    {"ZombieResDownLoad", {"UpdateAudioChange", "CheckDownloadState", "DownLoadInSettingPanel"}},
    {"NetworkProcessor", {"SetServerURL", "Send", "Clear", "ReConnect"}},
    {"MyHttpWebResponse", {"New", "Start", "keepWaiting", "Request", "Success", "Result"}},
    {"PaymentManager", {"InitProductList", "Pay", "FinishPay", "WXInitialize", "WXAvailable", "WXPay"}},
    {"PlatformUtilies",
     {"LoadImageAsTexture", "LaunchImageChooser", "setClipboardContent", "shareContent", "shareToWechat",
      "IsSupportRecord", "CanBroadcast", "IsBroadcasting", "GetMicphoneEnabled", "GetCameraEnabled",
      "StartRecording", "ShowBroadcastView", "SetMicphoneEnabled", "SetCameraEnabled", "StopRecording",
      "StopBroadcast"}},
    {"DeeplinkHandler", {"GetUrl", "Count", "LatestUrl"}},
    {"NotificationHelper", {"IsNotificationOpen"}},
    {"OfflineNotifier", {"DeviceToken", "GetuiCID"}},
    {"SoundManager", {"Instance"}},
    {"TerrainBoundary", {"Initiate", "InitiateByBytes", "outFilter=", "inFilter=", "Color=", "Visible="}},
    {"MiniMap_Boundary", {"InitiateByBytes", "filter=", "Visible="}},
    {"GuideManagerWrapper",
     {"Instance", "New", "ActiveGuide", "StartNoForceGuide", "LostConnection", "Reset", "RegisterLuaItem",
      "InGuide", "NextStep", "DisableOtherColliders", "EnableColliders"}},
    {"Lua",
     {"TempPosInfo",
      // hosting and objects
      "DontDestroyOnLoad", "IsNull", "GetLua", "AttachLua", "SetLua", "AttachCallBackLua", "CreateGoFromRes",
      "CreateGoFromRes2", "SetUISprite", "PointScaleTexture", "BilinearScaleTexture", "AutoScaleCollider",
      "RandomBool", "RandomFloat", "RandomInt", "QuitGame", "SupportEmoji", "SetArabic", "SetArabic2",
      "ActivePhysicsAutoSimulation", "Vibrate",
      // transforms and ray tests
      "SetGameObjectPosition", "SetTransformPosition", "SetGameObjectLocalPosition",
      "SetTransformLocalPosition", "SetGameObjectScale", "SetTransformScale", "SetTransformRotatioAngleAxis",
      "SetTransformLocalRotatioAngleAxis", "SetTransformEulerAngles", "SetTransformLocalEulerAngles",
      "SetTransformLocalRotationX", "SetTransformLocalRotationY", "SetTransformLocalRotationZ",
      "SetTransformLookAt", "RotateTransformRoundRight", "ShakeTransformY", "MakeGameObjectLook",
      "SetTransformPosByArray", "SetTransformToTempPos", "SetTransformToLocalTempPos", "LocalToWorldPosition",
      "ScreenToLocalPosition", "GetTransformPosForward", "SetTransformForwardFromTo", "CameraPositionSwitch",
      "TryHitForward", "TryHitRay",
      // cameras, lights and renderers
      "MixCameraBetween", "SetCameraByCamera", "MixLightBetween", "SetCameraByVirtualCam",
      "UpdateCameraByMixState", "UpdateStateFromCamera", "UpdateStateFromSelf", "SetSimpleLineRenderer",
      "SetLineRendererWidth", "SetLineRendererXYZ", "SetParticleColor", "SetPropBlockFloat",
      "SetPropBlockColor", "ActiveMeshDissolve",
      // files, device and map stages
      "DirectoryCreate", "DirectoryExists", "WriteBytesToFile", "AppendFile", "ClearFile", "GetSHA256Hash",
      "LoadConfig", "GetCPU", "GetMaxCpuFreq", "GetAndroidDeviceLevel", "SetBigMap_Default", "SetBigMap_Wild",
      "SetBigMap_Expe", "SwitchWorldStage", "SwitchStageMaterial"}},
    {"AnimCallbackBehaviour", {"OnAnimCallback", "OnAnimCallbackString", "OnAnimCallbackFloat"}},
    {"TorvikHot.DateTimeUtility",
     {"ConvertToLocalTime", "PassedTime", "ConvertToUTCTime", "GetTimeStamp", "NowTicks", "UtcNowTicks",
      "NowMS", "UtcNowMS"}},
    {"ImageSyncTask", {"DownloadImage", "UploadImage"}},
    {"Tracker",
     {"SetUserID", "PostAppsFlyerData", "PostAppsFlyerData2", "PostAppsFlyerData3", "PostAppsFlyerDataTime",
      "PostAppsFlyerRecharge", "PostAdwroksEventConversion", "PostAdworkdsRemarketConversion",
      "TalkingDataRegister", "TalkingDataLogin", "TalkingDataPay", "TalkingDataCustEvent"}},
    {"RemoteConfigHelper",
     {"Init", "Inited", "GetBoolValue", "GetDoubleValue", "GetLongValue", "GetStringValule"}},
    {"SocialNetworkConnector",
     {"LoginFacebook", "GetFacebookAppLinkData", "InviteFacebookFriends", "ShareToFacebook", "LogoutFacebook",
      "LoginGooglePlus", "LogoutGooglePlus", "LoginVK", "VKLoginFinish", "LogoutVK", "LoginGameCenter",
      "IsLoggin", "GetiOSDeviceToken", "LoginTwitter", "LogoutTwitter"}},
    {"AppleSigninResult",
     {"Success=", "Message=", "UserID=", "RealUserStatus=", "State=", "IdentityTokenMD5=",
      "AuthorizedScopes=", "Email=", "FullName=", "Password="}},
    {"AppleSigninHelper",
     {"Available", "Checking", "Loggedin", "Result", "Setup", "CheckCredential", "QuickLogin",
      "NormalLogin"}},
    {"AIhelpService",
     {"Instance", "Initialize", "UpdateUserInfo", "ShowFAQs", "SetSDKLanguage", "CheckUnreadMessage",
      "GetUnReadCount", "GetVersion"}},
    {"CNIDManager", {"Init", "CanPurchase", "UpdateCNIDAge", "ClearCounterIfAdult", "CounterNotDestroyed"}},
    // Presentation.
    {"SoundManager",
     {"Play", "Warm", "Stop", "GetSound", "Clear", "ClearLoopsAndStopped", "PlayBkMusic", "PlayBkMusic2",
      "StopBkMusic", "BkVolumn=", "SoundEnable=", "MusicEnable="}},
    {"TerrainScreen_Fog", {"SetFogRange", "SetFogDesity"}},
    {"TerrainScreen_Scanner", {"SetColor", "Show", "Hide", "SetScanData"}},
    {"SubMapResource_Effect", {"SetRanges"}},
    {"RenderAfterAllEffect", {"targetCamera=", "targetGameObject="}},
    {"RadarChart", {"SetDistanceByIndex", "SetDistance", "GetSides", "GetPointByIndex"}},
    {"ColorSetter", {"color="}},
    {"BattleDissolveController", {"Initiate", "SetProcess", "rangeGo=", "lines=", "dissolveMat="}},
    // Blur, transition and capture effects.
    {"PreBlurOnce", {"downsample=", "blurSize="}},
    {"GaussianBlur", {"BlurRadius=", "downSample=", "iteration=", "material="}},
    {"Transition", {"DisableCameras", "EnableCameras", "material=", "Amount="}},
    {"ScreenShot", {"ShotPicture", "OnDestroy"}},
    {"ScreenSnapBlur", {"OnPreRender", "captured="}},
    // World map.
    {"MyTerrain",
     {"Initiate",
      "MoveTo",
      "SetScale",
      "ActiveGrids",
      "DeactiveGrids",
      "SwitchActiveGrids",
      "OnGridXZUpdate",
      "IsRectVisible",
      "CalY",
      "IsGridXZCanBuild",
      "UpdateGroundFix",
      "IsValidInRect",
      "IsValidInTrape",
      "IsGroundValidInTrape",
      "LeftGrid",
      "TopGrid",
      "MinLeft",
      "MaxRight",
      "MinTop",
      "MaxBottom",
      "TrapeCenterX",
      "TrapeCenterZ",
      "groundMesh=",
      "gridMesh=",
      "mapCamera="}},
    {"TerrainManager",
     {"InitMap",         "InitMap_Wild",  "InitMap_ExpeNew",  "ShowMap_Normal",   "ShowMap_Wild",
      "ShowMap_ExpeNew", "ToBigMap",      "GetCacheManager",  "AddFadeOutDecos",  "Clear",
      "GetTerrainType",  "IsGridXZEmpty", "IsGridXZCanPass",  "IsGridXZCanBuild", "IsRectValid",
      "terrain=",        "terrain_wild=", "terrain_expeNew=", "autoGridRoot=",    "autoGridPrefab=",
      "autoGrids=",      "decoRoot=",     "decoList="}},
    {"MiniMap_Sprites", {"Start", "SetInts", "SetScale", "SetLvMaxShowScale"}},
    {"FakeSprite3d", {"Initiate", "Clear", "LowY=", "HighY="}},
    {"ImageResGroup", {"New", "name=", "Groups", "Frames", "Res"}},
    {"TerrainUtils",
     {"CalY", "IsGridInAllRange", "GridXZToIndex", "GridToWorldPosition", "GetUVOffset",
      "GetGroundPerlinData", "GetGroundAlpha", "GetGroundIndex", "GetGroundColor", "ValidGroundIndex",
      "GetSlopeRotation", "GetSlopeHighAutoData", "GetSlopeIndexByDir", "CreateSquareMesh", "AddToParent",
      "RemoveGridChildren", "RandomBool", "Random", "AutoMaxData", "AutoDataArray", "DefaultUVs",
      "ColorNoiseScale", "NoiseScale2", "UvScale", "Fading", "ControlScale", "HighLowOffset",
      "HightSlopeHeight", "LowSlopeHeight",
      // the six the scripts may change
      "MapRowSize=", "MapColSize=", "RecycleCapacityFactor=", "RecycleFrequency=", "PerlinOffsetX=",
      "PerlinOffsetZ="}},
    {"MySprite",
     {"SetGrids",    "SetRes", "SetPixelRateX", "SetPixelRateY", "SetWidthConstrain", "SetHeightConstrain",
      "SetSize",     "FlipX",  "FlipY",         "SetBillboard",  "UpdateBillboard",   "BillboardCamera",
      "Angle=",      "Width",  "Height",        "PixelRateX",    "PixelRateY",        "QueueOffset=",
      "ShaderName=", "Color=", "Alpha=",        "Segments",      "Material",          "GetBounds",
      "ChangeToMesh"}},
    {"SequentialSprite",
     {"SetSynchronousUpdate", "Initiate", "SetFrame", "Play", "RandomPlay", "SetStartDelay", "Resume",
      "Pause", "Stop", "FrameDuration=", "PingPong=", "Revert=", "Loop=", "TotalCount=", "IsAnimating",
      "IsStoped"}},
    {"RectsGroup", {"Create", "Destroy", "active", "Material", "HasNormal"}},
    {"RectsMesh", {"New", "Destroy", "Add", "Segments"}},
    {"SequentialSpriteGroup", {"Sprite=", "Initiate", "SetGroup", "RegisterCallback", "UnRegisterCallback"}},
    {"SpriteManager", {"Instance", "CreateSprite", "CreateSequentialSprite", "CreateSequentialSpriteGroup"}},
    // Map movement.
    {"PathLine",
     {"Create", "GetMaterial", "Initiate", "InitiatePrepare", "InitiateAdd", "InitiatePush",
      "InitiateByBytes", "active=", "Color=", "Speed=", "Group", "Segments"}},
    {"MapPathUtil", {"Draw", "RunPathDrawersOnTask="}},
    {"ParabolaLine",
     {"SetEndPoint", "RefreshSelf", "GetPosition", "forwardTransform=", "duration=", "speedVector=",
      "speedX=", "speedY=", "speedZ=", "Speed=", "Gravity=", "PointCount=", "material="}},
    {"CityPathManager", {"GetTotalTime", "SetGameObject"}},
    {"WanderAgent", {"Init", "TargetReached"}},
    {"WanderArea", {"GID", "MaxBorn"}},
    {"WanderAreaCollection", {"Count", "Get"}},
    {"MeshFramePlayer",
     {"Play", "SetLoop", "SetSpeed", "GetSpeed", "Stop", "Pause", "Resume", "SetMatIndex", "SetActive",
      "RegisterCallback", "UnRegisterCallback", "_mats=", "_modelData="}},
    {"MeshFramePlayerManager", {"LimitFrameRate", "FrameRate"}},
    {"InZombieAgent",
     {"Init", "SetActive", "SetPosition", "SetDestination", "MoveDelta", "PosInfo", "DestXZ",
      "Radius=", "Priority=", "MoveSpeed=", "Moving="}},
    {"Velmar_ZombieAgent",
     {"Awake", "Destroy", "SetPosition", "SetDestination", "MoveDelta", "PosInfo", "DestXZ",
      "Radius=", "Priority=", "MoveSpeed=", "IsInRange", "StartMove", "StopMove", "SetAsObstacle",
      "StopMoveAsObstacle", "Agent="}},
    {"InZombiesSimulator", {"StartAgent", "GetTransformForwardHitInCamera"}},
    {"Velmar_ZombieSimlator", {"StartAgent_Zombie", "StartAgent_Warrior"}},
    {"InZombieSpawnData", {"Spawn"}},
    {"MarchSimulator.PathDrawer",
     {"SetDLineStart", "DestroySelf", "Active=", "Color=", "Speed=", "IsVisible"}},
    {"TorvikJobs.Path.PathManager", {"AVAILABLE", "Init", "NeedCalculate", "Schedule", "GetPosAngleByRate"}},
    // Tower defence.
    {"TDSpawnDatas", {"Count", "GetData"}},
    {"TDLevelSpawnData", {"Level", "Count", "GetData"}},
    {"TDSpawnData", {"Wave", "Time", "Data"}},
    {"TDTerrainManager",
     {"LoadMapData", "InitMap", "HitTestTowerPlace", "GetTowerTransforms", "GetStartAreas", "GetEndArea",
      "GetPathList", "Clear", "terrain=", "lightTransform=", "cameraTransform=", "decoRoot=",
      "pathContainer=", "decoList=", "pathList=", "terrainPrefab=", "MapWidth=", "MapHeight="}},
    {"TDTerrain",
     {"Initiate", "ActiveGrids", "DeactiveGrids", "SwitchActiveGrids", "MoveTo", "IsRectVisible", "LeftGrid",
      "TopGrid", "MinLeft", "MaxRight", "MinTop", "MaxBottom", "groundMesh=", "gridMesh=", "myCamera="}},
    {"TDTerrainUtils",
     {"IsGridInAllRange", "GridToWorldPosition", "GetSlopeRotation", "GetSlopeHighAutoData",
      "GetSlopeIndexByDir", "CreateSquareMesh", "XZToIndex", "AddToParent", "RemoveGridChildren",
      "SetRoadMaterial", "RandomBool", "Random"}},
    {"TDMonsterSpawner",
     {"Instance", "Spawn", "StartAgent", "AddPlayer", "AddAnimator", "AddVAPlay", "RecycleAgent",
      "StartPosesForLua", "ClearData"}},
    {"TDMonsterMoveAgent",
     {"Moving=", "MoveSpeed=", "RotateSpeed=", "Radius=", "Priority=", "LeftDistance", "MovedDistance", "X",
      "Y", "Z", "StartMove", "IsInTransRange", "SetActive"}},
    {"TDCacheManager", {"MapChanged", "meshFlashMat="}},
    {"TDPathLine",
     {"SetPathPoints", "RefreshPoints", "SetColorRate",
      "lineRender=", "color=", "index=", "startPoint1=", "startPoint2="}},
    {"TDScreenEffect_TowerRange", {"SetColor", "Show", "Hide", "speed="}},
    // Tutorial guide.
    {"Guide.GuideItemForLua",
     {"New", "IsKeyNode", "FindTarget", "DoGuide", "AddGuideUI", "Parse", "Description", "lua="}},
    // The classes this client adds for its scripts.
    {"BezierSpline",
     {"ControlPointCount", "CurveCount", "Loop=", "GetControlPoint", "SetControlPoint", "GetPoint",
      "GetVelocity", "GetDirection", "GetLength", "AddCurve", "Reset"}},
    {"MirrorFlipCamera",
     {"flipHorizontal=", "flipVertical=", "material=", "MirrorViewportPoint", "WorldToViewportPoint",
      "WorldToScreenPoint", "ScreenPointToRay"}},
    {"VolumetricLight",
     {"SampleCount=", "ScatteringCoef=", "ExtinctionCoef=", "SkyboxExtinctionCoef=", "MaxRayLength=", "Light",
      "IsLit"}},
    {"VolumetricLightRenderer", {"Resolution=", "material=", "lightMaterial=", "lastLightCount"}},
    {"MyHttpWebResponse", {"Request"}},
    {"Lang.IntList",
     {"New", "Count", "Add", "Insert", "RemoveAt", "Remove", "Contains", "IndexOf", "Get", "Set", "Clear",
      "ToTable"}},
    {"Lang.String", {"Empty", "IsNullOrEmpty", "IsNullOrWhiteSpace", "Format", "Join", "Concat"}},
    {"Lang.WebRequest", {"Create", "RequestUri", "Timeout=", "ReadWriteTimeout="}},
    // The package classes, as their components offer them.
    {"LightBeam.Beam",
     {"color=", "intensity=", "spotAngle=", "coneRadiusStart=", "fallOffStart=", "fallOffEnd=",
      "colorFromLight=", "intensityFromLight=", "spotAngleFromLight=", "fallOffEndFromLight=",
      "coneRadiusEnd", "coneApexOffsetZ", "UpdateAfterManualPropertyChange"}},
    {"Skeleton2D.SkeletonDataAsset",
     {"New", "defaultMix=", "HasAnimation", "GetAnimationLength", "GetAnimationNames"}},
    {"Skeleton2D.SkeletonRenderer",
     {"skeletonDataAsset=", "initialSkinName=", "valid", "skinName", "Initialize", "SetSkin"}},
    {"Skeleton2D.SkeletonAnimation",
     {"AnimationName=", "loop=", "timeScale=", "SetAnimation", "AddAnimation", "ClearTrack", "ClearTracks",
      "GetCurrentAnimation", "GetTrackTime", "IsComplete"}},
    {"SpringBones.SpringBone",
     {"child=", "boneAxis=", "radius=", "stiffnessForce=", "dragForce=", "springForce=", "tipPosition",
      "colliderCount", "AddCollider", "ResetTip"}},
    {"SpringBones.SpringCollider", {"radius="}},
    {"SpringBones.SpringManager", {"dynamicRatio=", "boneCount", "FindSpringBones", "StepBones"}},
    {"CameraShake.ShakeInstance",
     {"New", "magnitude=", "roughness=", "positionInfluence=", "rotationInfluence=", "deleteOnInactive=",
      "currentState", "normalizedFadeTime", "StartFadeOut", "StartFadeIn", "UpdateShake"}},
    {"CameraShake.CameraShaker",
     {"restPositionOffset=", "restRotationOffset=", "defaultPositionInfluence=", "defaultRotationInfluence=",
      "shakeInstanceCount", "Shake", "ShakeOnce", "StartShake"}},
    // The camera rig: the state the blends of the Lua class read and write.
    {"CameraRig.CameraBrain", {"Apply"}},
    {"CameraRig.VirtualCameraBase", {"priority=", "stateFieldOfView", "statePosition", "stateEulerAngles"}},
    {"CameraRig.VirtualCamera",
     {"fieldOfView=", "nearClipPlane=", "farClipPlane=", "orthographicSize=", "ClearState"}},
    {"PostEffects.Bloom",
     {"threshold=", "softKnee=", "intensity=", "iterations=", "material=", "lastIterations"}},
    // Outside the list: what the system adds to engine types, and the byte-string unpackers.
    {"engine.GameObject",
     {"GetAllChildren", "RemoveAllChildren", "RemoveChildrenWithComponent", "SetLayer", "SetLayerRecursively",
      "StartCoroutineExt", "EnsureComponent"}},
    {"engine.Rect", {"ContainsIncludeEdge", "ContainsExcludeEdge"}},
    {"TorvikHot.MyPacker", {"UnpackToFloats", "UnpackToInts", "UnpackToVector3s", "UnpackToVector2s"}},
};

// A class registered after its base, and a member it has only through that base.
const std::pair<const char*, const char*> kInherited[] = {
    {"ClickButton", "enabled="},               // the engine's behaviour
    {"CloseButton", "luaFunction="},           // the click forwarder it is built on
    {"GameStart", "gameObject"},               // the engine's component
    {"CameraRig.VirtualCamera", "priority="},  // the rig's virtual-camera base
    {"CameraRig.ExternalCamera", "priority="},
    {"Skeleton2D.SkeletonAnimation", "Initialize"},  // the skeleton renderer
    {"Skeleton2D.SkeletonAnimation", "skeletonDataAsset="},
    {"PostEffects.Bloom", "isActiveAndEnabled"},
    {"CameraRig.VirtualCamera", "stateFieldOfView"},
    {"CameraRig.ExternalCamera", "statePosition"},
    // Script hosts with no members of their own: the component's are theirs.
    {"ColliderTriggerEnter", "enabled="},
    {"ColliderTriggerEnter", "gameObject"},
    {"AppleSigninHelper", "gameObject"},
    {"AppleSigninHelper", "enabled="},
};

// Runs the game start up to the main scene and then inspects the script state it has made, so the
// tests see the classes as the real start registers them and not a state set up by hand.
class ExportListWalkTest : public GameStartTest {
 protected:
  void SetUp() override {
    GameStartTest::SetUp();
    MakeGameStart();
    // The state is fetched after this, because it is the one the start itself creates. When an
    // ASSERT fails in here, the test body is not run, so the tests use state_ without checking it
    // again.
    ASSERT_TRUE(StepUntilMain());
    state_ = LuaManager::Instance().GetMainState();
    ASSERT_NE(state_, nullptr);
  }

  // Whether scripts find the member: a method or a static property of the class table or of a
  // base's (the static accessors are the upvalues of the class table's metamethods), or a
  // property of the instances; with `writable`, a property they may set.
  bool HasMember(const std::string& cls, std::string member) {
    // Takes the full dotted name. A class that was never registered has no record, so each of its
    // members counts as missing.
    const ClassInfo* info = state_->Classes().Find(cls);
    if (info == nullptr) return false;
    lua_State* L = state_->L();
    // The stack height is kept here and restored at the end. The walk below leaves differing
    // numbers of values behind, depending on where it stops, and a single reset covers every way
    // out of the loop.
    const int top = lua_gettop(L);
    // The "=" is a mark of these tables and not part of the Lua name, so it is cut off before any
    // lookup. The member is taken by value for that reason: "luaFunction=" becomes "luaFunction"
    // with writable set, and the caller's string keeps its mark.
    const bool writable = !member.empty() && member.back() == '=';
    if (writable) member.pop_back();
    // Instance properties come first. Getters and setters are separate tables held in the
    // registry, so a property that can only be read is absent from the setters and "name=" fails
    // for it. For CloseButton and "luaFunction=" the lookup passes from its own setters to those
    // of ClickButton and succeeds here, so the loop below does not run.
    lua_rawgeti(L, LUA_REGISTRYINDEX, writable ? info->settersRef : info->gettersRef);
    lua_getfield(L, -1, member.c_str());  // follows the base's accessors
    bool found = lua_isfunction(L, -1);
    // Pushed even when the member has been found; the loop is then skipped and the final reset
    // removes it. From here on this one slot holds the class table being looked at, first the
    // class's own and then that of its base.
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->classTableRef);
    // One round for each class up the chain. It ends when the member is found, when a class table
    // has no metatable, when there is no second upvalue, or when the base slot holds something
    // other than a table, as it may at the root.
    while (!found && lua_istable(L, -1)) {
      const int classTable = lua_gettop(L);
      lua_pushstring(L, member.c_str());
      // A raw read, so that the class's own __index does not run. An ordinary read would call it
      // for a static property and give back that property's value instead of telling where the
      // member lives, and it could answer from a base as well.
      lua_rawget(L, classTable);
      // A method can be called but not assigned, so with writable set a function in the class
      // table does not count.
      found = !writable && lua_isfunction(L, -1);  // a method
      lua_settop(L, classTable);
      // lua_getmetatable pushes nothing when there is no metatable, so leaving at this point needs
      // no clean-up of its own.
      if (found || !lua_getmetatable(L, classTable)) break;
      const int meta = lua_gettop(L);
      // Static properties sit in tables that the metamethods carry as their first upvalue:
      // __newindex holds the setters and __index the getters. Choosing the metamethod thus chooses
      // the kind of access to be checked.
      lua_getfield(L, meta, writable ? "__newindex" : "__index");
      // lua_getupvalue gives null and pushes nothing when the upvalue does not exist. The null
      // check must come before the table check, which would otherwise look at the metamethod
      // itself.
      if (lua_getupvalue(L, -1, 1) != nullptr && lua_istable(L, -1)) {
        lua_getfield(L, -1, member.c_str());
        found = lua_isfunction(L, -1);  // a static property
      }
      // Drops whatever the static lookup pushed, so the metatable is on top again whichever branch
      // was taken.
      lua_settop(L, meta);
      // The link to the base is read from __index even when a setter is wanted, since its second
      // upvalue holds the base's class table.
      lua_getfield(L, meta, "__index");
      // A member that was found ends the walk before the upvalue is pushed; without a second
      // upvalue there is no base to go on to.
      if (found || lua_getupvalue(L, -1, 2) == nullptr) break;
      // Puts the base's class table into the slot of the current one and pops it, and the next
      // line drops the metatable and the metamethod. Each round therefore begins with the same
      // stack height, however long the chain is.
      lua_replace(L, classTable);  // on to the base's class table
      lua_settop(L, classTable);
    }
    lua_settop(L, top);
    return found;
  }

  // Borrowed from the LuaManager, which owns it; nothing here destroys it.
  engine::lua::LuaState* state_ = nullptr;
};

// A new class needs changes in several places: its name at the right position in kExportOrder, the
// number below, and a row in kOffered or kInherited, or the member test reports it as unchecked.
TEST_F(ExportListWalkTest, TheTableHoldsTheHundredAndFourClassesInTheirOrder) {
  std::vector<std::string> names;
  for (const BindCustom::Entry& entry : BindCustom::Entries()) names.emplace_back(entry.fullName);
  // Comparing whole vectors checks the names, their number and their order at once.
  EXPECT_EQ(names, std::vector<std::string>(std::begin(kExportOrder), std::end(kExportOrder)));
  const auto list = BindCustom::GetBindList();
  // Stops the test on a wrong size, before the loop uses positions. The loop then makes sure that
  // the bind list and the entries name the same registration function at each position, so neither
  // can be reordered alone.
  ASSERT_EQ(list.size(), 104u);
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(list[i], BindCustom::Entries()[i].registerClass) << i;
}

TEST_F(ExportListWalkTest, EveryDottedNameResolvesThroughNestedTables) {
  std::string names;
  // Builds the inside of a Lua table constructor, such as 'Lua','QTree', where the comma after the
  // last name is allowed.
  for (const char* name : kExportOrder) names += "'" + std::string(name) + "',";
  // Each name is split at its dots and followed from _G: TorvikJobs.Path.PathManager takes three
  // steps. rawget accepts what is really stored in each table and ignores anything a metatable
  // would supply. Once a part is missing, v stays nil for the remaining parts. The last value must
  // be a table with a metatable, which tells a registered class from a plain table that merely
  // groups names.
  auto r = state_->DoString(
      "local missing = {}\n"
      "for _, name in ipairs({" +
          names +
          "}) do\n"
          "  local v = _G\n"
          "  for part in name:gmatch('[^.]+') do v = type(v) == 'table' and rawget(v, part) or nil end\n"
          "  if type(v) ~= 'table' or getmetatable(v) == nil then missing[#missing + 1] = name end\n"
          "end\n"
          "return table.concat(missing, ' '), type(TorvikHot), type(TorvikHot.StringBytes), "
          "type(TorvikHot.MyPacker)",
      "walk");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)[0], LuaValue("")) << "not reachable by name";
  // The byte-string carrier and its unpackers stay with the extension libraries, outside the list.
  EXPECT_EQ((*r)[1], LuaValue("table"));
  EXPECT_EQ((*r)[2], LuaValue("table"));
  EXPECT_EQ((*r)[3], LuaValue("table"));
  // The script above has shown that both tables exist under TorvikHot, so this loop proves the
  // other half: they do not come from the export list.
  for (const BindCustom::Entry& entry : BindCustom::Entries()) {
    EXPECT_NE(entry.fullName, "TorvikHot.StringBytes");
    EXPECT_NE(entry.fullName, "TorvikHot.MyPacker");
  }
}

// The pairs go through HasMember like the offered members, so an inherited one is found by its
// path through the base's accessors or class tables. This fails if a class is registered without
// the link to its base.
TEST_F(ExportListWalkTest, ClassesFindTheMembersOfTheirBase) {
  for (const auto& [cls, member] : kInherited) EXPECT_TRUE(HasMember(cls, member)) << cls << "." << member;
  // A name no class offers is not found, on instances or on the class.
  EXPECT_FALSE(HasMember("ClickButton", "NoSuchMember"));
  // The setter side needs its own negative check, because "=" sends the lookup through other
  // tables. Without these two, a HasMember that answered true to everything would pass the whole
  // file.
  EXPECT_FALSE(HasMember("ResManager", "NoSuchMember="));
  const ClassInfo* close = state_->Classes().Find("CloseButton");
  ASSERT_NE(close, nullptr);
  // Checks the recorded link as well as its effect; the name is read through the pointer, so a
  // missing base has to stop the test here.
  ASSERT_NE(close->base, nullptr);
  EXPECT_EQ(close->base->name, "ClickButton");
}

// Has two halves: the first makes sure the tables cover the list, the second that the members
// exist. A class without a row in either table would otherwise pass unnoticed.
TEST_F(ExportListWalkTest, EveryMemberTheClassesOfferIsThere) {
  // Every class of the list is checked: by its own members, or by the base members it has.
  std::string unchecked;
  for (const char* cls : kExportOrder) {
    bool checked = false;
    // The comparison goes through string_view because both sides are character pointers, and
    // comparing those directly would compare addresses and not text.
    for (const Offered& offered : kOffered) checked = checked || std::string_view(offered.cls) == cls;
    for (const auto& inherited : kInherited) checked = checked || std::string_view(inherited.first) == cls;
    if (!checked) unchecked += std::string(" ") + cls;
  }
  // An EXPECT and not an ASSERT, so the members are still checked when a class has no row.
  EXPECT_EQ(unchecked, "") << "classes with no member checked";
  for (const Offered& offered : kOffered) {
    // The missing names of a row are gathered first, so one run reports them together with their
    // class instead of stopping at the first.
    std::string missing;
    for (const std::string& member : offered.members)
      if (!HasMember(offered.cls, member)) missing += " " + member;
    EXPECT_EQ(missing, "") << offered.cls << " lacks";
  }
}

// What the scripts read answers without an error: the static members on the class, and the
// properties of a component fresh on a new object (before any set-up a script would do).
TEST_F(ExportListWalkTest, TheMembersReadWithoutAnError) {
  // Builds one Lua row per entry, for example {'Lang.String', {'Empty','Join',}},. Names with "="
  // are dropped, so a row made up of writable properties has an empty list and its class is merely
  // looked up and tried as a component.
  std::string rows;
  for (const Offered& offered : kOffered) {
    rows += "{'" + std::string(offered.cls) + "', {";
    for (const std::string& member : offered.members)
      if (member.back() != '=') rows += "'" + member + "',";
    rows += "}},";
  }
  // A name is read from the class first; when that fails or gives nil, it is read from a component
  // on a fresh object. AddComponent sits in a pcall because some classes are not components, and
  // those rows rely on the class alone. A nil without an error passes, since the test for presence
  // is HasMember's work. The object is destroyed at once, so one row's component is gone before
  // the next begins.
  auto r = state_->DoString(
      "local failures = {}\n"
      "for _, row in ipairs({" +
          rows +
          "}) do\n"
          "  local cls = _G\n"
          "  for part in row[1]:gmatch('[^.]+') do cls = cls[part] end\n"
          "  local go = engine.GameObject('walk ' .. row[1])\n"
          "  local added, component = pcall(function() return go:AddComponent(row[1]) end)\n"
          "  for _, member in ipairs(row[2]) do\n"
          "    local ok, err = pcall(function() return cls[member] end)\n"
          "    if (not ok or err == nil) and added and component ~= nil then\n"
          "      ok, err = pcall(function() return component[member] end)\n"
          "    end\n"
          "    if not ok then failures[#failures + 1] = row[1] .. '.' .. member .. ': ' .. tostring(err) "
          "end\n"
          "  end\n"
          "  engine.Object.DestroyImmediate(go)\n"
          "end\n"
          "return table.concat(failures, '\\n')",
      "read");
  ASSERT_TRUE(r.has_value());
  // On failure the text lists each member with its Lua error, one per line.
  EXPECT_EQ((*r)[0], LuaValue(""));
}

// Members the scripts were offered but could not reach before: the package catalogue from a
// catalogue text, the tower-defence unit square, and a frame sequence's update mode.
TEST_F(ExportListWalkTest, ThePackageCatalogueAndTheUnitSquareReachTheScripts) {
  // The package catalogue is static and outlives this test, so the current one is kept and put
  // back further down.
  const ResManager::ManifestPtr before = ResManager::GetInpackManifest();
  // One catalogue line of ten fields divided by "=", the seventh of them empty. The text refused
  // below has six fields.
  const std::string record =
      "lua_main=Assets/HotRes/Lua/=3=main=dep=12==.txt=" + std::string(32, 'A') + "=True\n";
  // Handed over as a global because the text contains a line break, which a quoted Lua string
  // cannot hold as it stands.
  state_->SetGlobal("catalogue", LuaValue(record));
  // The first call is unprotected: if it raised an error, the script would give no result and the
  // ASSERT below would stop the test. The second runs in a pcall and is meant to fail, so "bad" is
  // false when the text was refused. The sequence is made from Lua and checked from C++ at the
  // end.
  auto r = state_->DoString(
      "ResManager.SetInpackManifest(catalogue)\n"
      "local bad = pcall(ResManager.SetInpackManifest, 'lua_main=a=b=c=d=e')\n"
      "sequence = engine.GameObject('sequence'):AddComponent('SequentialSprite')\n"
      "sequence:SetSynchronousUpdate(true)\n"
      "return bad, TDTerrainUtils.CreateSquareMesh().vertexCount",
      "added");
  ASSERT_TRUE(r.has_value());
  // The false is the refused catalogue and the 4 is the number of corners of the unit square.
  EXPECT_EQ(*r, (std::vector<LuaValue>{false, 4}));
  // The failed text left the catalogue the good one made.
  ASSERT_NE(ResManager::GetInpackManifest(), nullptr);
  // A count of one shows that the good text made the whole catalogue, with nothing carried over
  // from the package's own and nothing added by the refused text.
  EXPECT_EQ(ResManager::GetInpackManifest()->Count(), 1u);
  EXPECT_NE(ResManager::GetInpackManifest()->Get("lua_main"), nullptr);
  ResManager::SetInpackManifest(before);
  // Found by the name the script gave it, to confirm that the component added by its class name is
  // the C++ one and that the mode set from Lua reached it.
  auto* sequence = engine::GameObject::Find("sequence");
  ASSERT_NE(sequence, nullptr);
  ASSERT_NE(sequence->GetComponent<SequentialSprite>(), nullptr);
  EXPECT_TRUE(sequence->GetComponent<SequentialSprite>()->SynchronousUpdate());
}

}  // namespace
