#pragma once
// The background-music playlist of the sound player: a list of one or two tracks and the index of
// the one playing (-1: none).
#include <optional>
#include <string>
#include <vector>

namespace TorvikHot::Sound {

class QueueMusic {
 public:
  float gap = 0;
  int activeIndex = -1;
  std::optional<std::vector<std::string>> names;

  // The current track's name; none when no track is current.
  std::optional<std::string> GetActiveName() const;
  // No current track from now on; the list stays.
  void Pause() { activeIndex = -1; }
  // Pause, then forget the list.
  void Stop();
};

}  // namespace TorvikHot::Sound
