#pragma once
// The 2D skeletal-animation runtime as state: a data asset that lists a skeleton's animations
// (with their lengths) and skins, a renderer that takes a skin of it, and an animation component
// that plays animations on numbered tracks. Nothing is posed or drawn; what plays, for how long
// and when it completes is real, advanced by the frame's scaled time.
//
// A track plays one animation; a non-looping one completes at its length and holds its last
// frame, then the next animation queued on that track (AddAnimation) starts after its delay. A
// looping one wraps around and never completes.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {

class SkeletonDataAsset : public Asset {
 public:
  explicit SkeletonDataAsset(std::string name = {}) : Asset(AssetKind::Data, std::move(name)) {}
  std::string typeName() const override { return "SkeletonDataAsset"; }

  std::map<std::string, float> animations;  // name -> length in seconds
  std::vector<std::string> skins{"default"};
  float defaultMix = 0.2f;  // the blend between two animations of a track, seconds

  // The asset a skeleton record describes:
  //   {"skins": ["default", "red"], "animations": {"idle": 1.5, "walk": 0.8}, "defaultMix": 0.1}
  // Missing fields keep their defaults. Null when the text is no JSON object, a length is not a
  // number of zero or more, or a skin is not a text.
  static std::shared_ptr<SkeletonDataAsset> FromJson(std::string name, std::string_view json);
  // The length of an animation; none when the skeleton has no animation of that name.
  std::optional<float> FindAnimation(const std::string& animationName) const;
};

class SkeletonRenderer : public MonoBehaviour {
 public:
  std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
  std::string initialSkinName = "default";

  // Whether a skeleton was set up from the data asset.
  bool valid() const { return valid_; }
  const std::string& skinName() const { return skin_; }
  // Builds the skeleton from the data asset with the initial skin (again when `overwrite`);
  // without a data asset the renderer is not valid.
  virtual void Initialize(bool overwrite);
  // Switches to a skin of the skeleton; false (and unchanged) for a skin it does not have.
  bool SetSkin(const std::string& name);

 protected:
  void Awake() override { Initialize(false); }

 private:
  bool valid_ = false;
  std::string skin_;
};

class SkeletonAnimation : public SkeletonRenderer {
 public:
  float timeScale = 1;
  bool loop = false;  // used when AnimationName is set

  // The animation on track 0; setting it starts it there with `loop` (an empty name clears the
  // track). Setting the name already playing changes nothing.
  std::string AnimationName() const;
  void set_AnimationName(const std::string& name);

  // Starts the animation on the track now, replacing what played there and what was queued.
  // False for an animation the skeleton does not have (the track is left as it was).
  bool SetAnimation(int track, const std::string& name, bool loops);
  // Queues the animation to start `delay` seconds after the track's current one completes (at
  // once on an empty track). False for an unknown animation.
  bool AddAnimation(int track, const std::string& name, bool loops, float delay);
  void ClearTrack(int track);
  void ClearTracks();

  // What plays on the track (empty when nothing does), its time since it started, and whether it
  // has completed (a non-looping animation past its length with nothing queued after it).
  std::string GetCurrentAnimation(int track) const;
  float GetTrackTime(int track) const;
  bool IsComplete(int track) const;

  void Initialize(bool overwrite) override;
  // Advances every track by `delta` seconds (already scaled by the frame; timeScale applies).
  void Advance(float delta);

 protected:
  void Update() override;

 private:
  struct Entry {
    std::string name;
    float length = 0;
    bool loop = false;
    float delay = 0;
  };
  struct Track {
    std::optional<Entry> current;
    float time = 0;
    float waited = 0;  // after completion, towards the next entry's delay
    std::deque<Entry> queue;
  };
  std::optional<Entry> MakeEntry(const std::string& name, bool loops, float delay) const;
  Track& TrackAt(int track);
  const Track* FindTrack(int track) const;
  std::map<int, Track> tracks_;
};

}  // namespace engine
