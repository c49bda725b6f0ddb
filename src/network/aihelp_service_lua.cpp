/*
 * Lets scripts drive the support service by wrapping its C++ methods in bindings that take a call
 * context. With a ':' call the object fills slot 1, so script arguments are read from slot 2 on.
 * Bindings with nothing to hand back return 0; the others return what the push gives.
 */
#include "network/aihelp_service_lua.h"

#include "network/aihelp_service.h"

namespace {

using engine::lua::CallContext;

int Instance(CallContext& c) { return c.PushObject(&AIhelpService::Instance()); }

int Initialize(CallContext& c) {
  c.Self<AIhelpService>().Initialize(c.String(2), c.String(3), c.String(4));
  return 0;
}

int UpdateUserInfo(CallContext& c) {
  c.Self<AIhelpService>().UpdateUserInfo(c.String(2), c.String(3), c.String(4), c.String(5));
  return 0;
}

int ShowFAQs(CallContext& c) {
  c.Self<AIhelpService>().ShowFAQs(c.String(2), c.String(3), c.String(4), c.String(5), c.Bool(6), c.Bool(7));
  return 0;
}

// The service's own SetSDKLanguage has an empty body, so a script call changes nothing.
int SetSDKLanguage(CallContext& c) {
  c.Self<AIhelpService>().SetSDKLanguage(c.String(2));
  return 0;
}

int CheckUnreadMessage(CallContext& c) {
  c.Self<AIhelpService>().CheckUnreadMessage();
  return 0;
}

int GetUnReadCount(CallContext& c) { return c.Push(c.Self<AIhelpService>().GetUnReadCount()); }

int GetVersion(CallContext& c) { return c.Push(c.Self<AIhelpService>().GetVersion()); }

}  // namespace

void RegisterAIhelpService(engine::lua::ClassRegistry& registry) {
  // Scripts look members up by these strings, so renaming one breaks its callers without a compile
  // error.
  registry.Class<AIhelpService>("AIhelpService")
      .StaticProperty("Instance", &Instance)
      .Method("Initialize", &Initialize)
      .Method("UpdateUserInfo", &UpdateUserInfo)
      .Method("ShowFAQs", &ShowFAQs)
      .Method("SetSDKLanguage", &SetSDKLanguage)
      .Method("CheckUnreadMessage", &CheckUnreadMessage)
      .Method("GetUnReadCount", &GetUnReadCount)
      .Method("GetVersion", &GetVersion);
}
