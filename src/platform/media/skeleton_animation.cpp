/*
 * Reads skeleton records into data assets and runs a playback clock for each track. Initialize
 * picks the skin and decides validity; until it succeeds, SetSkin, SetAnimation and AddAnimation
 * all refuse. The latter two turn a name into an entry through MakeEntry and store it in the track
 * map, which Update moves forward through Advance. The queries read that same map and never create
 * a track.
 */
#include "platform/media/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/time.h"
#include "platform/scene/type_registry.h"

namespace engine {

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::FromJson(std::string name, std::string_view json) {
  // With exceptions turned off, bad text parses to a discarded value, which the object test below
  // also rejects.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) return nullptr;
  auto asset = std::make_shared<SkeletonDataAsset>(std::move(name));
  if (auto it = doc.find("skins"); it != doc.end()) {
    if (!it->is_array()) return nullptr;
    // Drops the built-in "default" skin, so a record's list replaces it; an empty array leaves the
    // skeleton with no skins.
    asset->skins.clear();
    for (const auto& skin : *it) {
      if (!skin.is_string()) return nullptr;
      asset->skins.push_back(skin.get<std::string>());
    }
  }
  if (auto it = doc.find("animations"); it != doc.end()) {
    if (!it->is_object()) return nullptr;
    for (const auto& [animation, length] : it->items()) {
      if (!length.is_number() || length.get<double>() < 0) return nullptr;
      asset->animations[animation] = length.get<float>();
    }
  }
  if (auto it = doc.find("defaultMix"); it != doc.end()) {
    if (!it->is_number()) return nullptr;
    asset->defaultMix = it->get<float>();
  }
  return asset;
}

// The optional keeps an animation of length 0 apart from one that does not exist.
std::optional<float> SkeletonDataAsset::FindAnimation(const std::string& animationName) const {
  auto it = animations.find(animationName);
  if (it == animations.end()) return std::nullopt;
  return it->second;
}

void SkeletonRenderer::Initialize(bool overwrite) {
  if (valid_ && !overwrite) return;
  valid_ = skeletonDataAsset != nullptr;
  skin_.clear();
  if (!valid_) return;
  const auto& skins = skeletonDataAsset->skins;
  // An unknown initial skin falls back to the first one listed; with no skins at all the name
  // stays empty, yet the renderer is still valid.
  if (std::find(skins.begin(), skins.end(), initialSkinName) != skins.end()) skin_ = initialSkinName;
  else if (!skins.empty()) skin_ = skins.front();
}

bool SkeletonRenderer::SetSkin(const std::string& name) {
  if (!valid_) return false;
  const auto& skins = skeletonDataAsset->skins;
  if (std::find(skins.begin(), skins.end(), name) == skins.end()) return false;
  skin_ = name;
  return true;
}

void SkeletonAnimation::Initialize(bool overwrite) {
  // Must be read before the base call, which changes valid(). An Initialize(false) on a skeleton
  // already set up therefore keeps its tracks playing.
  const bool rebuild = overwrite || !valid();
  SkeletonRenderer::Initialize(overwrite);
  if (rebuild) tracks_.clear();
}

std::optional<SkeletonAnimation::Entry> SkeletonAnimation::MakeEntry(const std::string& name, bool loops,
                                                                     float delay) const {
  if (!valid()) return std::nullopt;
  std::optional<float> length = skeletonDataAsset->FindAnimation(name);
  if (!length) return std::nullopt;
  // The length is copied, so later edits to the asset do not reach entries already made. A
  // negative delay becomes 0.
  return Entry{name, *length, loops, std::max(delay, 0.0f)};
}

SkeletonAnimation::Track& SkeletonAnimation::TrackAt(int track) { return tracks_[track]; }

const SkeletonAnimation::Track* SkeletonAnimation::FindTrack(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : &it->second;
}

std::string SkeletonAnimation::AnimationName() const { return GetCurrentAnimation(0); }

void SkeletonAnimation::set_AnimationName(const std::string& name) {
  if (name.empty()) {
    ClearTrack(0);
    return;
  }
  // A finished animation stays current until something replaces it, so setting its name again does
  // not restart it; SetAnimation does.
  if (name == AnimationName()) return;
  SetAnimation(0, name, loop);
}

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loops) {
  // The entry is made before the track is touched, so an unknown name neither disturbs the track
  // nor creates an empty one.
  std::optional<Entry> entry = MakeEntry(name, loops, 0);
  if (!entry) return false;
  Track& t = TrackAt(track);
  t.current = std::move(entry);
  t.time = 0;
  t.waited = 0;
  t.queue.clear();
  return true;
}

