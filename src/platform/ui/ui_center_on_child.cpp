/*
 * Scrolls a view so that a chosen child, or the one nearest the middle, sits at the centre of its
 * window. Recenter picks the child and hands it to CenterOn, which starts a spring on the view
 * towards the position that cancels the child's offset. Both measure with OffsetFromCentre, so
 * axes the view cannot move along count neither for the choice nor for the movement.
 */
#include "platform/ui/ui_center_on_child.h"

#include <limits>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_springs.h"

namespace engine {
namespace {

// The window's centre in the panel's space, and a point's offset from it along the moving axes.
Vector3 OffsetFromCentre(UIScrollView& sv, Transform* target) {
  // The panel is used unchecked here; both callers test it for null first.
  const Vector4 clip = sv.panel()->finalClipRegion();
  Vector3 p = sv.transform()->InverseTransformPoint(target->position()) - Vector3{clip.x, clip.y, 0};
  if (!sv.canMoveHorizontally()) p.x = 0;
  if (!sv.canMoveVertically()) p.y = 0;
  p.z = 0;
  return p;
}

}  // namespace

UIScrollView* UICenterOnChild::ScrollView() const { return GetComponentInParent<UIScrollView>(); }

void UICenterOnChild::CenterOn(Transform* target) {
  UIScrollView* sv = ScrollView();
  if (target == nullptr || sv == nullptr || sv->panel() == nullptr) return;
  // Set as soon as centring begins, not when the spring arrives.
  centered_ = target->gameObject();
  // With the window centred on (0, 0) and a child at (120, 30) in a view that moves only
  // horizontally, the offset is (120, 0), so the view's target lies 120 to the left of its present
  // position.
  const Vector3 offset = OffsetFromCentre(*sv, target);
  SpringPanel* spring =
      SpringPanel::Begin(sv->gameObject(), sv->transform()->localPosition() - offset, springStrength);
  // Assigned for each centring, so an earlier target's callback does not linger on the spring.
  if (spring) spring->onFinished = onFinished;
  if (onCenter) onCenter(target->gameObject());
}

void UICenterOnChild::Recenter() {
  UIScrollView* sv = ScrollView();
  if (sv == nullptr || sv->panel() == nullptr) return;
  Transform* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Transform* child : transform()->children()) {
    if (!child->gameObject()->activeInHierarchy()) continue;
    const float d = OffsetFromCentre(*sv, child).sqrMagnitude();
    // The strict comparison keeps the earlier child on a tie.
    if (d < best) {
      best = d;
      nearest = child;
    }
  }
  // With no active child `nearest` is still null, and CenterOn returns without effect.
  CenterOn(nearest);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UICenterOnChild, "UICenterOnChild", engine::MonoBehaviour,
                     .Field("springStrength", &engine::UICenterOnChild::springStrength)
                         .Field("onFinished", &engine::UICenterOnChild::onFinished)
                         .Method("Recenter", &engine::UICenterOnChild::Recenter))
