/*
 * Binds the video player component to Lua. Each free function finds its component through Self,
 * reads any further arguments from slot 2 on, calls the matching C++ method and returns the number
 * of results it leaves for the script. The registration function at the end ties these functions
 * to script names and must run before a script can use them.
 */
#include "core/custom_video_player_lua.h"

#include "core/custom_video_player.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

CustomVideoPlayer& Self(CallContext& c) { return c.Self<CustomVideoPlayer>(); }

// A nil third argument means no looping. IsNil is tested first, so Bool is not asked to read a
// nil.
int Play(CallContext& c) { return c.Push(Self(c).Play(c.String(2), !c.IsNil(3) && c.Bool(3))); }
int Stop(CallContext& c) {
  Self(c).Stop();
  return 0;
}
int IsPrepared(CallContext& c) { return c.Push(Self(c).IsPrepared()); }
int IsPlaying(CallContext& c) { return c.Push(Self(c).IsPlaying()); }
int Loop(CallContext& c) { return c.Push(Self(c).Loop()); }
int SetLoop(CallContext& c) {
  Self(c).SetLoop(c.Bool(2));
  return 0;
}
int CurrentSource(CallContext& c) { return c.Push(Self(c).CurrentSource()); }
int VideoStarted(CallContext& c) { return c.Push(Self(c).VideoStarted()); }
// Starts as NO_CLIP, the largest unsigned 64-bit value and not 0, so a script must not take that
// value for a real length.
int TotalFrame(CallContext& c) { return c.Push(Self(c).TotalFrame()); }
int CurrentFrame(CallContext& c) { return c.Push(Self(c).CurrentFrame()); }

}  // namespace

void RegisterCustomVideoPlayer(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<CustomVideoPlayer>(registry, "CustomVideoPlayer")
      .Base<engine::MonoBehaviour>()
      .Method("Play", &Play)
      .Method("Stop", &Stop)
      .Property("IsPrepared", &IsPrepared)
      .Property("IsPlaying", &IsPlaying)
      .Property("Loop", &Loop, &SetLoop)
      .Property("CurrentSource", &CurrentSource)
      .Property("VideoStarted", &VideoStarted)
      .Property("TotalFrame", &TotalFrame)
      .Property("CurrentFrame", &CurrentFrame);
}
