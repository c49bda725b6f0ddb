/*
 * Animates the range ring through material values. Show resets the radius and sets the centre,
 * then Update grows the radius each frame until it reaches the range.
 */
#include "towerdefense/td_screen_effect_tower_range.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/scene/type_registry.h"

void TDScreenEffect_TowerRange::SetColor(engine::Color colour) { Material().SetColor("_LeadColor", colour); }

void TDScreenEffect_TowerRange::Show(float range, engine::Vector3 centre) {
  set_enabled(true);
  scanDistance = 0;
  scanRange = range;
  engine::Material& material = Material();
  // Reset together with scanDistance, so the previous ring's radius is not kept at the new centre.
  material.SetFloat("_ScanRange", 0);
  material.SetVector("_CenterPos", {centre.x, centre.y, centre.z, 0});
}

void TDScreenEffect_TowerRange::Update() {
  if (scanDistance >= scanRange) return;  // full ring: nothing changes until the next Show
  // At speed 8 a frame of 0.05 s adds 0.4; with range 3, a radius of 2.8 ends at exactly 3, not
  // 3.2.
  scanDistance = std::min(scanRange, scanDistance + speed * static_cast<float>(engine::Time::deltaTime()));
  if (mat) mat->SetFloat("_ScanRange", scanDistance);  // without one the image step reports it
}

ENGINE_REGISTER_TYPE(TDScreenEffect_TowerRange, "TDScreenEffect_TowerRange", engine::ScreenDepthEffect,
                     .Field("speed", &TDScreenEffect_TowerRange::speed))
