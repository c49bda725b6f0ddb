#pragma once
// Publishes the clip rectangle of the panel on its object, in world coordinates, as the global
// shader vector "_UIClipArea" (x min, y min, x max, y max) while it is enabled, so shaders of what
// the panel shows can clip themselves; disabled, it publishes an unbounded area. The area is
// computed at the first enabling and reused: a panel that moves later is not followed.
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/ui_panel.h"

class UIPanelClipper : public engine::MonoBehaviour {
 public:
  static constexpr const char* kClipAreaName = "_UIClipArea";

  engine::Ref<engine::UIPanel> targetPanel;
  engine::Vector4 clipArea{0, 0, 0, 0};

  engine::Vector4 CalcClipArea();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
