#pragma once
// Once a panel's anchors have been applied for the first time, places a widget at a chosen pivot
// point of the panel's clip region and scales it to fill that region: keeping its aspect ratio it
// covers the region (overflowing one side), otherwise it is stretched to it. Acts once.
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_widget.h"

class PanelFiller : public engine::MonoBehaviour {
 public:
  // Authored.
  engine::Ref<engine::UIWidget> _target;
  engine::Ref<engine::UIPanel> _reference;
  engine::UIWidget::Pivot _pivot = engine::UIWidget::Pivot::Top;
  bool _keepRatio = true;

  // Unsubscribes, then places and scales the target (nothing without a reference or a target).
  void DoResize();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  std::uint64_t subscription_ = 0;
};
