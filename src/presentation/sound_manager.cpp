/*
 * Plays one-shot sounds, loops and background music by name. Play leads to PlayInternal, which
 * gets a clip through Register and a source through LoadPlay; a clip missing from the bundles is
 * fetched by LoadExtraAudio and the play is then tried again. One-shots sit in a queue per name in
 * sounds, with one source per name in loopSounds. Sources waiting for clip data are also listed in
 * starting_, and one-shots dropped from the tables while still playing move to untracked_ until
 * Update releases them.
 */
#include "presentation/sound_manager.h"

#include <algorithm>
#include <filesystem>

#include "assets/bundle_manager.h"
#include "assets/res_manager.h"
#include "core/logger.h"
#include "platform/audio/audio_clip_file.h"
#include "platform/core/time.h"
#include "platform/net/web_request.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace {

SoundManager::Services& CurrentServices() {
  // Built on first use and then shared by all managers, so a replacement set through SetServices
  // holds for each of them.
  static SoundManager::Services services = SoundManager::DefaultServices();
  return services;
}

bool Playing(const engine::Ref<engine::AudioSource>& s) { return s && s->isPlaying(); }

}  // namespace

SoundManager::Services SoundManager::DefaultServices() {
  Services s;
  s.bundleClip = [](const std::string& name) {
    return BundleManager::Instance().GetAsset<engine::AudioClip>(name, engine::AssetKind::AudioClip);
  };
  s.localResPath = [] { return ResManager::LocalResPath(); };
  return s;
}

// An empty function falls back to its default, so a caller can replace just one service, and
// passing an empty Services restores both.
void SoundManager::SetServices(Services services) {
  Services defaults = DefaultServices();
  CurrentServices() = {
      services.bundleClip ? std::move(services.bundleClip) : std::move(defaults.bundleClip),
      services.localResPath ? std::move(services.localResPath) : std::move(defaults.localResPath)};
}

void SoundManager::Awake() { Instance = this; }

void SoundManager::Start() { EnsureAudioObject(); }

// Called from Start and again before each new source, so a sound played before Start, or after the
// object was destroyed, still has somewhere to live.
void SoundManager::EnsureAudioObject() {
  if (audioGo) return;
  engine::GameObject* go = engine::GameObject::Create("Sound");
  go->transform()->SetParent(transform(), false);
  audioGo = go;
}

SoundManager::~SoundManager() {
  // The comparison keeps a newer manager registered when an older one goes.
  if (Instance == this) Instance = nullptr;
}

void SoundManager::OnDestroy() {
  Clear();
  // Clear does not touch the untracked one-shots, so they are ended separately.
  for (auto& source : untracked_) DestroySound(source.get());
  untracked_.clear();
  if (audioGo) engine::Object::Destroy(audioGo.get());
  if (Instance == this) Instance = nullptr;
}

void SoundManager::Update() {
  // One-shots that left the tables while still playing: released once they have finished.
  std::erase_if(untracked_, [](const engine::Ref<engine::AudioSource>& s) {
    if (Playing(s)) return false;
    DestroySound(s.get());
    return true;
  });
}

// Stopping comes first because Destroy takes effect only at the end of the frame, and the sound
// should fall silent now. Null is accepted, so callers can pass an empty reference.
void SoundManager::DestroySound(engine::AudioSource* source) {
  if (!source) return;
  source->Stop();
  source->clip.reset();
  engine::Object::Destroy(source);
}

void SoundManager::Play(const std::string& name, bool loop, float volume, bool onceAtATime) {
  if (soundEnable) PlayInternal(name, loop, volume, onceAtATime);
}

// Puts the clip into the cache without playing it, so a later Play need not ask the bundles.
void SoundManager::Warm(const std::string& name) {
  if (soundEnable) Register(name);
}

