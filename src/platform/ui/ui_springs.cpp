/*
 * Eases local positions towards a target over frames and reports arrival. Begin finds or adds the
 * component, sets its goal and enables it; each Update then covers a share of the remaining way
 * until Finish disables it and runs the callbacks. The panel variant also compensates the clip
 * offset.
 */
#include "platform/ui/ui_springs.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_panel.h"

namespace engine {

namespace detail {
float SpringFactor(float strength, double dt) {
  // Exponential decay makes the motion independent of frame rate: two half steps leave the same
  // remainder as one full step. Strength 10 over 0.1 s covers 1 - e^-1, about 63%.
  return 1.0f - static_cast<float>(std::exp(-static_cast<double>(strength) * dt));
}
}  // namespace detail

namespace {
constexpr float kArrived = 1e-4f;  // squared distance: a hundredth of a pixel

template <class Spring>
Spring* BeginSpring(GameObject* go, Vector3 pos, float strength) {
  if (go == nullptr) return nullptr;
  Spring* sp = go->GetComponent<Spring>();
  // An existing spring is reused, so a second Begin retargets it and keeps its onFinished list.
  if (sp == nullptr) sp = go->AddComponent<Spring>();
  if (sp == nullptr) return nullptr;
  sp->target = pos;
  sp->strength = strength;
  sp->set_enabled(true);
  return sp;
}

template <class Spring>
void Finish(Spring* sp) {
  // Disabled before the callbacks, so one that calls Begin again leaves the spring running.
  sp->set_enabled(false);
  Spring* previous = Spring::current;
  Spring::current = sp;
  EventDelegate::Execute(sp->onFinished);
  Spring::current = previous;
}
}  // namespace

SpringPosition* SpringPosition::Begin(GameObject* go, Vector3 pos, float strength) {
  return BeginSpring<SpringPosition>(go, pos, strength);
}

void SpringPosition::Update() {
  Vector3 p = transform()->localPosition();
  p = p + (target - p) * detail::SpringFactor(strength, Time::unscaledDeltaTime());
  if ((target - p).sqrMagnitude() < kArrived) {
    transform()->set_localPosition(target);
    Finish(this);
    // Without this return, the p computed above would overwrite whatever a callback did to the
    // position.
    return;
  }
  transform()->set_localPosition(p);
}

SpringPanel* SpringPanel::Begin(GameObject* go, Vector3 pos, float strength) {
  return BeginSpring<SpringPanel>(go, pos, strength);
}

void SpringPanel::Update() {
  auto* panel = GetComponent<UIPanel>();
  const Vector3 before = transform()->localPosition();
  Vector3 after = before + (target - before) * detail::SpringFactor(strength, Time::unscaledDeltaTime());
  const bool arrived = (target - after).sqrMagnitude() < kArrived;
  // Snapped before `moved` is taken, so the clip offset receives the same distance as the object.
  if (arrived) after = target;
  transform()->set_localPosition(after);
  if (panel) {
    const Vector3 moved = after - before;
    panel->clipOffset = panel->clipOffset - Vector2{moved.x, moved.y};
  }
  if (arrived) Finish(this);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::SpringPosition, "SpringPosition", engine::MonoBehaviour,
                     .Field("target", &engine::SpringPosition::target)
                         .Field("strength", &engine::SpringPosition::strength)
                         .Field("onFinished", &engine::SpringPosition::onFinished))
ENGINE_REGISTER_TYPE(engine::SpringPanel, "SpringPanel", engine::MonoBehaviour,
                     .Field("target", &engine::SpringPanel::target)
                         .Field("strength", &engine::SpringPanel::strength)
                         .Field("onFinished", &engine::SpringPanel::onFinished))