bool SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loops, float delay) {
  std::optional<Entry> entry = MakeEntry(name, loops, delay);
  if (!entry) return false;
  Track& t = TrackAt(track);
  if (!t.current) {
    // Nothing is there to wait for, so the entry's delay is not used.
    t.current = std::move(entry);
    t.time = 0;
  } else {
    t.queue.push_back(std::move(*entry));
  }
  return true;
}

void SkeletonAnimation::ClearTrack(int track) { tracks_.erase(track); }

void SkeletonAnimation::ClearTracks() { tracks_.clear(); }

std::string SkeletonAnimation::GetCurrentAnimation(int track) const {
  const Track* t = FindTrack(track);
  return t != nullptr && t->current ? t->current->name : std::string();
}

float SkeletonAnimation::GetTrackTime(int track) const {
  const Track* t = FindTrack(track);
  return t != nullptr ? t->time : 0;
}

// False while an entry is still queued, even during the wait for its delay.
bool SkeletonAnimation::IsComplete(int track) const {
  const Track* t = FindTrack(track);
  return t != nullptr && t->current && !t->current->loop && t->time >= t->current->length && t->queue.empty();
}

void SkeletonAnimation::Advance(float delta) {
  delta *= timeScale;
  // A timeScale of zero or less freezes the tracks; time never runs backwards.
  if (delta <= 0) return;
  for (auto& [index, t] : tracks_) {
    float left = delta;
    // A long step may finish one entry and run into the next: carry what is left over.
    while (t.current && left > 0) {
      const Entry& e = *t.current;
      if (e.loop || t.time + left < e.length) {
        t.time += left;
        // The remainder is kept: length 1.5 at time 1.4 moved by 0.3 gives 0.2. The length test
        // keeps fmod from dividing by zero.
        if (e.loop && e.length > 0 && t.time >= e.length) t.time = std::fmod(t.time, e.length);
        break;
      }
      // Only the time up to the end is spent. For an entry already at its end this takes nothing,
      // and the whole step goes to the delay.
      left -= std::max(e.length - t.time, 0.0f);
      t.time = e.length;
      if (t.queue.empty()) break;
      // `waited` carries the delay over several calls. Example: length 1, time 0.9, step 0.5, next
      // delay 0.2: 0.1 finishes the entry, 0.2 covers the delay, and the next entry starts and
      // reaches 0.2.
      const float needed = t.queue.front().delay - t.waited;
      if (left < needed) {
        t.waited += left;
        break;
      }
      left -= needed;
      t.current = std::move(t.queue.front());
      t.queue.pop_front();
      t.time = 0;
      t.waited = 0;
    }
  }
}

void SkeletonAnimation::Update() { Advance(static_cast<float>(Time::deltaTime())); }

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::SkeletonRenderer, "Skeleton2D.SkeletonRenderer", engine::MonoBehaviour,
                     .Field("skeletonDataAsset", &engine::SkeletonRenderer::skeletonDataAsset)
                         .Field("initialSkinName", &engine::SkeletonRenderer::initialSkinName))
ENGINE_REGISTER_TYPE(engine::SkeletonAnimation, "Skeleton2D.SkeletonAnimation", engine::SkeletonRenderer,
                     .Field("timeScale", &engine::SkeletonAnimation::timeScale)
                         .Field("loop", &engine::SkeletonAnimation::loop))
