/*
 * Acts on a running guide once per frame, either by clicking at once or by feeding a prepared list
 * of touches over several frames. AfterFrame finishes a drag under way before it looks at the
 * guide again. The last arrow acted on is remembered, so each arrow gets one tap or one drag.
 */
#include "demo/guide_player.h"

#include <memory>

#include "guide/drag_guide_item.h"
#include "guide/guide_manager.h"
#include "guide/guide_ui_arrow.h"
#include "platform/ui/ui_camera.h"

namespace demo {
namespace {

// Frames the finger takes between the press and the release.
constexpr int kDragMoves = 4;

// Returns false and leaves the output point untouched when no camera sees the object's layer.
bool ScreenPoint(engine::GameObject* object, engine::Vector2& at) {
  engine::UICamera* camera = engine::UICamera::FindCameraForLayer(object->layer());
  if (camera == nullptr) return false;
  const engine::Vector3 p = camera->WorldToScreenPoint(object->transform()->position());
  at = {p.x, p.y};
  return true;
}

std::string At(engine::Vector2 p) {
  return "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")";
}

engine::Touch Finger(engine::TouchPhase phase, engine::Vector2 at, engine::Vector2 delta) {
  engine::Touch t;
  t.phase = phase;
  t.position = at;
  t.deltaPosition = delta;
  t.deltaTime = 1.0f / 30;
  return t;
}

// A press on `from`, moves in equal steps, the last one onto `to`, and a release there.
std::vector<engine::Touch> DragTouches(engine::Vector2 from, engine::Vector2 to) {
  using P = engine::TouchPhase;
  // The list holds six frames: press, four moves, release. From (100, 100) to (180, 100) the moves
  // land at x 120, 140, 160 and 180.
  std::vector<engine::Touch> frames{Finger(P::Began, from, {0, 0})};
  const engine::Vector2 step = (to - from) * (1.0f / kDragMoves);
  engine::Vector2 at = from;
  for (int i = 1; i <= kDragMoves; ++i) {
    // The last move takes the target point itself, so rounding in the steps cannot shift the drop.
    const engine::Vector2 next = i == kDragMoves ? to : from + step * static_cast<float>(i);
    frames.push_back(Finger(P::Moved, next, next - at));
    at = next;
  }
  frames.push_back(Finger(P::Ended, to, {0, 0}));
  return frames;
}

}  // namespace

void GuidePlayer::AfterFrame() {
  // The index equals the list's size both before the first drag and after a finished one, so no
  // separate flag is needed.
  if (next_ < drag_.size()) {
    engine::Input::InjectTouches({drag_[next_++]});
    return;
  }
  Guide::GuideManager* guide = Guide::GuideManager::Existing();
  if (guide == nullptr) return;
  engine::GameObject* arrow = guide->LastGuideUI();
  if (arrow == nullptr || arrow == lastArrow_.get() || arrow->GetComponent<GuideUIArrow>() == nullptr) return;
  std::shared_ptr<Guide::GuideItem> step = guide->CurrentGuideItem();
  if (!step) return;
  if (auto* drag = dynamic_cast<Guide::DragGuideItem*>(step.get())) {
    engine::Vector2 from, to;
    if (!drag->FromObj || !drag->ToObj || !ScreenPoint(drag->FromObj.get(), from) ||
        !ScreenPoint(drag->ToObj.get(), to))
      return;
    // Remembered only once both ends have screen points; until then the step is tried again on the
    // next frame.
    lastArrow_ = arrow;
    print_("[player] drags " + drag->FromObj->name() + " from screen " + At(from) + " onto " +
           drag->ToObj->name() + " at screen " + At(to));
    drag_ = DragTouches(from, to);
    next_ = 0;
    // The press goes out in this call and the other five touches in the calls that follow.
    engine::Input::InjectTouches({drag_[next_++]});
    return;
  }
  if (!step->TargetObject) return;
  engine::GameObject* target = step->TargetObject.get();
  engine::Vector2 at;
  if (!ScreenPoint(target, at)) return;
  lastArrow_ = arrow;
  print_("[player] taps " + target->name() + " at screen " + At(at));
  // A miss is printed but not tried again, because the arrow is already remembered.
  if (engine::UICamera::Click(at) != target) print_("[player] missed " + target->name());
}

}  // namespace demo