// A cached clip counts only while its engine object is alive; otherwise the bundles are asked
// again. A miss is not cached, so the next request tries anew.
std::shared_ptr<engine::AudioClip> SoundManager::Register(const std::string& name) {
  if (auto it = clips.find(name); it != clips.end() && it->second && it->second->alive()) return it->second;
  auto clip = CurrentServices().bundleClip(name);
  if (!clip) {
    Logger::LogWarning("Sound does not exist: " + name);
    return nullptr;
  }
  clips[name] = clip;
  return clip;
}

// Returns the source that was started or is waiting for its data. Null means that nothing new
// plays now: the clip is missing or failed, the loop already runs, or the one-shot was refused.
engine::AudioSource* SoundManager::PlayInternal(const std::string& name, bool loop, float volume,
                                                bool onceAtATime) {
  std::shared_ptr<engine::AudioClip> clip = Register(name);
  if (!clip) {
    // The file load finishes later, so this call returns null and the captured arguments repeat
    // the play once the clip has arrived.
    StartCoroutine(LoadExtraAudio(
        name, [this, name, loop, volume, onceAtATime] { PlayInternal(name, loop, volume, onceAtATime); }));
    return nullptr;
  }
  if (loop) {
    if (loopSounds.count(name)) return nullptr;  // the running loop goes on, its volume unchanged
    engine::AudioSource* source = LoadPlay(volume, true, clip);
    if (source) loopSounds[name] = source;  // a clip that failed to load leaves no loop behind
    return source;
  }
  // New sources join at the back. The loop removes idle sources from the front and keeps the last
  // one for reuse: with A and B finished and C playing beyond the guard, A is destroyed, B is
  // replayed and the queue becomes C, B.
  auto& queue = sounds[name];
  engine::Ref<engine::AudioSource> candidate;
  while (!queue.empty()) {
    engine::Ref<engine::AudioSource> front = queue.front();
    if (Playing(front)) {
      if (onceAtATime || front->time() < kRestartGuard) {
        // The candidate has already left the queue, so a refused play must destroy it or nothing
        // would refer to it any more.
        DestroySound(candidate.get());
        return nullptr;
      }
      break;
    }
    DestroySound(candidate.get());
    queue.pop_front();
    candidate = front;
  }
  engine::AudioSource* source = nullptr;
  if (candidate) {
    source = candidate.get();
    // A reused source keeps its clip, since the queue holds a single name; only the volume can
    // differ between plays.
    source->volume = volume;
    source->Play();
  } else {
    source = LoadPlay(volume, false, clip);
    if (!source) return nullptr;  // failed data: nothing queued
  }
  queue.push_back(source);
  return source;
}

engine::AudioSource* SoundManager::LoadPlay(float volume, bool loop,
                                            const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return nullptr;
  const engine::AudioDataLoadState state = clip->loadState();
  if (state == engine::AudioDataLoadState::Failed) {
    Logger::LogWarning("Clip cannot play: " + clip->name() +
                       ". State: " + engine::AudioDataLoadStateName(state));
    return nullptr;
  }
  EnsureAudioObject();
  auto* source = audioGo->AddComponent<engine::AudioSource>();
  source->volume = volume;
  source->loop = loop;
  source->clip = clip;
  if (state == engine::AudioDataLoadState::Loaded) {
    source->Play();
  } else {
    // Lets GetSound tell a source that has not begun from one that has finished, as neither is
    // playing. The entry is made before the coroutine starts, so the cleanup there cannot run
    // ahead of it.
    starting_.push_back(source);
    StartCoroutine(WaitAndPlay(source, clip));
  }
  return source;
}

bool SoundManager::Starting(const engine::AudioSource* source) const {
  return source != nullptr &&
         std::any_of(starting_.begin(), starting_.end(), [&](const auto& s) { return s.get() == source; });
}

