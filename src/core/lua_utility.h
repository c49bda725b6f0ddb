#pragma once
// The static class of native functions that scripts reach as "Lua": hosting script modules on
// objects and reaching their tables, objects from asset templates, the engine null test, UI
// sprites with a fallback image, texture rescaling, fitting box colliders to what an object
// shows, random numbers from the shared generator, label switches, physics stepping, vibration
// and quitting; files below the persistent data folder, the scripts' text hash, the one-time copy
// of the built-in configuration text and the device queries of the Android side. It holds no
// state of its own. Main thread only.
//
// Assets, atlases and map-sprite bounds come from the layers above through Services, each with a
// working default (built-in resources; no atlas; no map sprite) until the boot installs the asset
// front door's.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/math.h"
#include "platform/lua/lua_value.h"
#include "platform/render/renderer.h"

namespace engine {
class BoxCollider;
class Camera;
class GameObject;
class Light;
class Transform;
class VirtualCamera;
class VirtualCameraBase;
class UIAtlas;
class UILabel;
class UISprite;
}  // namespace engine

class Lua {
 public:
  struct Services {
    // The asset of that file name and kind (default: the built-in resource of the name without
    // its last extension).
    std::function<std::shared_ptr<engine::Asset>(std::string_view name, engine::AssetKind kind)> getAsset;
    // The UI atlas that holds the image (default: none).
    std::function<engine::UIAtlas*(std::string_view imageName)> getUIAtlas;
    // The bounds of the map sprite the object carries, none without one (default: none).
    std::function<std::optional<engine::Bounds>(engine::GameObject& object)> mapSpriteBounds;
    // The shader of that declared name, else the fallback "Mobile/Diffuse" (default: from the
    // loaded bundles and the built-ins).
    std::function<std::shared_ptr<engine::Shader>(std::string_view name)> getShader;
    // The texture of that file name, else the built-in "default" (default: the built-in of the
    // name without its last extension).
    std::function<std::shared_ptr<engine::Texture2D>(std::string_view name)> getTexture;
  };
  static Services DefaultServices();
  // Replaces the services; an empty member keeps its default.
  static void SetServices(Services services);
  static const Services& services();

  // --- hosting and objects ---
  // Throws std::invalid_argument for a missing object.
  static void DontDestroyOnLoad(engine::Object* object);
  // True unless the value is a live engine object, or a table whose "gameObject" is one.
  static bool IsNull(const engine::lua::LuaValue& value);
  // The table of the object's LuaBehaviour (made on first use); none without object or host.
  static engine::lua::LuaTable GetLua(engine::GameObject* object);
  // Adds a new LuaBehaviour bound to the module (its "Awake" runs) and returns its table.
  static engine::lua::LuaTable AttachLua(const std::string& modulePath, engine::GameObject* object);
  // Rebinds the object's existing LuaBehaviour; without one logs a warning and returns none.
  static engine::lua::LuaTable SetLua(const std::string& modulePath, engine::GameObject* object);
  // As AttachLua, with an AnimCallbackBehaviour as the host.
  static engine::lua::LuaTable AttachCallBackLua(const std::string& modulePath, engine::GameObject* object);
  // A new unparented instance of the object template of that name, or null when there is none.
  static engine::GameObject* CreateGoFromRes(const std::string& assetName);
  static engine::GameObject* CreateGoFromRes2(const std::string& assetName, engine::Vector3 position,
                                              engine::Quaternion rotation);

  // --- sprites, textures, colliders ---
  // Sets the sprite's image and its atlas; an image in no atlas falls back once to "icon_unknow".
  static void SetUISprite(engine::UISprite* sprite, const std::string& spriteName);
  // Throw std::invalid_argument for a missing texture, one without pixels or a size out of range.
  static void PointScaleTexture(engine::Texture2D* texture, int newWidth, int newHeight);
  static void BilinearScaleTexture(engine::Texture2D* texture, int newWidth, int newHeight);
  // Fits the box to the map sprite, else the mesh renderers below the collider's object.
  static void AutoScaleCollider(engine::BoxCollider* collider);

