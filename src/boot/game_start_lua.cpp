/*
 * Makes the sign-on component callable from scripts. Each small function reads its arguments from
 * the call context, forwards them to GameStart and returns how many results the script receives.
 * RegisterGameStart binds these functions to their script names.
 */
#include "boot/game_start_lua.h"

#include "boot/game_start.h"
#include "core/callbacks_lua.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

// The script function at `index` as a text callback; none for nil.
GameStart::StringCallback TextCallback(const CallContext& c, int index) {
  // Nil is tested before the argument is read as a function, and gives an empty callback.
  if (c.IsNil(index)) return nullptr;
  auto callback = TorvikHot::ScriptCallback<std::string>(c.Function(index));
  return [callback](const std::string& text) { callback.Invoke(text); };
}

int CaptureError(CallContext& c) {
  GameStart::CaptureError(TextCallback(c, 1));
  return 0;
}

int ChangeAccount(CallContext& c) {
  // A static function has its first argument at index 1.
  GameStart::ChangeAccount(c.String(1), c.Integer(2));
  return 0;
}

int MainGOName(CallContext& c) { return c.Push(std::string(GameStart::MainGOName)); }

int GATrackerName(CallContext& c) { return c.Push(std::string(GameStart::GATrackerName)); }

int RestartGame(CallContext& c) {
  c.Self<GameStart>().RestartGame();
  return 0;
}

int SSOMergeQueryUser(CallContext& c) {
  // Called with ':', the component itself takes index 1, so the arguments start at 2 and the
  // callback is the last one, at 6.
  c.Self<GameStart>().SSOMergeQueryUser(c.String(2), c.String(3), c.String(4), c.String(5),
                                        TextCallback(c, 6));
  return 0;
}

int SSOMergeQuerySMS(CallContext& c) {
  c.Self<GameStart>().SSOMergeQuerySMS(c.String(2), c.String(3), TextCallback(c, 4));
  return 0;
}

}  // namespace

void RegisterGameStart(engine::lua::ClassRegistry& registry) {
  // Static and component functions are both registered with Method; only the indexes they read,
  // and the use of Self, tell them apart.
  engine::lua::EngineClass<GameStart>(registry, "GameStart")
      .Base<engine::MonoBehaviour>()
      .Method("CaptureError", &CaptureError)
      .Method("ChangeAccount", &ChangeAccount)
      .StaticProperty("MainGOName", &MainGOName)
      .StaticProperty("GATrackerName", &GATrackerName)
      .Method("RestartGame", &RestartGame)
      .Method("SSOMergeQueryUser", &SSOMergeQueryUser)
      .Method("SSOMergeQuerySMS", &SSOMergeQuerySMS);
}
