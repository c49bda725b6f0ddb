#pragma once
// Timeline tracks that drive UI widgets from authored sequences:
//
//   UIEventTrack + UIEvent clips    when a clip starts playing, the event delegates stored in the
//                                    clip run (not when it starts on a later evaluation in which
//                                    time did not move: scrubbing, a paused evaluation)
//   UIWidgetTrack + UIWidget clips  every evaluation the track's mixer applies the changes of the
//                                    track's LAST clip to the bound widget, wherever the playhead
//                                    is and whatever the clip weights; authored sequences hold one
//                                    clip per widget track and rely on it
//
// Each clip's playable behaviour is a copy of the clip's template, so a playing graph never edits
// the authored clip. Main thread, during the director's evaluation.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/media/playable.h"
#include "platform/media/timeline.h"
#include "platform/ui/event_delegate.h"

namespace engine {
class UIWidget;
}

namespace WidgetTimeline {

// Widget changes, each value behind its flag.
struct WidgetChangeableData {
  bool ChangeWidth = false;
  float Width = 0;  // pixels, truncated towards zero when applied
  bool ChangeHeight = false;
  float Height = 0;
  bool ChangeColor = false;
  engine::Color Color = engine::Color::black();
  bool ChangeAlpha = false;
  float Alpha = 0;
  bool ChangeLocalPos = false;
  engine::Vector3 LocalPosition;
  bool ChangeLocalRot = false;
  engine::Vector3 LocalEulerAngles;  // degrees
  bool ChangeLocalScale = false;
  engine::Vector3 LocalScale;

  // Every flag off, every number 0, the colour opaque black.
  static const WidgetChangeableData ZERO;

  // In this order, each only when flagged: width, height, colour, alpha (after the colour, so it
  // wins), local position, local Euler angles, local scale.
  void ApplyToUIWidget(engine::UIWidget* widget) const;

  // Every value scaled (the flags kept); two values added (flags ORed).
  WidgetChangeableData operator*(float s) const;
  WidgetChangeableData operator+(const WidgetChangeableData& o) const;
};

class UIEventData : public engine::PlayableBehaviour {
 public:
  std::vector<engine::EventDelegate> Events;
  void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class UIEvent : public engine::PlayableAsset {
 public:
  std::string typeName() const override { return "WidgetTimeline.UIEvent"; }
  UIEventData Template;
  engine::Playable* CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

class UIWidgetData : public engine::PlayableBehaviour {
 public:
  WidgetChangeableData Data = WidgetChangeableData::ZERO;
};

class UIWidget : public engine::PlayableAsset {
 public:
  std::string typeName() const override { return "WidgetTimeline.UIWidget"; }
  UIWidgetData Template;
  engine::Playable* CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

class UIEventTrack : public engine::TrackAsset {
 public:
  std::string typeName() const override { return "WidgetTimeline.UIEventTrack"; }
};

class UIWidgetMixer : public engine::PlayableBehaviour {
 public:
  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info,
                    engine::Object* playerData) override;
};

class UIWidgetTrack : public engine::TrackAsset {
 public:
  std::string typeName() const override { return "WidgetTimeline.UIWidgetTrack"; }
  engine::Playable* CreateTrackMixer(engine::PlayableGraph& graph, engine::GameObject* owner,
                                     int inputCount) override;
};

}  // namespace WidgetTimeline