// Checks the clip once per frame until its data is loaded or has failed, or the source is gone.
// Each of these exits removes the source from starting_.
engine::Task SoundManager::WaitAndPlay(engine::Ref<engine::AudioSource> source,
                                       std::shared_ptr<engine::AudioClip> clip) {
  // However the wait ends, the source no longer waits to start (dead entries go too).
  const engine::AudioSource* waiting = source.get();
  // The raw pointer serves only for comparison; the source it names may be gone by the time this
  // runs.
  auto started = [this, waiting] {
    std::erase_if(starting_, [&](const auto& s) { return !s || s.get() == waiting; });
  };
  for (;;) {
    const engine::AudioDataLoadState state = clip->loadState();
    if (state == engine::AudioDataLoadState::Loaded) {
      if (source) source->Play();
      started();
      co_return;
    }
    if (state == engine::AudioDataLoadState::Failed) {
      Logger::LogWarning("Clip failed to load: " + clip->name());
      started();
      co_return;
    }
    // Requests the data and keeps waiting; a later pass sees the new state.
    if (state == engine::AudioDataLoadState::Unloaded) clip->LoadAudioData();
    if (!source) {
      Logger::LogWarning("Sound destroyed: " + clip->name());
      started();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

// Builds the file URL of a sound in the pack, or returns nothing when there is no resource root or
// the name is refused.
std::optional<std::string> SoundManager::SoundPackUrl(const std::string& audioName) const {
  const auto root = CurrentServices().localResPath();
  if (!root) return std::nullopt;
  std::string relative = audioName;
  // Backslashes become slashes first, so that both count as separators on every platform.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  // A name from the scripts must not lead out of the sound pack: no absolute path, no climbing.
  const std::filesystem::path rel = std::filesystem::path(relative).lexically_normal();
  // Normalizing moves any climbing to the front, so testing the first part is enough: "a/../b"
  // becomes "b" and is accepted, while "a/../../b" becomes "../b" and is refused. A name that
  // comes down to "." points at the folder itself and is refused too.
  if (rel.empty() || rel.has_root_path() || rel == "." || *rel.begin() == "..") return std::nullopt;
  std::string path = (std::filesystem::path(*root) / kSoundPackFolder / rel).string();
  std::replace(path.begin(), path.end(), '\\', '/');
  return "file://" + path;
}

// Both parameters are taken by value because the coroutine outlives the call that started it. On a
// failed request or unreadable data it ends without calling onFinish, so the play is not repeated.
engine::Task SoundManager::LoadExtraAudio(std::string audioName, std::function<void()> onFinish) {
  const auto url = SoundPackUrl(audioName);
  if (!url) co_return;  // refused without a word, like a file that is not there
  auto request = engine::WebRequest::Get(*url);
  co_await request->SendWebRequest();
  if (request->result() != engine::WebRequestResult::Success) co_return;
  auto clip = engine::AudioClipFromFile(audioName, request->bytes());
  if (!clip) co_return;
  clips.emplace(audioName, std::move(clip));  // a clip cached meanwhile stays
  if (onFinish) onFinish();
}

void SoundManager::Stop(const std::string& name) {
  if (auto it = sounds.find(name); it != sounds.end()) {
    for (auto& source : it->second) DestroySound(source.get());
    sounds.erase(it);
  } else if (auto loop = loopSounds.find(name); loop != loopSounds.end()) {
    DestroySound(loop->second.get());
    loopSounds.erase(loop);
  }
  // The clip stays in the cache. If it then reports its data as unloaded, the next play goes
  // through WaitAndPlay, which requests the data again.
  if (auto clip = clips.find(name); clip != clips.end() && clip->second) clip->second->UnloadAudioData();
}

// One-shots are searched from the oldest and win over a loop of the same name. Asking also tidies
// up: finished sources met before the first playing one are removed.
engine::AudioSource* SoundManager::GetSound(const std::string& name) {
  if (auto it = sounds.find(name); it != sounds.end()) {
    // A finished source is destroyed; one still waiting for its clip's data is kept (asking
    // must not end a sound before it starts).
    auto& queue = it->second;
    for (auto at = queue.begin(); at != queue.end();) {
      engine::Ref<engine::AudioSource> source = *at;
      if (Playing(source)) return source.get();
      if (Starting(source.get())) {
        ++at;
        continue;
      }
      // The local reference still names the source after its queue entry is gone, so it can be
      // destroyed next.
      at = queue.erase(at);
      DestroySound(source.get());
    }
  }
  if (auto it = loopSounds.find(name); it != loopSounds.end() && it->second) return it->second.get();
  return nullptr;
}

engine::Coroutine SoundManager::FadeOut(const std::string& name) { return StartCoroutine(Fade(name)); }

// Lowers the volume by 1 per second whatever the frame rate, so a source at 0.5 fades for about
// half a second. The name is then stopped as a whole; this also happens at once if no source was
// found.
engine::Task SoundManager::Fade(std::string name) {
  engine::Ref<engine::AudioSource> source = GetSound(name);
  for (;;) {
    if (!source || source->volume <= 0) {
      Stop(name);
      co_return;
    }
    source->volume -= static_cast<float>(engine::Time::deltaTime());
    co_await engine::NextFrame{};
  }
}

// Dropping the clips makes the next play of a name ask the bundles again.
void SoundManager::Clear() {
  for (auto& [name, source] : loopSounds) DestroySound(source.get());
  loopSounds.clear();
  for (auto& [name, queue] : sounds)
    for (auto& source : queue) DestroySound(source.get());
  sounds.clear();
  clips.clear();
  backgroundMusic.Stop();
}

// Ends sounds while sparing the active background track, because music has its own switch. Loops
// stop at once, but one-shots already playing may finish. For a queue of finished, playing,
// finished, the first is destroyed, the other two move to untracked_, and the next Update releases
// the last.
void SoundManager::ClearLoopsAndStopped() {
  const std::optional<std::string> active = backgroundMusic.GetActiveName();
  for (auto it = loopSounds.begin(); it != loopSounds.end();) {
    if (active && it->first == *active) {
      ++it;
      continue;
    }
    DestroySound(it->second.get());
    it = loopSounds.erase(it);
  }
  for (auto it = sounds.begin(); it != sounds.end();) {
    if (active && it->first == *active) {
      ++it;
      continue;
    }
    auto& queue = it->second;
    while (!queue.empty() && !Playing(queue.front())) {
      DestroySound(queue.front().get());
      queue.pop_front();
    }
    for (auto& source : queue) untracked_.push_back(source);
    it = sounds.erase(it);
  }
}

void SoundManager::PlayBkMusic(const std::string& name, float gap) {
  // The music switch is passed along, so the request reaches backgroundMusic even while music is
  // off.
  backgroundMusic.Play({name}, gap, false, musicEnable);
}

void SoundManager::PlayBkMusic2(const std::string& name, const std::string& name2, float gap, bool random) {
  backgroundMusic.Play({name, name2}, gap, random, musicEnable);
}

void SoundManager::StopBkMusic() { backgroundMusic.Stop(); }

// Turning sound off clears loops, and turning it on again does not bring them back; a script must
// play them anew. An unchanged value returns early and clears nothing.
void SoundManager::SetSoundEnable(bool on) {
  if (on == soundEnable) return;
  soundEnable = on;
  if (!on) ClearLoopsAndStopped();
}

// Unlike the sound switch, this pauses, so the music can resume when it is turned on again.
void SoundManager::SetMusicEnable(bool on) {
  if (on == musicEnable) return;
  musicEnable = on;
  if (on) backgroundMusic.Resume();
  else backgroundMusic.Pause();
}

ENGINE_REGISTER_TYPE(SoundManager, "SoundManager", engine::MonoBehaviour,
                     .Field("BkVolumn", &SoundManager::BkVolumn).Field("audioGo", &SoundManager::audioGo))