  // --- transforms and ray tests ---
  // Coordinates come as plain numbers; a missing object or transform throws std::invalid_argument.
  // Ray tests and the direction function hand their point back through one shared buffer of three
  // floats, TempPosInfo, overwritten by each call that writes it.
  static std::array<float, 3>& TempPosInfo();
  static void SetGameObjectPosition(engine::GameObject* object, float x, float y, float z);
  static void SetTransformPosition(engine::Transform* transform, float x, float y, float z);
  static void SetGameObjectLocalPosition(engine::GameObject* object, float x, float y, float z);
  static void SetTransformLocalPosition(engine::Transform* transform, float x, float y, float z);
  static void SetGameObjectScale(engine::GameObject* object, float x, float y, float z);
  static void SetTransformScale(engine::Transform* transform, float x, float y, float z);
  // Rotation by `angle` degrees about the axis (x, y, z): world, then local.
  static void SetTransformRotatioAngleAxis(engine::Transform* transform, float angle, float x, float y,
                                           float z);
  static void SetTransformLocalRotatioAngleAxis(engine::Transform* transform, float angle, float x, float y,
                                                float z);
  static void SetTransformEulerAngles(engine::Transform* transform, float x, float y, float z);
  static void SetTransformLocalEulerAngles(engine::Transform* transform, float x, float y, float z);
  // Local Euler angles = (angle, 0, 0), (0, angle, 0), (0, 0, angle): the other two are zeroed.
  static void SetTransformLocalRotationX(engine::Transform* transform, float angle);
  static void SetTransformLocalRotationY(engine::Transform* transform, float angle);
  static void SetTransformLocalRotationZ(engine::Transform* transform, float angle);
  // Forward axis towards the world point, world up kept up.
  static void SetTransformLookAt(engine::Transform* transform, float x, float y, float z);
  // Turns by `angle` degrees about the transform's own right axis, taken in world space.
  static void RotateTransformRoundRight(engine::Transform* transform, float angle);
  // Local y = y + a number in [0, radius] from the engine's generator.
  static void ShakeTransformY(engine::Transform* transform, float y, float radius);
  // World rotation looking along new - old; nothing when that is shorter than sqrt(0.00001).
  static void MakeGameObjectLook(engine::GameObject* object, float oldX, float oldY, float oldZ, float newX,
                                 float newY, float newZ);
  // World position = the first three numbers; fewer throws std::invalid_argument.
  static void SetTransformPosByArray(engine::Transform* transform, const std::vector<float>& values);
  static void SetTransformToTempPos(engine::Transform* transform);
  static void SetTransformToLocalTempPos(engine::Transform* transform);
  static engine::Vector3 LocalToWorldPosition(engine::Transform* transform, float x, float y, float z);
  // World position x, y, z then forward axis x, y, z: a new array on each call.
  static std::vector<float> GetTransformPosForward(engine::Transform* transform);
  // Turns `from` to face `to`; the unit direction goes into the buffer, which is returned.
  static std::array<float, 3>& SetTransformForwardFromTo(engine::Transform* from, engine::Transform* to);
  // A ray along the transform's forward axis, at most `distance` long, against the colliders of the
  // default layers. A spread other than 0 first turns the transform to local Euler angles (a, b, 0),
  // a and b drawn from [-spread, spread]. A hit writes its point into the buffer and returns the
  // object hit; a miss returns null and leaves the buffer as it was.
  static engine::GameObject* TryHitForward(engine::Transform* transform, float distance, float spread);
  // The camera's world point for the screen point (x, y pixels, z the distance from the camera),
  // in the transform's local space (position, rotation and scale undone).
  static engine::Vector3 ScreenToLocalPosition(engine::Camera* camera, engine::Vector3 screenPoint,
                                               engine::Transform* transform);
  // The world point (p1, p2, p3) as the source camera shows it, taken back into the world through
  // the target camera at the same screen point and depth: its x and y into buffer entries 0 and
  // 1, p4 into entry 2. Returns the buffer.
  static std::array<float, 3>& CameraPositionSwitch(engine::Camera* source, engine::Camera* target, float p1,
                                                    float p2, float p3, float p4);
  // The camera's ray through the screen point of the world point (point[0..2], moved by (a, b, c)
  // drawn from [-spread, spread] when spread is not 0), at most 10000 long, against the colliders
  // of the default layers. A hit writes its point into the buffer and returns the object hit; a
  // miss returns null and leaves the buffer as it was.
  static engine::GameObject* TryHitRay(engine::Camera* camera, const std::vector<float>& point, float spread);

