#include "movement/mesh_frame_player_lua.h"

#include "core/callbacks_lua.h"
#include "core/truncate_to_int.h"
#include "movement/mesh_frame_player.h"
#include "movement/mesh_frame_player_manager.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

MeshFramePlayer& Self(CallContext& c) { return c.Self<MeshFramePlayer>(); }

int Play(CallContext& c) {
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

int LimitFrameRate(CallContext& c) { return c.Push(MeshFramePlayerManager::LimitFrameRate()); }
int SetLimitFrameRate(CallContext& c) {
  MeshFramePlayerManager::SetLimitFrameRate(c.Bool(c.ArgCount()));
  return 0;
}
int FrameRate(CallContext& c) { return c.Push(MeshFramePlayerManager::FrameRate()); }
int SetFrameRate(CallContext& c) {
  MeshFramePlayerManager::SetFrameRate(TorvikHot::TruncateToInt32(c.Number(c.ArgCount())));
  return 0;
}

}  // namespace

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
      .Method("UnRegisterCallback", &UnRegisterCallback);
}

void RegisterMeshFramePlayerManager(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<MeshFramePlayerManager>(registry, "MeshFramePlayerManager")
      .Base<engine::MonoBehaviour>()
      .StaticProperty("LimitFrameRate", &LimitFrameRate, &SetLimitFrameRate)
      .StaticProperty("FrameRate", &FrameRate, &SetFrameRate);
}
