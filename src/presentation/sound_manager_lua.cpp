/*
 * Exposes the sound player to the scripts through one small function per call, with the table at
 * the end binding each to its script name. In a ':' call the component sits at index 1, where Self
 * picks it up, so the script's own arguments start at index 2. Each function returns the number of
 * results it leaves for the script. No playing rule lives here; the switches, cache and queues
 * stay in SoundManager.
 */
#include "presentation/sound_manager_lua.h"

#include "platform/lua/engine_object.h"
#include "presentation/sound_manager.h"

namespace {

using engine::lua::CallContext;

// The pointer is read anew on each access, so a script sees the latest player made rather than the
// first.
int Instance(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), SoundManager::Instance);
  return 1;
}

// Reports no source back to the script; one that needs the source asks GetSound afterwards.
int Play(CallContext& c) {
  c.Self<SoundManager>().Play(c.String(2), c.Bool(3), static_cast<float>(c.Number(4)), c.Bool(5));
  return 0;
}

int Warm(CallContext& c) {
  c.Self<SoundManager>().Warm(c.String(2));
  return 0;
}

int Stop(CallContext& c) {
  // The other calls that take a name hand index 2 straight to String, without this nil test.
  if (!c.IsNil(2)) c.Self<SoundManager>().Stop(c.String(2));  // a nil name does nothing
  return 0;
}

// The result count is 1 even when nothing plays, since the null pointer is pushed too.
int GetSound(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<SoundManager>().GetSound(c.String(2)));
  return 1;
}

int Clear(CallContext& c) {
  c.Self<SoundManager>().Clear();
  return 0;
}

int ClearLoopsAndStopped(CallContext& c) {
  c.Self<SoundManager>().ClearLoopsAndStopped();
  return 0;
}

int PlayBkMusic(CallContext& c) {
  c.Self<SoundManager>().PlayBkMusic(c.String(2), static_cast<float>(c.Number(3)));
  return 0;
}

int PlayBkMusic2(CallContext& c) {
  c.Self<SoundManager>().PlayBkMusic2(c.String(2), c.String(3), static_cast<float>(c.Number(4)), c.Bool(5));
  return 0;
}

int StopBkMusic(CallContext& c) {
  c.Self<SoundManager>().StopBkMusic();
  return 0;
}

int BkVolumn(CallContext& c) { return c.Push(static_cast<double>(c.Self<SoundManager>().BkVolumn)); }
// Setters find the new value at index 2. This one only stores the field, with no further step here
// for music already playing.
int SetBkVolumn(CallContext& c) {
  c.Self<SoundManager>().BkVolumn = static_cast<float>(c.Number(2));
  return 0;
}
int SoundEnable(CallContext& c) { return c.Push(c.Self<SoundManager>().SoundEnable()); }
// Goes through the method instead of writing the field, because switching off must also clear
// loops and finished sounds.
int SetSoundEnable(CallContext& c) {
  c.Self<SoundManager>().SetSoundEnable(c.Bool(2));
  return 0;
}
int MusicEnable(CallContext& c) { return c.Push(c.Self<SoundManager>().MusicEnable()); }
int SetMusicEnable(CallContext& c) {
  c.Self<SoundManager>().SetMusicEnable(c.Bool(2));
  return 0;
}

}  // namespace

// The strings are the names scripts use, so renaming one breaks its callers even though the C++
// still builds.
void RegisterSoundManager(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<SoundManager>(registry, "SoundManager")
      .Base<engine::MonoBehaviour>()
      .StaticProperty("Instance", &Instance)
      .Method("Play", &Play)
      .Method("Warm", &Warm)
      .Method("Stop", &Stop)
      .Method("GetSound", &GetSound)
      .Method("Clear", &Clear)
      .Method("ClearLoopsAndStopped", &ClearLoopsAndStopped)
      .Method("PlayBkMusic", &PlayBkMusic)
      .Method("PlayBkMusic2", &PlayBkMusic2)
      .Method("StopBkMusic", &StopBkMusic)
      .Property("BkVolumn", &BkVolumn, &SetBkVolumn)
      .Property("SoundEnable", &SoundEnable, &SetSoundEnable)
      .Property("MusicEnable", &MusicEnable, &SetMusicEnable);
}
