/*
 * Exposes Tracker to the scripts as a class of static functions. Each adapter converts its
 * arguments, calls the Tracker function of the same name and returns 0, as events give nothing
 * back; IOSOver14 is the one that pushes a value. Conversion happens before the Tracker call, so a
 * bad table throws with no event sent. Entry points of absent services share one stub.
 */
#include "network/tracker_lua.h"

#include <lua.hpp>
#include <map>
#include <stdexcept>

#include "network/tracker.h"

namespace {

using engine::lua::CallContext;

// Gives an owning copy. Callers keep it in a local, because the string_view they pass on points
// into it.
std::optional<std::string> OptionalText(const CallContext& c, int index) {
  if (c.IsNil(index)) return std::nullopt;
  return c.String(index);
}

// The table at `index` as a text map; throws for a key or value that is not text.
std::map<std::string, std::string> TextMap(const CallContext& c, int index) {
  // The walk pushes onto the stack, so index must be an absolute position; a negative one would
  // point elsewhere after the first push.
  lua_State* L = c.state();
  if (!lua_istable(L, index))
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (table expected)");
  std::map<std::string, std::string> out;
  // A nil key tells lua_next to start at the first entry. Each later round pops the previous key
  // and pushes the next key and value.
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    // lua_tolstring would turn a number key into text in place and break the walk: copy first.
    lua_pushvalue(L, -2);
    // The stack now holds the key copy at -1, the value at -2 and the original key at -3. Keys
    // must be real strings, while lua_isstring also accepts numbers as values: {amount = 5} gives
    // "5", {[1] = "x"} is refused.
    if (lua_type(L, -1) != LUA_TSTRING || !lua_isstring(L, -2)) {
      // Removes the key copy, the value and the original key, so the stack is as it was before the
      // walk when the exception leaves.
      lua_pop(L, 3);
      throw std::runtime_error("bad argument #" + std::to_string(index) + " (table of texts expected)");
    }
    std::size_t keySize = 0, valueSize = 0;
    const char* key = lua_tolstring(L, -1, &keySize);
    // A number value is converted in its stack slot only; the table keeps its number.
    const char* value = lua_tolstring(L, -2, &valueSize);
    // Copied by size, so embedded zero bytes survive, and before the pop, since Lua guarantees the
    // pointers only while the values are on the stack.
    out[std::string(key, keySize)].assign(value, valueSize);
    // Leaves the original key on top, where lua_next expects it.
    lua_pop(L, 2);
  }
  return out;
}

int SetUserID(CallContext& c) {
  Tracker::SetUserID(c.String(1));
  return 0;
}

int PostAppsFlyerData(CallContext& c) {
  Tracker::PostAppsFlyerData(c.String(1), c.String(2));
  return 0;
}

int PostAppsFlyerData2(CallContext& c) {
  // Must outlive the call below, which receives only a view of this text.
  std::optional<std::string> messages = OptionalText(c, 2);
  Tracker::PostAppsFlyerData2(c.String(1),
                              messages ? std::optional<std::string_view>(*messages) : std::nullopt);
  return 0;
}

int PostAppsFlyerData3(CallContext& c) {
  Tracker::PostAppsFlyerData3(c.String(1), TextMap(c, 2));
  return 0;
}

int PostAppsFlyerDataTime(CallContext& c) {
  // A nil or given text is held here for the whole call, as the view passed on does not own it.
  std::optional<std::string> extData = OptionalText(c, 2);
  Tracker::PostAppsFlyerDataTime(c.String(1),
                                 extData ? std::optional<std::string_view>(*extData) : std::nullopt);
  return 0;
}

int PostAppsFlyerRecharge(CallContext& c) {
  Tracker::PostAppsFlyerRecharge(c.String(1), c.String(2), c.String(3));
  return 0;
}

int PostAdwroksEventConversion(CallContext& c) {
  Tracker::PostAdwroksEventConversion(c.String(1), c.String(2), c.String(3), static_cast<int>(c.Integer(4)));
  return 0;
}

int PostAdworkdsRemarketConversion(CallContext& c) {
  Tracker::PostAdworkdsRemarketConversion(c.String(1), c.String(2));
  return 0;
}

// The services this platform lacks: callable, and nothing happens.
int Nothing(CallContext&) { return 0; }

int IOSOver14(CallContext& c) { return c.Push(Tracker::IOSOver14()); }

}  // namespace

void RegisterTracker(engine::lua::ClassRegistry& registry) {
  auto tracker = registry.StaticClass("Tracker");
  tracker.Method("SetUserID", &SetUserID)
      .Method("PostAppsFlyerData", &PostAppsFlyerData)
      .Method("PostAppsFlyerData2", &PostAppsFlyerData2)
      .Method("PostAppsFlyerData3", &PostAppsFlyerData3)
      .Method("PostAppsFlyerDataTime", &PostAppsFlyerDataTime)
      .Method("PostAppsFlyerRecharge", &PostAppsFlyerRecharge)
      .Method("PostAdwroksEventConversion", &PostAdwroksEventConversion)
      .Method("PostAdworkdsRemarketConversion", &PostAdworkdsRemarketConversion)
      .StaticProperty("IOSOver14", &IOSOver14);
  // These names have empty counterparts in Tracker, but the stub does not call them. It reads no
  // arguments, so a script may pass whatever the real service would take.
  for (const char* name : {"TalkingDataRegister",
                           "TalkingDataLogin",
                           "TalkingDataPay",
                           "TalkingDataCustEvent",
                           "PostTrackingIOEvent",
                           "PostTrackingIORegister",
                           "PostTrackingIOLogin",
                           "PostTrackingIOPurchase",
                           "TeagentRegister",
                           "SetTeagentUserUniqueID",
                           "SetTeagentPurchase",
                           "PostSkaConversionValue",
                           "PostRegisterAppForAdNetworkAttribution",
                           "PopATTRequest",
                           "Kuaishou_CastleLevelUp",
                           "Kuaishou_VipLevelUp",
                           "Kuaishou_Pay",
                           "BaiduAction_LogAction",
                           "BaiduAction_SetPrivacyStatus",
                           "BaiduAction_SetEnableDebug",
                           "BaiduAction_SetActivateInterval",
                           "TencentGDT_LogAction",
                           "TencentGDT_SetEnableDebug"})
    tracker.Method(name, &Nothing);
}
