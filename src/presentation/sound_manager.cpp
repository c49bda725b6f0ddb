#include "presentation/sound_manager.h"

#include "platform/core/log.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

void SoundManager::Awake() { Instance = this; }

void SoundManager::Start() { EnsureAudioObject(); }

void SoundManager::EnsureAudioObject() {
  if (audioGo) return;
  engine::GameObject* go = engine::GameObject::Create("Sound");
  go->transform()->SetParent(transform(), false);
  audioGo = go;
}

SoundManager::~SoundManager() {
  if (Instance == this) Instance = nullptr;
}

void SoundManager::OnDestroy() {
  Clear();
  if (audioGo) engine::Object::Destroy(audioGo.get());
  if (Instance == this) Instance = nullptr;
}

void SoundManager::DestroySound(engine::AudioSource* source) {
  if (!source) return;
  source->Stop();
  source->clip.reset();
  engine::Object::Destroy(source);
}

engine::AudioSource* SoundManager::LoadPlay(float volume, bool loop,
                                            const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return nullptr;
  EnsureAudioObject();
  auto* source = audioGo->AddComponent<engine::AudioSource>();
  source->volume = volume;
  source->loop = loop;
  source->clip = clip;
  source->Play();
  return source;
}

engine::AudioSource* SoundManager::GetSound(const std::string& name) {
  if (auto it = sounds.find(name); it != sounds.end()) {
    auto& queue = it->second;
    while (!queue.empty()) {
      engine::Ref<engine::AudioSource> front = queue.front();
      if (front && front->isPlaying()) return front.get();
      queue.pop_front();
      DestroySound(front.get());
    }
  }
  if (auto it = loopSounds.find(name); it != loopSounds.end() && it->second) return it->second.get();
  return nullptr;
}

void SoundManager::Clear() {
  for (auto& [name, source] : loopSounds) DestroySound(source.get());
  loopSounds.clear();
  for (auto& [name, queue] : sounds)
    for (auto& source : queue) DestroySound(source.get());
  sounds.clear();
  clips.clear();
  backgroundMusic.Stop();
}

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
    while (!queue.empty() && !(queue.front() && queue.front()->isPlaying())) {
      DestroySound(queue.front().get());
      queue.pop_front();
    }
    it = sounds.erase(it);
  }
}

ENGINE_REGISTER_TYPE(SoundManager, "SoundManager", engine::MonoBehaviour,
                     .Field("BkVolumn", &SoundManager::BkVolumn).Field("audioGo", &SoundManager::audioGo))
