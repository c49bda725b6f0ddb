#include "presentation/queue_music.h"

namespace TorvikHot::Sound {

std::optional<std::string> QueueMusic::GetActiveName() const {
  if (activeIndex < 0 || !names || activeIndex >= static_cast<int>(names->size())) return std::nullopt;
  return (*names)[static_cast<std::size_t>(activeIndex)];
}

void QueueMusic::Stop() {
  Pause();
  names.reset();
}

}  // namespace TorvikHot::Sound
