/*
 * Exposes the frame-sequence sprite and its row group to Lua. Each function takes its receiver
 * through Self or Group, converts the script's values to C++ types and makes one call; the two
 * Register functions list the names that scripts see. Getters push one value, and setters and
 * methods return none. Argument 1 is the receiver, so script arguments are counted from 2.
 */
#include "core/callbacks_lua.h"
#include "core/lua_list_args.h"
#include "core/truncate_to_int.h"
#include "platform/lua/engine_object.h"
#include "worldmap/sequential_sprite.h"
#include "worldmap/sequential_sprite_group.h"
#include "worldmap/sprites_lua.h"

namespace {

using engine::lua::CallContext;

SequentialSprite& Self(CallContext& c) { return c.Self<SequentialSprite>(); }

// Scripts can start a sequence from image names only; the overload that takes ready frames is used
// from C++ by the row group.
int Initiate(CallContext& c) {
  Self(c).Initiate(TorvikHot::StringListArg(c, 2));
  return 0;
}
int SetFrame(CallContext& c) {
  // Lua numbers are doubles, while frames, rows and pass counts are ints, so all of these go
  // through the same conversion.
  Self(c).SetFrame(TorvikHot::TruncateToInt32(c.Number(2)));
  return 0;
}
int Play(CallContext& c) {
  Self(c).Play();
  return 0;
}
int SetSynchronousUpdate(CallContext& c) {
  Self(c).SetSynchronousUpdate(c.Bool(2));
  return 0;
}
int RandomPlay(CallContext& c) {
  Self(c).RandomPlay();
  return 0;
}
int SetStartDelay(CallContext& c) {
  Self(c).SetStartDelay(static_cast<float>(c.Number(2)));
  return 0;
}
int Resume(CallContext& c) {
  Self(c).Resume();
  return 0;
}
// Keeps the frame, progress and pass count, so that Resume carries on from the same point.
int Pause(CallContext& c) {
  Self(c).Pause();
  return 0;
}
int Stop(CallContext& c) {
  Self(c).Stop();
  return 0;
}
int FrameDuration(CallContext& c) { return c.Push(Self(c).FrameDuration()); }
// Stored as its reciprocal: a duration of 0.1 becomes a speed of 10 frames per unit of time.
int SetFrameDuration(CallContext& c) {
  Self(c).set_FrameDuration(static_cast<float>(c.Number(2)));
  return 0;
}
int PingPong(CallContext& c) { return c.Push(Self(c).PingPong()); }
int SetPingPong(CallContext& c) {
  Self(c).set_PingPong(c.Bool(2));
  return 0;
}
int Revert(CallContext& c) { return c.Push(Self(c).Revert()); }
int SetRevert(CallContext& c) {
  Self(c).set_Revert(c.Bool(2));
  return 0;
}
int Loop(CallContext& c) { return c.Push(Self(c).Loop()); }
int SetLoop(CallContext& c) {
  // Loop and TotalCount write the same field, so the later assignment wins. After Loop = true,
  // TotalCount reads -1; after Loop = false, it reads 1.
  Self(c).set_Loop(c.Bool(2));
  return 0;
}
int TotalCount(CallContext& c) { return c.Push(Self(c).TotalCount()); }
int SetTotalCount(CallContext& c) {
  Self(c).set_TotalCount(TorvikHot::TruncateToInt32(c.Number(2)));
  return 0;
}
int IsAnimating(CallContext& c) { return c.Push(Self(c).IsAnimating()); }
int IsStoped(CallContext& c) { return c.Push(Self(c).IsStoped()); }

SequentialSpriteGroup& Group(CallContext& c) { return c.Self<SequentialSpriteGroup>(); }

int GroupSprite(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Group(c).Sprite());
  return 1;
}
int SetGroupSprite(CallContext& c) {
  // A null sprite is accepted here, since the group's Initiate and SetGroup test for one before
  // using it.
  Group(c).set_Sprite(c.Object<SequentialSprite>(2));
  return 0;
}
int GroupInitiate(CallContext& c) {
  ImageResGroup* res = c.Object<ImageResGroup>(2);
  // Initiate takes a reference, so null has to be refused before it is dereferenced. The number in
  // the message counts the receiver as argument 1.
  if (!res) throw std::invalid_argument("bad argument #2 (an ImageResGroup expected)");
  Group(c).Initiate(*res);
  return 0;
}
int SetGroup(CallContext& c) {
  Group(c).SetGroup(TorvikHot::TruncateToInt32(c.Number(2)));
  return 0;
}
int RegisterCallback(CallContext& c) {
  // Arguments are the animation name, the frame and the function. The name has to match that of
  // the image group given to Initiate, or the callbacks are not attached.
  Group(c).RegisterCallback(c.String(2), TorvikHot::TruncateToInt32(c.Number(3)),
                            TorvikHot::ScriptCallback<>(c.Function(4)));
  return 0;
}
int UnRegisterCallback(CallContext& c) {
  // A new wrapper is built from the function, so removal depends on it comparing equal to the one
  // registered. No frame is passed.
  Group(c).UnRegisterCallback(c.String(2), TorvikHot::ScriptCallback<>(c.Function(3)));
  return 0;
}

}  // namespace

// A property given one function is read-only: IsAnimating and IsStoped follow from Play, Pause,
// Resume, Stop and the passes played, and cannot be assigned.
void RegisterSequentialSprite(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<SequentialSprite>(registry, "SequentialSprite")
      .Base<MySprite>()
      .Method("Initiate", &Initiate)
      .Method("SetFrame", &SetFrame)
      .Method("Play", &Play)
      .Method("SetSynchronousUpdate", &SetSynchronousUpdate)
      .Method("RandomPlay", &RandomPlay)
      .Method("SetStartDelay", &SetStartDelay)
      .Method("Resume", &Resume)
      .Method("Pause", &Pause)
      .Method("Stop", &Stop)
      .Property("FrameDuration", &FrameDuration, &SetFrameDuration)
      .Property("PingPong", &PingPong, &SetPingPong)
      .Property("Revert", &Revert, &SetRevert)
      .Property("Loop", &Loop, &SetLoop)
      .Property("TotalCount", &TotalCount, &SetTotalCount)
      .Property("IsAnimating", &IsAnimating)
      .Property("IsStoped", &IsStoped);
}

void RegisterSequentialSpriteGroup(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<SequentialSpriteGroup>(registry, "SequentialSpriteGroup")
      .Base<engine::MonoBehaviour>()
      .Property("Sprite", &GroupSprite, &SetGroupSprite)
      .Method("Initiate", &GroupInitiate)
      .Method("SetGroup", &SetGroup)
      .Method("RegisterCallback", &RegisterCallback)
      .Method("UnRegisterCallback", &UnRegisterCallback);
}
