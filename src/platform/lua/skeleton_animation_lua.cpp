/*
 * Exposes skeleton data, the renderer and the animation player to scripts. A script builds a data
 * asset from a record, assigns it to a renderer and then plays animations by track number and
 * name. The bound functions turn stack slots into native arguments, with the object in slot 1 and
 * script arguments from slot 2, and return the number of results pushed. Where the native side
 * signals absence with an empty optional or an empty name, scripts get nil.
 */
#include "platform/lua/skeleton_animation_lua.h"

#include <lua.hpp>
#include <stdexcept>

#include "platform/lua/engine_object.h"
#include "platform/lua/field_access.h"
#include "platform/media/skeleton_animation.h"

namespace engine::lua {

namespace {

// SkeletonDataAsset(name, record): a script error for a record that describes no skeleton.
int NewDataAsset(CallContext& c) {
  auto asset = SkeletonDataAsset::FromJson(c.String(1), c.String(2));
  if (!asset) throw std::invalid_argument("not a skeleton record");
  // Hands over the reference held here, so from now on the pushed object is what keeps the new
  // asset alive until something else shares it.
  PushOwnedEngineObject(c.state(), std::move(asset));
  return 1;
}
// Tests whether a length was found, not its value, so an animation of length 0 still gives true.
int HasAnimation(CallContext& c) {
  return c.Push(c.Self<SkeletonDataAsset>().FindAnimation(c.String(2)).has_value());
}
// The length of an animation, nil for one the skeleton does not have.
int AnimationLength(CallContext& c) {
  auto length = c.Self<SkeletonDataAsset>().FindAnimation(c.String(2));
  // Keeps a real length of 0 apart from a missing animation, which a plain number could not do.
  return length ? c.Push(*length) : c.Push(LuaValue{});
}
int AnimationNames(CallContext& c) {
  lua_State* L = c.state();
  lua_newtable(L);
  int i = 0;
  for (const auto& entry : c.Self<SkeletonDataAsset>().animations) {
    lua_pushlstring(L, entry.first.data(), entry.first.size());
    // The pre-increment makes the array start at 1, as Lua expects, and lua_rawseti pops the name
    // so the table is on top again. Without animations the script gets an empty table, not nil.
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

int DataAsset(CallContext& c) {
  PushEngineObject(c.state(), c.Self<SkeletonRenderer>().skeletonDataAsset.get());
  return 1;
}
int SetDataAsset(CallContext& c) {
  SkeletonDataAsset* asset = c.IsNil(2) ? nullptr : c.Object<SkeletonDataAsset>(2);
  // Recovers the asset's existing shared pointer from the raw one; wrapping the raw pointer anew
  // would create a second owner and a double delete. The cast is needed because shared_from_this
  // yields a pointer to a base type. Nil clears the field. Only the field changes here: Initialize
  // is not called.
  c.Self<SkeletonRenderer>().skeletonDataAsset =
      asset ? std::static_pointer_cast<SkeletonDataAsset>(asset->shared_from_this()) : nullptr;
  return 0;
}
int Valid(CallContext& c) { return c.Push(c.Self<SkeletonRenderer>().valid()); }
int SkinName(CallContext& c) { return c.Push(c.Self<SkeletonRenderer>().skinName()); }
int Initialize(CallContext& c) {
  // Without an argument the flag is false, so Initialize() equals Initialize(false).
  c.Self<SkeletonRenderer>().Initialize(c.ArgCount() >= 2 && c.Bool(2));
  return 0;
}
int SetSkin(CallContext& c) { return c.Push(c.Self<SkeletonRenderer>().SetSkin(c.String(2))); }

// A helper for the functions below, not a bound function: its return value is the track number
// from slot 2, not a count of results.
int Track(CallContext& c) { return static_cast<int>(c.Integer(2)); }
int AnimationName(CallContext& c) { return c.Push(c.Self<SkeletonAnimation>().AnimationName()); }
int SetAnimationName(CallContext& c) {
  // Nil from the script becomes an empty name for the native setter.
  c.Self<SkeletonAnimation>().set_AnimationName(c.IsNil(2) ? std::string() : c.String(2));
  return 0;
}
int SetAnimation(CallContext& c) {
  // Script arguments are track, name and loop, in slots 2, 3 and 4. AddAnimation uses the same
  // layout.
  return c.Push(c.Self<SkeletonAnimation>().SetAnimation(Track(c), c.String(3), c.Bool(4)));
}
int AddAnimation(CallContext& c) {
  // A delay left out counts as 0.
  const float delay = c.ArgCount() >= 5 ? static_cast<float>(c.Number(5)) : 0;
  return c.Push(c.Self<SkeletonAnimation>().AddAnimation(Track(c), c.String(3), c.Bool(4), delay));
}
int ClearTrack(CallContext& c) {
  c.Self<SkeletonAnimation>().ClearTrack(Track(c));
  return 0;
}
int ClearTracks(CallContext& c) {
  c.Self<SkeletonAnimation>().ClearTracks();
  return 0;
}
int GetCurrentAnimation(CallContext& c) {
  std::string name = c.Self<SkeletonAnimation>().GetCurrentAnimation(Track(c));
  // An empty string is true in Lua, so a track without an animation gives nil and a script can
  // simply test the result.
  return name.empty() ? c.Push(LuaValue{}) : c.Push(name);
}
int GetTrackTime(CallContext& c) { return c.Push(c.Self<SkeletonAnimation>().GetTrackTime(Track(c))); }
int IsComplete(CallContext& c) { return c.Push(c.Self<SkeletonAnimation>().IsComplete(Track(c))); }

}  // namespace

void RegisterSkeletonDataAsset(ClassRegistry& r) {
  EngineClass<SkeletonDataAsset>(r, "Skeleton2D.SkeletonDataAsset")
      .Base<engine::Object>()
      .Constructor(&NewDataAsset)
      .Property("defaultMix", &Get<&SkeletonDataAsset::defaultMix>, &Set<&SkeletonDataAsset::defaultMix>)
      .Method("HasAnimation", &HasAnimation)
      .Method("GetAnimationLength", &AnimationLength)
      .Method("GetAnimationNames", &AnimationNames);
}

// valid and skinName have getters only; scripts use Initialize and SetSkin instead of assigning to
// them.
void RegisterSkeletonRenderer(ClassRegistry& r) {
  EngineClass<SkeletonRenderer>(r, "Skeleton2D.SkeletonRenderer")
      .Base<MonoBehaviour>()
      .Property("skeletonDataAsset", &DataAsset, &SetDataAsset)
      .Property("initialSkinName", &Get<&SkeletonRenderer::initialSkinName>,
                &Set<&SkeletonRenderer::initialSkinName>)
      .Property("valid", &Valid)
      .Property("skinName", &SkinName)
      .Method("Initialize", &Initialize)
      .Method("SetSkin", &SetSkin);
}

// Names SkeletonRenderer as its base, so the asset, skin and Initialize members are not repeated
// here. AnimationName goes through functions so that the native setter runs, while loop and
// timeScale access their fields directly.
void RegisterSkeletonAnimation(ClassRegistry& r) {
  EngineClass<SkeletonAnimation>(r, "Skeleton2D.SkeletonAnimation")
      .Base<SkeletonRenderer>()
      .Property("AnimationName", &AnimationName, &SetAnimationName)
      .Property("loop", &Get<&SkeletonAnimation::loop>, &Set<&SkeletonAnimation::loop>)
      .Property("timeScale", &Get<&SkeletonAnimation::timeScale>, &Set<&SkeletonAnimation::timeScale>)
      .Method("SetAnimation", &SetAnimation)
      .Method("AddAnimation", &AddAnimation)
      .Method("ClearTrack", &ClearTrack)
      .Method("ClearTracks", &ClearTracks)
      .Method("GetCurrentAnimation", &GetCurrentAnimation)
      .Method("GetTrackTime", &GetTrackTime)
      .Method("IsComplete", &IsComplete);
}

}  // namespace engine::lua
