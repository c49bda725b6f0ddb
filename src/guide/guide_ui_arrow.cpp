/*
 * Positions the guide arrow's tip label against the corners it is given, and forwards effect
 * settings to the Lua table picked up in Awake. The message form of OnShowGuideUI unpacks the
 * engine value and passes a plain list to the vector form, which stores curPos, curWidth and
 * curHeight. CheckTipBoundRight reads those fields, so they must be set before it runs.
 * OutofScreenUP comes last because it replaces the position chosen there.
 */
#include "guide/guide_ui_arrow.h"

#include <cmath>
#include <stdexcept>

#include "core/lua_behaviour.h"
#include "platform/core/log.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_sprite.h"

void GuideUIArrow::Awake() {
  if (auto* host = GetComponent<LuaBehaviour>()) lua = host->LuaTable();
}

void GuideUIArrow::SetEffectState(bool state, std::int32_t effectType) {
  const engine::lua::LuaValue field = lua.Get("SetEffectState");
  const auto* fn = field.As<engine::lua::LuaFunction>();
  if (fn == nullptr) throw std::runtime_error("the guide arrow's script has no SetEffectState");
  if (!fn->CallWith(lua, {state, effectType}))
    throw std::runtime_error("the guide arrow's SetEffectState failed");
}

void GuideUIArrow::OnShowGuideUI(const engine::Value& corners) {
  std::vector<engine::Vector3> list;
  // Elements that are not vectors are dropped and later ones move up, so the four-corner check
  // counts only those kept.
  for (const engine::Value& v : corners.array())
    if (const auto* c = v.as<engine::Vector3>()) list.push_back(*c);
  OnShowGuideUI(list);
}

void GuideUIArrow::OnShowGuideUI(const std::vector<engine::Vector3>& corners) {
  if (corners.size() < 4) return;
  curPos = transform()->localPosition();
  if (!TipText || !TipText->gameObject()->activeSelf()) {
    engine::Debug::Log("not in active state.");
    return;
  }
  const engine::Vector3 screenBound = corners[2];
  if (const auto* sprite = GetComponent<engine::UIWidget>()) {
    curWidth = static_cast<float>(sprite->width);
    curHeight = static_cast<float>(sprite->height);
  }
  engine::Vector3 tip = TipText->localPosition();
  TipText->set_localPosition({tip.x + (curWidth - spriteWidth) / 2, tip.y, 0});
  CheckTipBoundRight(screenBound);
  if (curPos.y + curHeight > screenBound.y) OutofScreenUP(curPos.y + curHeight);
}

void GuideUIArrow::CheckTipBoundRight(engine::Vector3 screenBound) {
  const engine::Vector3 at = TipText->localPosition();
  const float boundWidth = Bound ? static_cast<float>(Bound->width) : 0;
  const float boundHeight = Bound ? static_cast<float>(Bound->height) : 0;
  if (curPos.x + curWidth < screenBound.x) {
    // With a corner at (640, 360), a 200 x 80 Bound and offsetX 10, x becomes 430; a tip at y 100
    // is within 180 of zero, so it moves up by (80 + 64) / 2 = 72.
    const float d = std::fabs(at.y) - screenBound.y / 2 > 0 ? -1.0f : 1.0f;
    TipText->set_localPosition(
        {screenBound.x - boundWidth - offsetX, at.y + d * (boundHeight + spriteHeigth) / 2, 0});
  } else {
    TipText->set_localPosition({-curWidth / 2 - curPos.x, at.y, 0});
  }
}

void GuideUIArrow::OutofScreenUP(float boundY) {
  (void)boundY;
  if (auto* label = TipText->GetComponent<engine::UILabel>()) label->pivot = engine::UIWidget::Pivot::TopLeft;
  const float boundHeight = Bound ? static_cast<float>(Bound->height) : 0;
  // A Bound 80 high puts the label at y -112; x is reset and only z is kept.
  TipText->set_localPosition({0, -(boundHeight + 32), TipText->localPosition().z});
}

namespace {
// The pointer's type selects the engine::Value overload; the bare name would be ambiguous when
// registered.
void (GuideUIArrow::*const kShowMessage)(const engine::Value&) = &GuideUIArrow::OnShowGuideUI;
}

ENGINE_REGISTER_TYPE(GuideUIArrow, "GuideUIArrow", engine::MonoBehaviour,
                     .Field("TipText", &GuideUIArrow::TipText)
                         .Field("Bound", &GuideUIArrow::Bound)
                         .Field("offsetX", &GuideUIArrow::offsetX)
                         .Method("OnShowGuideUI", kShowMessage))
