#pragma once
// The background-music playlist of the sound player: one or two tracks played in turn as one-shot
// sounds at the player's music volume, a gap of silence between them, the current track's end
// polled every 2 s, the previous track faded out before a new list starts. Its waits are one frame
// task on the sound player (SoundManager::Instance). Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/tasks/task.h"

namespace TorvikHot::Sound {

class QueueMusic {
 public:
  static constexpr double kPollSeconds = 2;

  float gap = 0;
  int activeIndex = -1;
  std::optional<std::vector<std::string>> names;
  // The value that decides whether a random two-track list is swapped (uniform in [0, 1)).
  std::function<double()> random;

  QueueMusic();

  // Starts a new list; the same list (same names in the same order) is ignored. With `random` and
  // more than one name the first two may be swapped, in the stored list.
  void Play(std::vector<std::string> names, float gap, bool random, bool musicEnabled);
  // The current track's name; none when no track is current.
  std::optional<std::string> GetActiveName() const;
  // Stops the playlist task, fades the current track out; no current track from now on. The list
  // stays.
  void Pause();
  // With a stored list and no task running: starts again from the first track.
  void Resume();
  // Pause, then forget the list.
  void Stop();
  bool running() const { return task_.valid() && !task_.isDone(); }

 private:
  void StopTask();
  engine::Task Run(std::optional<std::string> fadeName);

  engine::Coroutine task_;
};

}  // namespace TorvikHot::Sound
