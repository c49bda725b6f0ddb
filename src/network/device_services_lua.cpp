/*
 * Connects script calls to the device services and registers three script classes. Wrappers read
 * their arguments, call the native side and push its answer. Features this device lacks share two
 * fixed wrappers, which never reach PlatformUtilies. A loaded texture needs extra work, since its
 * ownership has to pass to the script value.
 */
#include "network/device_services_lua.h"

#include "network/device_services.h"
#include "platform/assets/asset.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

// An absent script text reads as empty, as the device side treats it.
std::string Text(const CallContext& c, int index) { return c.IsNil(index) ? std::string() : c.String(index); }

// False and Nothing ignore their arguments and answer by themselves. Changing a stub such as
// PlatformUtilies::CanBroadcast therefore does not change what scripts see; the registration below
// must change too.
int False(CallContext& c) { return c.Push(false); }
int Nothing(CallContext&) { return 0; }

// The new texture belongs to the script that asked for it: it lives as long as the script value.
int LoadImageAsTexture(CallContext& c) {
  // The exception for a path outside the persistent folder is not caught here and leaves this
  // wrapper.
  std::shared_ptr<engine::Texture2D> texture = PlatformUtilies::LoadImageAsTexture(c.String(1));
  engine::lua::LuaValue value = engine::lua::ObjectValue(c.Registry(), texture.get());
  const engine::lua::NativeObject* object = value.As<engine::lua::NativeObject>();
  // Without a native object inside the value there is nothing to own, and the script gets an empty
  // value.
  if (object == nullptr) return c.Push(engine::lua::LuaValue());
  // The value was built from a raw pointer, so a copy of its native object takes over the shared
  // pointer. Without that, the local pointer would be the last owner shown here and the texture
  // could die on return.
  engine::lua::NativeObject owned = *object;
  owned.owned = std::move(texture);
  return c.Push(engine::lua::LuaValue(std::move(owned)));
}
int LaunchImageChooser(CallContext& c) {
  PlatformUtilies::LaunchImageChooser(c.String(1), c.String(2));
  return 0;
}
int SetClipboardContent(CallContext& c) {
  // An absent text arrives as an empty one, which the native call treats as nothing to do.
  PlatformUtilies::setClipboardContent(Text(c, 1));
  return 0;
}
int ShareContent(CallContext& c) {
  PlatformUtilies::shareContent(Text(c, 1), Text(c, 2));
  return 0;
}
int StopBroadcast(CallContext&) {
  PlatformUtilies::StopBroadcast();
  return 0;
}
int NotifyReplayState(CallContext& c) {
  PlatformUtilies::NotifyReplayState(Text(c, 1));
  return 0;
}

int IsNotificationOpen(CallContext& c) { return c.Push(NotificationHelper::IsNotificationOpen()); }

int DeviceToken(CallContext& c) { return c.Push(OfflineNotifier::DeviceToken()); }
int GetuiCID(CallContext& c) { return c.Push(OfflineNotifier::GetuiCID()); }

}  // namespace

void RegisterNotificationHelper(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("NotificationHelper").Method("IsNotificationOpen", &IsNotificationOpen);
}

void RegisterOfflineNotifier(engine::lua::ClassRegistry& registry) {
  // Both properties are registered with a getter alone; SetGetuiCID is not offered to scripts
  // here.
  registry.Class<OfflineNotifier>("OfflineNotifier")
      .StaticProperty("DeviceToken", &DeviceToken)
      .StaticProperty("GetuiCID", &GetuiCID);
}

void RegisterPlatformUtilies(engine::lua::ClassRegistry& registry) {
  auto utilities = registry.StaticClass("PlatformUtilies");
  // StopRecording and StopBroadcast share one wrapper, matching the native StopRecording, which
  // just forwards to StopBroadcast.
  utilities.Method("LoadImageAsTexture", &LoadImageAsTexture)
      .Method("LaunchImageChooser", &LaunchImageChooser)
      .Method("setClipboardContent", &SetClipboardContent)
      .Method("shareContent", &ShareContent)
      .Method("StopRecording", &StopBroadcast)
      .Method("StopBroadcast", &StopBroadcast)
      .Method("NotifyReplayState", &NotifyReplayState);
  // These names answer false, so a script can ask before it tries to record or broadcast.
  for (const char* name :
       {"IsSupportRecord", "CanBroadcast", "IsBroadcasting", "GetMicphoneEnabled", "GetCameraEnabled"})
    utilities.Method(name, &False);
  // Recording, broadcasting and the partner platform are not on this device; a callback handed
  // to StartRecording or ShowBroadcastView is never called.
  for (const char* name : {"StartRecording", "ShowBroadcastView", "SetMicphoneEnabled", "SetCameraEnabled",
                           "NotifyOsmirQuit", "SubmitGameDataForOsmir", "shareToWechat"})
    utilities.Method(name, &Nothing);
}
