/*
 * Runs a playlist as one coroutine on the sound manager: Play and Resume start Run, which advances
 * activeIndex and plays track after track in a circle until StopTask ends it. The task and the
 * public methods share names and activeIndex, so Play stops the old task before it replaces them.
 */
#include "presentation/queue_music.h"

#include <utility>

#include "core/math_utils.h"
#include "platform/scene/game_object.h"
#include "presentation/sound_manager.h"

namespace TorvikHot::Sound {

QueueMusic::QueueMusic() : random([] { return MathUtils::NextDouble(); }) {}

std::optional<std::string> QueueMusic::GetActiveName() const {
  if (activeIndex < 0 || !names || activeIndex >= static_cast<int>(names->size())) return std::nullopt;
  return (*names)[static_cast<std::size_t>(activeIndex)];
}

void QueueMusic::Play(std::vector<std::string> list, float newGap, bool shuffle, bool musicEnabled) {
  if (names && *names == list) return;  // the running playlist goes on undisturbed
  if (shuffle && list.size() > 1 && random() > 0.5) std::swap(list[0], list[1]);
  StopTask();
  // Read before names and activeIndex are overwritten, otherwise the old track could not be faded
  // out.
  std::optional<std::string> fading = GetActiveName();
  names = std::move(list);
  gap = newGap;
  activeIndex = -1;
  // With music off the list is stored all the same, so Resume can start it later.
  if (musicEnabled && SoundManager::Instance)
    task_ = SoundManager::Instance->StartCoroutine(Run(std::move(fading)));
}

void QueueMusic::StopTask() {
  if (task_.valid() && SoundManager::Instance) SoundManager::Instance->StopCoroutine(task_);
  task_ = {};
}

void QueueMusic::Pause() {
  StopTask();
  SoundManager* player = SoundManager::Instance;
  if (auto current = GetActiveName(); current && player && player->gameObject()->activeInHierarchy())
    player->FadeOut(*current);
  activeIndex = -1;
}

void QueueMusic::Resume() {
  if (running() || !names || !SoundManager::Instance) return;
  task_ = SoundManager::Instance->StartCoroutine(Run(GetActiveName()));
}

void QueueMusic::Stop() {
  Pause();
  names.reset();
}

engine::Task QueueMusic::Run(std::optional<std::string> fadeName) {
  SoundManager* player = SoundManager::Instance;
  if (fadeName) co_await player->FadeOut(*fadeName);
  for (;;) {
    if (!names || names->empty()) co_return;
    // Starting from -1, two tracks give 0, 1, 0, and a single track repeats at 0.
    activeIndex = activeIndex + 1 >= static_cast<int>(names->size()) ? 0 : activeIndex + 1;
    const std::string track = (*names)[static_cast<std::size_t>(activeIndex)];
    engine::Ref<engine::AudioSource> source = player->PlayInternal(track, false, player->BkVolumn, true);
    // This first wait is unconditional, so a track that yields no source cannot make the loop
    // spin, even with a gap of 0.
    co_await engine::WaitForSeconds(kPollSeconds);
    while (source && source->isPlaying()) co_await engine::WaitForSeconds(kPollSeconds);
    player->Stop(track);
    co_await engine::WaitForSeconds(gap);
  }
}

}  // namespace TorvikHot::Sound
