/*
 * Tints the materials under an object. The first set_color that changes the colour gathers the
 * instances into one list; later calls write to that list alone, and OnDestroy destroys the
 * instances still alive and empties it.
 */
#include "platform/ui/color_setter.h"

#include <algorithm>

#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/type_registry.h"

namespace engine {

void ColorSetter::set_color(engine::Color value) {
  // The stored colour starts as white, so writing white first neither collects nor touches a
  // material.
  if (value == c) return;
  c = value;
  if (!collected_) Collect();
  // Alpha 0.5 selects the blended factors, alpha 1 the opaque ones; both are written each time, so
  // fading back in restores them.
  const bool blended = value.a < 1;
  for (const auto& m : materials) {
    if (!m || !m->alive()) continue;  // destroyed meanwhile (a scene change, its bundle unloaded)
    m->set_color(value);
    m->SetInt("_SrcBlend", blended ? kBlendSrcAlpha : kBlendOne);
    m->SetInt("_DstBlend", blended ? kBlendOneMinusSrcAlpha : kBlendZero);
  }
}

void ColorSetter::Collect() {
  collected_ = true;
  // Inactive children too: a part shown later wears the same tint.
  for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
    if (r->gameObject()->CompareTag(kAvoidTag)) continue;
    for (auto& m : r->materials()) {
      // An instance reached through several renderers is listed once, so it gets each write once.
      if (m && std::find(materials.begin(), materials.end(), m) == materials.end()) materials.push_back(m);
    }
  }
}

void ColorSetter::OnDestroy() {
  for (const auto& m : materials)
    if (m && m->alive()) m->Destroy();
  materials.clear();
  collected_ = false;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::ColorSetter, "ColorSetter", engine::MonoBehaviour, )
