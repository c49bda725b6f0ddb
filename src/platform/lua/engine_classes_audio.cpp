// Audio sources for scripts: volume, loop flag, play and stop, whether it plays and where.
#include "platform/audio/audio_source.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"

namespace engine::lua {

namespace {

int Volume(CallContext& c) { return c.Push(static_cast<double>(c.Self<AudioSource>().volume)); }
int SetVolume(CallContext& c) {
  // Argument 1 is the audio source itself, so the new volume is argument 2. It is narrowed to
  // float and stored as given, without clamping here.
  c.Self<AudioSource>().volume = static_cast<float>(c.Number(2));
  return 0;
}
int Loop(CallContext& c) { return c.Push(c.Self<AudioSource>().loop); }
int SetLoop(CallContext& c) {
  c.Self<AudioSource>().loop = c.Bool(2);
  return 0;
}
int IsPlaying(CallContext& c) { return c.Push(c.Self<AudioSource>().isPlaying()); }
int PlaybackTime(CallContext& c) { return c.Push(c.Self<AudioSource>().time()); }
int Play(CallContext& c) {
  c.Self<AudioSource>().Play();
  return 0;
}
int Stop(CallContext& c) {
  c.Self<AudioSource>().Stop();
  return 0;
}

}  // namespace

// isPlaying and time have getters only, since they come from native calls and not from fields.
// Scripts influence playback through Play and Stop, while volume and loop are written directly to
// the source.
void RegisterEngineAudioSource(ClassRegistry& r) {
  EngineClass<AudioSource>(r, "engine.AudioSource")
      .Base<Behaviour>()
      .Property("volume", &Volume, &SetVolume)
      .Property("loop", &Loop, &SetLoop)
      .Property("isPlaying", &IsPlaying)
      .Property("time", &PlaybackTime)
      .Method("Play", &Play)
      .Method("Stop", &Stop);
}

}  // namespace engine::lua
