/*
 * Turns the eased factor from UITweener into a colour, width, height, rotation or whole transform.
 * The widget tweens look up the widget at each sample and do nothing without one. Only
 * TweenTransform keeps state of its own: a starting pose that stands in for a missing source.
 */
#include "platform/ui/ui_tweens.h"

#include <cmath>

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_widget.h"

namespace engine {
namespace {

float Mix(float a, float b, float t) { return a * (1 - t) + b * t; }
// Rounds to the nearest integer instead of truncating: 100 to 103 at 0.5 is 101.5, which gives
// 102.
int MixInt(int a, int b, float t) {
  return static_cast<int>(std::lround(Mix(static_cast<float>(a), static_cast<float>(b), t)));
}

}  // namespace

void TweenColor::OnUpdate(float value, bool) {
  if (auto* w = GetComponent<UIWidget>())
    w->color = {Mix(from.r, to.r, value), Mix(from.g, to.g, value), Mix(from.b, to.b, value),
                Mix(from.a, to.a, value)};
}

void TweenWidth::OnUpdate(float value, bool) {
  // SetDimensions applies the widget's aspect setting: with BasedOnHeight the tweened width is
  // replaced by one computed from the height.
  if (auto* w = GetComponent<UIWidget>()) w->SetDimensions(MixInt(from, to, value), w->height);
}

void TweenHeight::OnUpdate(float value, bool) {
  if (auto* w = GetComponent<UIWidget>()) w->SetDimensions(w->width, MixInt(from, to, value));
}

void TweenRotation::OnUpdate(float value, bool) {
  // The angles name orientations, not turns: 0 and 360 degrees are the same orientation, so
  // tweening between them shows no spin.
  transform()->set_localRotation(Quaternion::Slerp(Quaternion::Euler(from), Quaternion::Euler(to), value));
}

void TweenTransform::OnUpdate(float value, bool) {
  Transform* t = transform();
  Transform* target = to.get();
  if (target == nullptr) return;
  // Captured before the first write below, or the pose would already be a blended one. The flag is
  // not cleared, so later plays start from the same pose.
  if (!haveStart_) {
    haveStart_ = true;
    startPos_ = t->position();
    startRot_ = t->rotation();
    startScale_ = t->localScale();
  }
  Transform* source = from.get();
  // Both ends are read at each sample, so the tween follows them if they move. Position and
  // rotation are world values, while scale is local.
  const Vector3 p0 = source ? source->position() : startPos_;
  const Quaternion r0 = source ? source->rotation() : startRot_;
  const Vector3 s0 = source ? source->localScale() : startScale_;
  t->set_position(Vector3::Lerp(p0, target->position(), value));
  t->set_rotation(Quaternion::Slerp(r0, target->rotation(), value));
  t->set_localScale(Vector3::Lerp(s0, target->localScale(), value));
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::TweenColor, "TweenColor", engine::UITweener,
                     .Field("from", &engine::TweenColor::from).Field("to", &engine::TweenColor::to))
ENGINE_REGISTER_TYPE(engine::TweenWidth, "TweenWidth", engine::UITweener,
                     .Field("from", &engine::TweenWidth::from).Field("to", &engine::TweenWidth::to))
ENGINE_REGISTER_TYPE(engine::TweenHeight, "TweenHeight", engine::UITweener,
                     .Field("from", &engine::TweenHeight::from).Field("to", &engine::TweenHeight::to))
ENGINE_REGISTER_TYPE(engine::TweenRotation, "TweenRotation", engine::UITweener,
                     .Field("from", &engine::TweenRotation::from).Field("to", &engine::TweenRotation::to))
ENGINE_REGISTER_TYPE(engine::TweenTransform, "TweenTransform", engine::UITweener,
                     .Field("from", &engine::TweenTransform::from).Field("to", &engine::TweenTransform::to))
