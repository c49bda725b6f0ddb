/*
 * Exposes the frame player and its manager to Lua. Each binding reads its arguments from the call
 * context, forwards to the C++ object and returns how many results it left on the Lua stack. Bad
 * arguments are reported by throwing, and the property setters check the whole value before they
 * assign, so a refused value leaves the player unchanged. The two functions at the end attach the
 * bindings to the class registry under their script names.
 */
#include "movement/mesh_frame_player_lua.h"

#include <lua.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/callbacks_lua.h"
#include "core/truncate_to_int.h"
#include "movement/mesh_frame_player.h"
#include "movement/mesh_frame_player_manager.h"
#include "platform/lua/engine_object.h"
#include "platform/render/material.h"

namespace {

using engine::lua::CallContext;

// The player is the call's self, so a method's own arguments start at index 2.
MeshFramePlayer& Self(CallContext& c) { return c.Self<MeshFramePlayer>(); }

int Play(CallContext& c) {
  // A missing or nil third argument means false; both are tested first so that Bool reads only a
  // value that was given.
  Self(c).Play(c.String(2), c.ArgCount() >= 3 && !c.IsNil(3) && c.Bool(3));
  return 0;
}
int SetLoop(CallContext& c) {
  Self(c).SetLoop(c.Bool(2));
  return 0;
}
int SetSpeed(CallContext& c) {
  Self(c).SetSpeed(static_cast<float>(c.Number(2)));
  return 0;
}
int GetSpeed(CallContext& c) { return c.Push(Self(c).GetSpeed()); }
int Stop(CallContext& c) {
  Self(c).Stop();
  return 0;
}
int Pause(CallContext& c) {
  Self(c).Pause();
  return 0;
}
int Resume(CallContext& c) {
  Self(c).Resume();
  return 0;
}
// The index counts from 0, unlike the script array from _mats: its entry 1 is SetMatIndex(0).
// Fractions are cut off before the range check.
int SetMatIndex(CallContext& c) {
  Self(c).SetMatIndex(TorvikHot::TruncateToInt32(c.Number(2)));
  return 0;
}
int SetActive(CallContext& c) {
  Self(c).SetActive(c.Bool(2));
  return 0;
}
int RegisterCallback(CallContext& c) {
  Self(c).RegisterCallback(c.String(2), static_cast<float>(c.Number(3)),
                           TorvikHot::ScriptCallback<>(c.Function(4)));
  return 0;
}
int UnRegisterCallback(CallContext& c) {
  Self(c).UnRegisterCallback(c.String(2), TorvikHot::ScriptCallback<>(c.Function(3)));
  return 0;
}

// The materials SetMatIndex chooses from, as a script array; a script replaces the whole list.
int Mats(CallContext& c) {
  // The script gets a new table on each read, so editing it changes nothing in the player until it
  // is assigned back to _mats.
  const auto& mats = Self(c)._mats;
  lua_State* L = c.state();
  // Two slots: the table and the entry being stored.
  if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the materials");
  lua_createtable(L, static_cast<int>(mats.size()), 0);
  for (std::size_t i = 0; i < mats.size(); ++i) {
    engine::lua::PushEngineObject(L, mats[i].get());
    // Stores the entry in the table beneath it and pops it, so the table is on top again for the
    // next round.
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}
int SetMats(CallContext& c) {
  MeshFramePlayer& self = Self(c);
  lua_State* L = c.state();
  // Filled apart from the player, so a bad entry midway keeps the old list. Nil leaves this empty,
  // and SetMatIndex then throws for every index.
  std::vector<std::shared_ptr<engine::Material>> mats;
  if (!c.IsNil(2)) {
    if (!lua_istable(L, 2)) throw std::invalid_argument("bad argument #2 to '_mats' (table expected)");
    if (!lua_checkstack(L, 2)) throw std::runtime_error("no stack room for the materials");
    const auto count = static_cast<int>(lua_objlen(L, 2));
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, 2, i);
      // The entry just pushed is addressed by its absolute index. It is popped before the check,
      // so the stack is level whether or not this throws.
      auto* material = dynamic_cast<engine::Material*>(engine::lua::ToEngineObject(c.Value(lua_gettop(L))));
      lua_pop(L, 1);
      if (material == nullptr)
        throw std::invalid_argument("bad argument #2 to '_mats' (entry " + std::to_string(i) +
                                    " is not a Material)");
      // Joins the existing ownership; a new shared_ptr made from the raw pointer would delete the
      // material a second time.
      mats.push_back(std::static_pointer_cast<engine::Material>(material->shared_from_this()));
    }
  }
  self._mats = std::move(mats);
  return 0;
}

// The model asset, as the scripts' plain engine object; nil clears it. A model set while the
// player is unregistered takes effect when the player is enabled or SetActive(true) again.
int ModelData(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Self(c)._modelData.get());
  return 1;
}
// Only the model pointer changes: an animation already playing holds its own data and runs on
// until the next Play.
int SetModelData(CallContext& c) {
  MeshFramePlayer& self = Self(c);
  if (c.IsNullObject(2)) {
    self._modelData = nullptr;
    return 0;
  }
  // An engine object of another type casts to null and is refused before the old model is touched.
  auto* model = dynamic_cast<MeshAnimationFrameResource*>(engine::lua::ToEngineObject(c.Value(2)));
  if (model == nullptr)
    throw std::invalid_argument("bad argument #2 to '_modelData' (a mesh animation model expected)");
  self._modelData = std::static_pointer_cast<MeshAnimationFrameResource>(model->shared_from_this());
  return 0;
}

int LimitFrameRate(CallContext& c) { return c.Push(MeshFramePlayerManager::LimitFrameRate()); }
int SetLimitFrameRate(CallContext& c) {
  // The value is taken from the last argument, however many come before it.
  MeshFramePlayerManager::SetLimitFrameRate(c.Bool(c.ArgCount()));
  return 0;
}
int FrameRate(CallContext& c) { return c.Push(MeshFramePlayerManager::FrameRate()); }
int SetFrameRate(CallContext& c) {
  // Truncated before SetFrameRate checks for 1 to 59: 59.9 is accepted as 59, while 0.5 becomes 0
  // and is skipped with a log line.
  MeshFramePlayerManager::SetFrameRate(TorvikHot::TruncateToInt32(c.Number(c.ArgCount())));
  return 0;
}

}  // namespace

// The quoted names are what scripts call, so changing one breaks them; the C++ functions can be
// renamed freely.
void RegisterMeshFramePlayer(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<MeshFramePlayer>(registry, "MeshFramePlayer")
      .Base<engine::MonoBehaviour>()
      .Method("Play", &Play)
      .Method("SetLoop", &SetLoop)
      .Method("SetSpeed", &SetSpeed)
      .Method("GetSpeed", &GetSpeed)
      .Method("Stop", &Stop)
      .Method("Pause", &Pause)
      .Method("Resume", &Resume)
      .Method("SetMatIndex", &SetMatIndex)
      .Method("SetActive", &SetActive)
      .Method("RegisterCallback", &RegisterCallback)
      .Method("UnRegisterCallback", &UnRegisterCallback)
      .Property("_mats", &Mats, &SetMats)
      .Property("_modelData", &ModelData, &SetModelData);
}

// Both properties are static: they are set on the class and need no manager instance.
void RegisterMeshFramePlayerManager(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<MeshFramePlayerManager>(registry, "MeshFramePlayerManager")
      .Base<engine::MonoBehaviour>()
      .StaticProperty("LimitFrameRate", &LimitFrameRate, &SetLimitFrameRate)
      .StaticProperty("FrameRate", &FrameRate, &SetFrameRate);
}