  // --- random numbers, switches, device ---
  static bool RandomBool(float rate);
  static float RandomFloat(float min, float max);
  // A whole number in [min, max), as a float.
  static float RandomInt(std::int32_t min, std::int32_t max);
  // Logs "Quit Game" and asks the application to end.
  static void QuitGame();
  static void SupportEmoji(engine::UILabel* label);
  // --- world maps ---
  // The scripts choose the current world map through these; each only asks the world map to make
  // its map current (loading it on first use). The world map installs the selector; until then,
  // and when the map cannot be loaded, the call throws.
  enum class BigMap { Default, Wild, Expe };
  using MapSelector = std::function<void(BigMap map, std::int32_t size)>;
  static void SetMapSelector(MapSelector selector);
  static void SetBigMap_Default();
  static void SetBigMap_Wild(std::int32_t size);
  static void SetBigMap_Expe(std::int32_t size);
  // The world stage (water look and stage textures) goes to the terrain resources of the shown
  // map, which the world map installs the same way; without them the calls throw.
  struct StageSwitcher {
    std::function<void(std::int32_t stage)> switchWorldStage;
    std::function<void()> switchStageMaterial;
  };
  static void SetStageSwitcher(StageSwitcher switcher);
  static void SwitchWorldStage(std::int32_t stage);
  static void SwitchStageMaterial();

  static void SetArabic(bool on);
  static void SetArabic2(engine::UILabel* label, bool on);
  static void ActivePhysicsAutoSimulation(bool on);
  static void Vibrate();

  // --- cameras, lights and renderers ---
  // Blend factors are clamped to 0..1. Positions blend as directions about the world origin
  // (Vector3::Slerp), rotations spherically, the rest straight. A missing object throws
  // std::invalid_argument, except where a function says it does nothing.
  static void MixCameraBetween(engine::Camera* a, engine::Camera* b, engine::Camera* result, float process);
  static void SetCameraByCamera(engine::Camera* a, engine::Camera* result);
  static void MixLightBetween(engine::Light* a, engine::Light* b, engine::Light* result, float process);
  // The camera takes the virtual camera's world placement and its state's field of view.
  static void SetCameraByVirtualCam(engine::VirtualCameraBase* virtualCamera, engine::Camera* camera);
  static void UpdateCameraByMixState(engine::VirtualCameraBase* c1, engine::VirtualCameraBase* c2,
                                     engine::Camera* camera, float process);
  // Hands the virtual camera the default state with the camera's lens and world placement.
  static void UpdateStateFromCamera(engine::VirtualCamera* virtualCamera, engine::Camera* camera);
  // Same, with the virtual camera's own lens and its own transform's world placement.
  static void UpdateStateFromSelf(engine::VirtualCamera* virtualCamera);
  // The line renderer on the object, if it has one; without one these do nothing.
  static void SetSimpleLineRenderer(engine::GameObject* object, engine::Vector3 start, engine::Vector3 end,
                                    float width);
  static void SetLineRendererWidth(engine::GameObject* object, float startWidth, float endWidth);
  static void SetLineRendererXYZ(engine::GameObject* object, float x, float y, float z, int index);
  // Every active particle system on the object and below it.
  static void SetParticleColor(engine::GameObject* object, engine::Color color);
  // Through one shared property block: the renderer's materials are never copied.
  static void SetPropBlockFloat(engine::Renderer* renderer, const std::string& property, float value);
  static void SetPropBlockColor(engine::Renderer* renderer, const std::string& property, float r, float g,
                                float b);
  // Switches the first skinned mesh renderer on or below the object between its plain and its
  // dissolving shader (red or blue), on its own material instance. Throws std::invalid_argument
  // when there is none.
  static void ActiveMeshDissolve(engine::GameObject* object, bool active, bool isRed);

  // --- files and hashing ---
  // Paths come from downloaded scripts: one that resolves outside the persistent data folder
  // (after "..", symbolic links) is refused, with std::invalid_argument, or false where the
  // function answers a bool. A relative path is taken below the persistent data folder.
  // Creates the folder and its missing parents; returns the resolved folder path.
  static std::string DirectoryCreate(const std::string& path);
  static bool DirectoryExists(const std::string& path);
  // Writes the texture as JPEG, replacing the file; false (and an engine error line) when the
  // write fails. A texture that cannot be encoded throws std::invalid_argument.
  static bool WriteBytesToFile(const std::string& path, engine::Texture2D* texture);
  // Appends the UTF-8 text, creating the file. Throws std::runtime_error when that fails.
  static void AppendFile(const std::string& path, std::string_view text);
  // Creates the file or empties it. Throws std::runtime_error when that fails.
  static void ClearFile(const std::string& path);
  // SHA-256 of the text's bytes, 64 lower-case hexadecimal digits.
  static std::string GetSHA256Hash(std::string_view text);
  // Copies the built-in text "config" to <persistent data>/lz4_spinenew/config once; never throws.
  static void LoadConfig();

  // --- device queries (Android side; a failed call throws engine::services::ServiceError) ---
  // "" when the answer is null or empty.
  static std::string GetCPU();
  static std::int32_t GetMaxCpuFreq();
  static std::int32_t GetAndroidDeviceLevel();
};
