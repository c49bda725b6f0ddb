/*
 * Waits for one anchor notice from the panel or widget beside it and passes the resulting size to
 * a script. Awake subscribes, the first notice unsubscribes and makes the call, and OnDestroy
 * drops a subscription that never fired. Size and notice both go through Rect, which finds the
 * component and remembers its kind.
 */
#include "presentation/widget_resize_notifier.h"

#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_widget.h"

engine::MonoBehaviour* WidgetResizeNotifier::Rect() {
  // The panel is asked for first, so an object with both counts as a panel. When neither is there
  // the kind stays undetermined and the next call searches again.
  if (_subType == kUndetermined) {
    if (auto* panel = gameObject()->GetComponent<engine::UIPanel>()) {
      _rect = panel;
      _subType = kPanel;
    } else if (auto* widget = gameObject()->GetComponent<engine::UIWidget>()) {
      _rect = widget;
      _subType = kWidget;
    }
  }
  return _rect.get();
}

int WidgetResizeNotifier::SubType() {
  // Called for its side effect of settling _subType.
  Rect();
  return _subType;
}

float WidgetResizeNotifier::W() {
  engine::MonoBehaviour* rect = Rect();
  if (!rect) return 0;
  // The casts rely on Rect having set _rect and _subType together.
  if (_subType == kPanel) return static_cast<engine::UIPanel*>(rect)->clipRange().z;
  return static_cast<float>(static_cast<engine::UIWidget*>(rect)->width);
}

float WidgetResizeNotifier::H() {
  engine::MonoBehaviour* rect = Rect();
  if (!rect) return 0;
  if (_subType == kPanel) return static_cast<engine::UIPanel*>(rect)->clipRange().w;
  return static_cast<float>(static_cast<engine::UIWidget*>(rect)->height);
}

engine::AnchorNotice* WidgetResizeNotifier::Notice() {
  engine::MonoBehaviour* rect = Rect();
  if (!rect) return nullptr;
  if (_subType == kPanel) return &static_cast<engine::UIPanel*>(rect)->anchors;
  return &static_cast<engine::UIWidget*>(rect)->anchors;
}

void WidgetResizeNotifier::Awake() {
  if (!_lua) return;
  engine::AnchorNotice* notice = Notice();
  if (!notice) return;
  Unsubscribe();
  subscription_ = notice->onAnchorsApplied.Add([this] { OnAnchorsApplied(); });
}

void WidgetResizeNotifier::OnDestroy() { Unsubscribe(); }

void WidgetResizeNotifier::Unsubscribe() {
  // 0 stands for no subscription, which makes repeated calls harmless.
  if (!subscription_) return;
  if (engine::AnchorNotice* notice = Notice()) notice->onAnchorsApplied.Remove(subscription_);
  subscription_ = 0;
}

void WidgetResizeNotifier::OnAnchorsApplied() {
  // Unsubscribing comes first, so the script is told once even if its handler causes the anchors
  // to be applied again.
  Unsubscribe();
  if (_lua) _lua->CallMethod(kResizeFunction, _id, W(), H());
}

ENGINE_REGISTER_TYPE(WidgetResizeNotifier, "WidgetResizeNotifier", engine::MonoBehaviour,
                     .Field("_lua", &WidgetResizeNotifier::_lua).Field("_id", &WidgetResizeNotifier::_id))
