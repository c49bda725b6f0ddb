#pragma once
// The sound player: one looping source per name, a queue of one-shot sources per name (oldest
// first), a clip cache and the background playlist. Sources live on the child object "Sound".
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/assets/asset.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/mono_behaviour.h"
#include "presentation/queue_music.h"

class SoundManager : public engine::MonoBehaviour {
 public:
  // The last sound player made; none before.
  static inline SoundManager* Instance = nullptr;

  float BkVolumn = 0.6f;
  bool soundEnable = true;
  bool musicEnable = true;
  engine::Ref<engine::GameObject> audioGo;
  TorvikHot::Sound::QueueMusic backgroundMusic;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
  std::map<std::string, engine::Ref<engine::AudioSource>> loopSounds;
  std::map<std::string, std::deque<engine::Ref<engine::AudioSource>>> sounds;

  // Stops and destroys every loop and every queued one-shot, empties the tables and the clip
  // cache, and stops the playlist.
  void Clear();
  // Keeps only the loop and the one-shot queue of the track the playlist plays now: every other
  // loop is destroyed, other queues lose their finished sources at the front and leave the table
  // (their sources still playing play on). Clips and playlist stay.
  void ClearLoopsAndStopped();
  // The first one-shot of the name still playing (finished ones at the front are destroyed on the
  // way), else its loop, else null.
  engine::AudioSource* GetSound(const std::string& name);
  // A new source on "Sound" with that clip, volume and loop flag, playing. Null without a clip.
  engine::AudioSource* LoadPlay(float volume, bool loop, const std::shared_ptr<engine::AudioClip>& clip);
  // Stop, detach the clip, destroy the component (a source already gone is skipped).
  static void DestroySound(engine::AudioSource* source);

  ~SoundManager() override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void EnsureAudioObject();
};
