/*
 * Exposes the remote settings to scripts as one static class. Each look-up reads the key from
 * argument 1 and the default from argument 2, calls the C++ method of the same name and pushes its
 * answer; the wrappers keep no state.
 */
#include "network/remote_config_helper_lua.h"

#include "network/remote_config_helper.h"

namespace {

using engine::lua::CallContext;

int Init(CallContext&) {
  RemoteConfigHelper::Init();
  // No results for the script, so it learns progress from Inited.
  return 0;
}
int Inited(CallContext& c) { return c.Push(RemoteConfigHelper::Inited()); }
int GetBoolValue(CallContext& c) { return c.Push(RemoteConfigHelper::GetBoolValue(c.String(1), c.Bool(2))); }
int GetDoubleValue(CallContext& c) {
  return c.Push(RemoteConfigHelper::GetDoubleValue(c.String(1), c.Number(2)));
}
int GetLongValue(CallContext& c) {
  return c.Push(RemoteConfigHelper::GetLongValue(c.String(1), c.Integer(2)));
}
int GetStringValule(CallContext& c) {
  // A nil default becomes an empty string, so scripts may leave it out.
  return c.Push(RemoteConfigHelper::GetStringValule(c.String(1), c.IsNil(2) ? std::string() : c.String(2)));
}

}  // namespace

void RegisterRemoteConfigHelper(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("RemoteConfigHelper")
      .Method("Init", &Init)
      .StaticProperty("Inited", &Inited)
      .Method("GetBoolValue", &GetBoolValue)
      .Method("GetDoubleValue", &GetDoubleValue)
      .Method("GetLongValue", &GetLongValue)
      .Method("GetStringValule", &GetStringValule);
}
