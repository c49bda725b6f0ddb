/*
 * Gives scripts read access to the recorded addresses, turning a missing one into an empty script
 * value.
 */
#include "network/deeplink_handler_lua.h"

#include "network/deeplink_handler.h"

namespace {

using engine::lua::CallContext;

int PushUrl(CallContext& c, const std::optional<std::string>& url) {
  return url ? c.Push(*url) : c.Push(engine::lua::LuaValue{});
}

int Count(CallContext& c) { return c.Push(DeeplinkHandler::Count()); }
// The index is passed on unchanged and counts from 0, so 0 asks for the launch address if there
// was one.
int GetUrl(CallContext& c) { return PushUrl(c, DeeplinkHandler::GetUrl(static_cast<int>(c.Integer(1)))); }
int LatestUrl(CallContext& c) { return PushUrl(c, DeeplinkHandler::LatestUrl()); }

}  // namespace

void RegisterDeeplinkHandler(engine::lua::ClassRegistry& registry) {
  registry.StaticClass("DeeplinkHandler")
      .StaticProperty("Count", &Count)
      .Method("GetUrl", &GetUrl)
      .StaticProperty("LatestUrl", &LatestUrl);
}
