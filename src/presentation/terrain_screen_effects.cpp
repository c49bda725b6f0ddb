/*
 * Turns range, centre and colour settings into named values on each effect's material. Fog and
 * range rings change only when a setter is called, while the scanner also advances its radius in
 * Update and writes it each time. The property names must match those the material's shader reads.
 * For a scan, Show restarts the sweep and SetScanData gives its size and centre.
 */
#include "presentation/terrain_screen_effects.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/scene/type_registry.h"

void TerrainScreen_Fog::SetFogRange(float range) {
  // A range of 0 or -1 switches off and leaves the old "_FogRange" in place; a range of 5 switches
  // on and writes 6.
  if (range <= 0) {
    set_enabled(false);
    return;
  }
  set_enabled(true);
  Material().SetFloat("_FogRange", range + 1);
}

void TerrainScreen_Fog::SetFogDesity(float desity) { Material().SetFloat("_FogDensity", desity); }

void TerrainScreen_Scanner::SetColor(engine::Color colour) { Material().SetColor("_LeadColor", colour); }

void TerrainScreen_Scanner::Show() {
  set_enabled(true);
  // The field and the material are reset together, otherwise the old radius would stay on the
  // material until the next Update.
  scanDistance = 0;
  Material().SetFloat("_ScanRange", 0);
  SetColor({0, 1, 0, 1});
}

void TerrainScreen_Scanner::SetScanData(float range, float x, float z) {
  scanRange = range;
  // Range 3 gives speed 2, a sweep of about 1.5 s. Range 1 is raised to speed 1, and range 6 would
  // give 4 but is held at 2.8.
  scanSpeed = std::clamp(range / 1.5f, 1.0f, 2.8f);
  engine::Material& material = Material();
  material.SetFloat("_ScanX", x);
  material.SetFloat("_ScanZ", z);
}

void TerrainScreen_Scanner::Update() {
  float d = scanDistance + static_cast<float>(engine::Time::deltaTime()) * scanSpeed;
  // The ring runs up to 0.1 past the range before it restarts, and the overshoot is dropped, not
  // carried over.
  if (d > scanRange + 0.1f) d = 0;  // the sweep repeats from the centre
  scanDistance = d;
  if (mat) mat->SetFloat("_ScanRange", d);  // without one the image step reports the fault
}

void SubMapResource_Effect::SetRanges(const std::vector<float>& ranges, float scale) {
  engine::Material& material = Material();
  for (std::size_t i = 0; i < 6; ++i) {
    // Checked inside the loop so the rings before the gap are still set: four values write
    // "_Range1" to "_Range4", then index 4 throws.
    if (i >= ranges.size())
      throw std::out_of_range("SetRanges: index " + std::to_string(i) + " is outside the list of " +
                              std::to_string(ranges.size()));
    material.SetFloat("_Range" + std::to_string(i + 1), ranges[i] * scale);
  }
}

ENGINE_REGISTER_TYPE(TerrainScreen_Fog, "TerrainScreen_Fog", engine::ScreenDepthEffect, )
ENGINE_REGISTER_TYPE(TerrainScreen_Scanner, "TerrainScreen_Scanner", engine::ScreenDepthEffect,
                     .Field("scanDistance", &TerrainScreen_Scanner::scanDistance)
                         .Field("scanRange", &TerrainScreen_Scanner::scanRange)
                         .Field("scanSpeed", &TerrainScreen_Scanner::scanSpeed))
ENGINE_REGISTER_TYPE(SubMapResource_Effect, "SubMapResource_Effect", engine::ScreenDepthEffect, )
