#pragma once
// The sound player: plays named clips for the scripts and the background playlist. Clips are
// cached by name (from the bundles, else from the sound-pack folder "DorAzuza"); at most one
// looping source per name; a queue of one-shot sources per name (oldest first), whose finished
// sources are reused; a one-shot of a name is not restarted within 0.1 s of its start. Sources
// live on the child object "Sound". Waits are frame tasks of this component. Main thread only.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/mono_behaviour.h"
#include "presentation/queue_music.h"

class SoundManager : public engine::MonoBehaviour {
 public:
  static constexpr double kRestartGuard = 0.1;  // seconds into a one-shot before it may restart
  static constexpr const char* kSoundPackFolder = "DorAzuza";

  // The last sound player made; none before.
  static inline SoundManager* Instance = nullptr;

  // Where the sound player finds clips. The default asks the bundle loader and reads the sound
  // pack under the asset pipeline's local bundle folder.
  struct Services {
    std::function<std::shared_ptr<engine::AudioClip>(const std::string& name)> bundleClip;
    std::function<std::optional<std::string>()> localResPath;
  };
  static Services DefaultServices();
  // Replaces the services; an empty member keeps its default.
  static void SetServices(Services services);

  float BkVolumn = 0.6f;
  bool soundEnable = true;
  bool musicEnable = true;
  engine::Ref<engine::GameObject> audioGo;
  TorvikHot::Sound::QueueMusic backgroundMusic;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
  std::map<std::string, engine::Ref<engine::AudioSource>> loopSounds;
  std::map<std::string, std::deque<engine::Ref<engine::AudioSource>>> sounds;

  // Nothing while the sound switch is off; otherwise PlayInternal.
  void Play(const std::string& name, bool loop, float volume, bool onceAtATime);
  // The playing rules without the switch (the playlist plays music whatever it says). Returns the
  // source that now plays, or null: a clip that is not cached yet (the sound pack is tried and the
  // play repeated once its file is read), a name that already loops, a refused one-shot, a clip
  // whose data failed to load.
  engine::AudioSource* PlayInternal(const std::string& name, bool loop, float volume, bool onceAtATime);
  // Loads the clip into the cache when the sound switch is on.
  void Warm(const std::string& name);
  // The cached live clip, else the bundles' clip of that name (then cached), else null with the
  // warning "Sound does not exist: <name>".
  std::shared_ptr<engine::AudioClip> Register(const std::string& name);
  // Destroys the name's one-shot queue, or when it has none its loop; then unloads the cached
  // clip's audio data (even under a loop that plays on).
  void Stop(const std::string& name);
  // The first one-shot of the name still playing (finished ones before it are destroyed on the
  // way; one whose clip is still loading is kept), else its loop, else null.
  engine::AudioSource* GetSound(const std::string& name);
  // Lowers the name's sound by one volume unit per second of game time, then stops the name.
  engine::Coroutine FadeOut(const std::string& name);

  // Stops and destroys every loop and every queued one-shot, empties the tables and the clip
  // cache, and stops the playlist.
  void Clear();
  // Keeps only the loop and the one-shot queue of the track the playlist plays now: every other
  // loop is destroyed, other queues lose their finished sources at the front and leave the table
  // (their sources still playing play on, and are released once they finish). Clips and playlist
  // stay.
  void ClearLoopsAndStopped();

  void PlayBkMusic(const std::string& name, float gap);
  void PlayBkMusic2(const std::string& name, const std::string& name2, float gap, bool random);
  void StopBkMusic();

  bool SoundEnable() const { return soundEnable; }
  // Switching off runs ClearLoopsAndStopped; switching on starts nothing.
  void SetSoundEnable(bool on);
  bool MusicEnable() const { return musicEnable; }
  // Resumes or pauses the playlist.
  void SetMusicEnable(bool on);

  // A new source on "Sound" with that volume, loop flag and clip: playing at once when the clip's
  // data is loaded, playing once it has loaded otherwise; null for a clip whose data failed.
  engine::AudioSource* LoadPlay(float volume, bool loop, const std::shared_ptr<engine::AudioClip>& clip);
  // Stop, detach the clip, destroy the component (a source already gone is skipped).
  static void DestroySound(engine::AudioSource* source);
  // One-shots that left the tables while playing, not yet finished.
  std::size_t UntrackedCount() const { return untracked_.size(); }

  ~SoundManager() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EnsureAudioObject();
  engine::Task WaitAndPlay(engine::Ref<engine::AudioSource> source, std::shared_ptr<engine::AudioClip> clip);
  // Whether the source waits for its clip's data to play (it has not finished, though it is not
  // playing yet).
  bool Starting(const engine::AudioSource* source) const;
  engine::Task LoadExtraAudio(std::string audioName, std::function<void()> onFinish);
  engine::Task Fade(std::string name);
  // The URL of a sound-pack file, or none when the name would lead outside the sound-pack folder.
  std::optional<std::string> SoundPackUrl(const std::string& audioName) const;

  std::vector<engine::Ref<engine::AudioSource>> starting_;  // waiting for their clips' data
  std::vector<engine::Ref<engine::AudioSource>> untracked_;
};
