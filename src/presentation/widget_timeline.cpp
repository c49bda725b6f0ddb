/*
 * Lets a timeline drive a widget's size, colour, alpha and local transform, and run delegates when
 * a clip starts. The clips' CreatePlayable methods build behaviours from their templates, and the
 * track supplies a mixer that takes those behaviours as inputs. On each ProcessFrame the mixer
 * picks one input's WidgetChangeableData and writes it to the bound widget, where the Change flags
 * decide which properties are touched.
 */
#include "presentation/widget_timeline.h"

#include "platform/scene/transform.h"
#include "platform/ui/ui_widget.h"

namespace WidgetTimeline {

const WidgetChangeableData WidgetChangeableData::ZERO{};

void WidgetChangeableData::ApplyToUIWidget(engine::UIWidget* widget) const {
  if (widget == nullptr) return;
  // The cast cuts the fraction off: 99.9 becomes 99.
  if (ChangeWidth) widget->width = static_cast<int>(Width);
  if (ChangeHeight) widget->height = static_cast<int>(Height);
  if (ChangeColor) widget->color = Color;
  // Set after the colour, so that writing the whole colour cannot undo it.
  if (ChangeAlpha) widget->set_alpha(Alpha);
  engine::Transform* t = widget->transform();
  if (ChangeLocalPos) t->set_localPosition(LocalPosition);
  if (ChangeLocalRot) t->set_localEulerAngles(LocalEulerAngles);
  if (ChangeLocalScale) t->set_localScale(LocalScale);
}

// Scales the values only. The flags are copied unchanged, so even a factor of 0 leaves a property
// marked for writing.
WidgetChangeableData WidgetChangeableData::operator*(float s) const {
  WidgetChangeableData d = *this;
  d.Width *= s;
  d.Height *= s;
  d.Color = {Color.r * s, Color.g * s, Color.b * s, Color.a * s};
  d.Alpha *= s;
  d.LocalPosition = LocalPosition * s;
  d.LocalEulerAngles = LocalEulerAngles * s;
  d.LocalScale = LocalScale * s;
  return d;
}

// A flag is set when either side has it, but the values are added regardless of flags: a flagged
// Width of 100 plus an unflagged 20 gives a flagged 120. An unflagged value should therefore be 0
// if it is not to count.
WidgetChangeableData WidgetChangeableData::operator+(const WidgetChangeableData& o) const {
  WidgetChangeableData d;
  d.ChangeWidth = ChangeWidth || o.ChangeWidth;
  d.Width = Width + o.Width;
  d.ChangeHeight = ChangeHeight || o.ChangeHeight;
  d.Height = Height + o.Height;
  d.ChangeColor = ChangeColor || o.ChangeColor;
  d.Color = {Color.r + o.Color.r, Color.g + o.Color.g, Color.b + o.Color.b, Color.a + o.Color.a};
  d.ChangeAlpha = ChangeAlpha || o.ChangeAlpha;
  d.Alpha = Alpha + o.Alpha;
  d.ChangeLocalPos = ChangeLocalPos || o.ChangeLocalPos;
  d.LocalPosition = LocalPosition + o.LocalPosition;
  d.ChangeLocalRot = ChangeLocalRot || o.ChangeLocalRot;
  d.LocalEulerAngles = LocalEulerAngles + o.LocalEulerAngles;
  d.ChangeLocalScale = ChangeLocalScale || o.ChangeLocalScale;
  d.LocalScale = LocalScale + o.LocalScale;
  return d;
}

void UIEventData::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) {
  (void)playable;
  // A start without time moving (scrubbed, evaluated while paused) is not a start of play; the
  // graph's first evaluation is, so a clip at the very beginning fires.
  if (info.frameId != 0 && info.deltaTime <= 0) return;
  const std::vector<engine::EventDelegate> copy = Events;  // a delegate may edit the list
  engine::EventDelegate::Execute(copy);
}

engine::Playable* UIEvent::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) {
  (void)owner;
  // Each call builds a new behaviour from Template; the 0 is its input count, as a clip has
  // nothing feeding it.
  return graph.Create(std::make_shared<UIEventData>(Template), 0);
}

engine::Playable* UIWidget::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) {
  (void)owner;
  return graph.Create(std::make_shared<UIWidgetData>(Template), 0);
}

void UIWidgetMixer::ProcessFrame(engine::Playable& playable, const engine::FrameData& info,
                                 engine::Object* playerData) {
  (void)info;
  // The engine prefix is needed because this namespace has its own UIWidget, the clip. The cast
  // gives null for a missing binding or another type, and the frame is skipped.
  auto* widget = dynamic_cast<engine::UIWidget*>(playerData);
  if (widget == nullptr) return;
  const int count = playable.GetInputCount();
  // Without inputs the widget is left alone; ZERO is applied only when inputs exist but none
  // carries widget data.
  if (count == 0) return;
  WidgetChangeableData d = WidgetChangeableData::ZERO;
  for (int i = 0; i < count; ++i) {
    engine::Playable* input = playable.GetInput(i);
    // Replaces d whole, flags included, so the input with the highest index that carries data
    // decides.
    if (auto* data = input ? input->GetBehaviour<UIWidgetData>() : nullptr) d = data->Data;
  }
  d.ApplyToUIWidget(widget);
}

engine::Playable* UIWidgetTrack::CreateTrackMixer(engine::PlayableGraph& graph, engine::GameObject* owner,
                                                  int inputCount) {
  (void)owner;
  // The mixer is created without any clip data; it reads the clips through its inputs while
  // playing.
  return graph.Create(std::make_shared<UIWidgetMixer>(), inputCount);
}

}  // namespace WidgetTimeline
