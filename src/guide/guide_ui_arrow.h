#pragma once
// The component on the root of the arrow template: when the manager shows the arrow it places the
// tip label so that it stays on screen, and it passes the step's effect settings to the arrow's
// script ("SetEffectState"). The arrow sprite on the same object frames the target.
#include <cstdint>

#include "platform/core/math.h"
#include "platform/lua/lua_ref.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/value.h"
#include "platform/ui/ui_widget.h"

class GuideUIArrow : public engine::MonoBehaviour {
 public:
  // Authored.
  engine::Ref<engine::Transform> TipText;  // the tip label's transform
  engine::Ref<engine::UIWidget> Bound;     // the frame around the tip
  float offsetX = 10;

  static constexpr float spriteWidth = 66;
  static constexpr float spriteHeigth = 64;
  float curWidth = 0;
  float curHeight = 0;
  engine::lua::LuaTable lua;
  engine::Vector3 curPos;

  // The manager's corner list (bottom-left, top-left, top-right, bottom-right in the guide root's
  // space), sent as the engine message "OnShowGuideUI" once the arrow is under the root.
  void OnShowGuideUI(const engine::Value& corners);
  void OnShowGuideUI(const std::vector<engine::Vector3>& corners);
  // Throws when the arrow's script has no "SetEffectState" or it fails.
  void SetEffectState(bool state, std::int32_t effectType);
  void CheckTipBoundRight(engine::Vector3 screenBound);
  void OutofScreenUP(float boundY);

 protected:
  void Awake() override;
};
