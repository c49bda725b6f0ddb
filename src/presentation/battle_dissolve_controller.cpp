/*
 * Gives each line's renderer its own copy of a dissolve material and drives the copies together.
 * Initiate must run before SetProcess has anything to change; the copies stay in mats until the
 * next Initiate or OnDestroy destroys them.
 */
#include "presentation/battle_dissolve_controller.h"

#include <stdexcept>

#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

void BattleDissolveController::Initiate(float distance) {
  // Runs before the checks, so the earlier copies are gone even when this call throws.
  ReleaseCopies();
  if (!dissolveMat) throw std::runtime_error("BattleDissolveController: no dissolve material");
  for (const auto& line : lines) {
    engine::MeshRenderer* renderer = line ? line->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) throw std::runtime_error("BattleDissolveController: a line without a mesh renderer");
    // Copied so that SetProcess does not write to the shared dissolveMat.
    auto copy = std::make_shared<engine::Material>(*dissolveMat);
    renderer->set_material(copy);
    mats.push_back(std::move(copy));
  }
  maxDistance = distance;
  transform()->set_localScale({distance, 1, distance});
}

void BattleDissolveController::SetProcess(float process) {
  // A process of 0.25 writes 0.75. Copies that are no longer alive are skipped.
  for (const auto& m : mats)
    if (m && m->alive()) m->SetFloat(Str_DissolveV, 1 - process);
}

void BattleDissolveController::ReleaseCopies() {
  for (const auto& m : mats)
    if (m && m->alive()) m->Destroy();
  mats.clear();
}

void BattleDissolveController::OnDestroy() { ReleaseCopies(); }

ENGINE_REGISTER_TYPE(BattleDissolveController, "BattleDissolveController", engine::MonoBehaviour,
                     .Field("rangeGo", &BattleDissolveController::rangeGo)
                         .Field("lines", &BattleDissolveController::lines)
                         .Field("dissolveMat", &BattleDissolveController::dissolveMat)
                         .Field("maxDistance", &BattleDissolveController::maxDistance))
