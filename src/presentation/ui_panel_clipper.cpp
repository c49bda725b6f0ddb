/*
 * Turns the panel's clip region into two world-space corners and hands them to the shaders as one
 * global vector, which OnDisable overwrites with an unbounded one.
 */
#include "presentation/ui_panel_clipper.h"

#include <limits>

#include "platform/render/shader_globals.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

engine::Vector4 UIPanelClipper::CalcClipArea() {
  // targetPanel doubles as the mark that the area is known; a failed lookup leaves it null, so the
  // next call searches again.
  if (targetPanel) return clipArea;
  engine::UIPanel* panel = gameObject()->GetComponent<engine::UIPanel>();
  if (!panel) return clipArea;
  targetPanel = panel;
  const engine::Vector4 r = panel->finalClipRegion();
  const engine::Transform* t = panel->transform();
  // The region is centre and size: centre (10, 0) with size (100, 40) gives local corners (-40,
  // -20) and (60, 20).
  const engine::Vector3 low = t->TransformPoint({r.x - r.z / 2, r.y - r.w / 2, 0});
  const engine::Vector3 high = t->TransformPoint({r.x + r.z / 2, r.y + r.w / 2, 0});
  clipArea = {low.x, low.y, high.x, high.y};
  return clipArea;
}

void UIPanelClipper::OnEnable() { engine::ShaderGlobals::SetVector(kClipAreaName, CalcClipArea()); }

void UIPanelClipper::OnDisable() {
  constexpr float kMax = std::numeric_limits<float>::max();
  engine::ShaderGlobals::SetVector(kClipAreaName, {-kMax, -kMax, kMax, kMax});
}

ENGINE_REGISTER_TYPE(UIPanelClipper, "UIPanelClipper", engine::MonoBehaviour)
