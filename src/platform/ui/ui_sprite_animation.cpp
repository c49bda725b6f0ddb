/*
 * Plays a sorted list of sprite names by writing them into the UISprite on the same object. Start
 * gathers the list, Update turns elapsed time into frame steps, and Show applies the current name.
 * After a run without loop ends, a restart takes both ResetToBeginning and Play, since Play alone
 * stops again at the last frame.
 */
#include "platform/ui/ui_sprite_animation.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_sprite.h"

namespace engine {

void UISpriteAnimation::RebuildSpriteList() {
  names_.clear();
  auto* sprite = GetComponent<UISprite>();
  if (sprite == nullptr || sprite->atlas.get() == nullptr) return;
  for (const UISpriteData& d : sprite->atlas->spriteList)
    if (d.name.compare(0, namePrefix.size(), namePrefix) == 0) names_.push_back(d.name);
  // Plain string order puts walk10 before walk2, so frame numbers need zero padding.
  std::sort(names_.begin(), names_.end());
  // A shorter list pulls the index back to its last frame, or to 0 when empty.
  index_ = std::min(index_, std::max(frames() - 1, 0));
}

void UISpriteAnimation::Show() {
  auto* sprite = GetComponent<UISprite>();
  if (sprite == nullptr || names_.empty()) return;
  sprite->spriteName = names_[static_cast<std::size_t>(index_)];
  if (!snap) return;
  if (const UISpriteData* d = sprite->GetAtlasSprite()) sprite->SetDimensions(d->width, d->height);
}

void UISpriteAnimation::ResetToBeginning() {
  index_ = 0;
  delta_ = 0;
  Show();
}

void UISpriteAnimation::Update() {
  if (!playing_ || names_.size() < 2 || framesPerSecond <= 0) return;
  delta_ += Time::unscaledDeltaTime();
  const double rate = 1.0 / framesPerSecond;
  bool changed = false;
  // A slow frame can cover several steps: at 25 a second, 0.1 s takes two steps of 0.04 and keeps
  // 0.02.
  while (delta_ >= rate) {
    delta_ -= rate;
    if (index_ + 1 < frames()) {
      ++index_;
    } else if (loop) {
      index_ = 0;
    } else {
      playing_ = false;
      break;
    }
    changed = true;
  }
  if (changed) Show();
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UISpriteAnimation, "UISpriteAnimation", engine::MonoBehaviour,
                     .Field("framesPerSecond", &engine::UISpriteAnimation::framesPerSecond)
                         .Field("namePrefix", &engine::UISpriteAnimation::namePrefix)
                         .Field("loop", &engine::UISpriteAnimation::loop)
                         .Field("snap", &engine::UISpriteAnimation::snap))
