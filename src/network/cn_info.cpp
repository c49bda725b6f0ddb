/*
 * Switches two authored lists of objects to opposite states, and a tip object on or off, and
 * registers both components with their fields and methods by name.
 */
#include "network/cn_info.h"

#include "core/traversals.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

namespace {

// Brings the targets to one state. Empty references are skipped, and SetActive is not called on an
// object whose own flag already matches.
void SetActiveWhen(std::vector<engine::Ref<engine::GameObject>>& targets, bool active) {
  if (targets.empty()) return;
  Traversals::Traversal(&targets, [active](const engine::Ref<engine::GameObject>& target) {
    if (target && target->activeSelf() != active) target->SetActive(active);
  });
}

}  // namespace

void CNInfo::SetCNOfficial(bool cnofficial) {
  engine::Debug::Log("CNInfo.SetCNOfficial on " + gameObject()->name() +
                     ", cnofficial=" + (cnofficial ? "True" : "False"));
  SetActiveWhen(_showTargets, cnofficial);
  // The hide pass runs last, so it decides for an object in both lists: with cnofficial true such
  // an object is switched on, then off again.
  SetActiveWhen(_hideTargets, !cnofficial);
}

void CNTip::ShowTip(bool show) {
  if (_tipText) _tipText->SetActive(show);
}

ENGINE_REGISTER_TYPE(CNInfo, "CNInfo", engine::MonoBehaviour,
                     .Field("_showTargets", &CNInfo::_showTargets)
                         .Field("_hideTargets", &CNInfo::_hideTargets)
                         .Method("SetCNOfficial", &CNInfo::SetCNOfficial))
ENGINE_REGISTER_TYPE(CNTip, "CNTip", engine::MonoBehaviour,
                     .Field("_tipText", &CNTip::_tipText)
                         .Method("OnIconPress", &CNTip::OnIconPress)
                         .Method("OnIconRelease", &CNTip::OnIconRelease))
