/*
 * Adds the building-click step, two overlay builders and the recorder tools to the guide, once.
 * Everything hangs on a static flag that set_init tests, so repeated calls cost almost nothing.
 */
#include "guide/guide_extension.h"

#include "guide/click_guide_item.h"
#include "guide/enum_code.h"
#include "guide/guide_manager.h"
#include "guide/guide_record_tools.h"
#include "guide/guide_ui.h"

namespace Guide {

// The value is ignored, so passing false runs the set-up too.
void GuideExtension::set_init(bool value) {
  (void)value;
  if (done_) return;
  // Set before Setup, which calls GuideManager::Instance; that accessor sets `init` again and
  // would otherwise recurse without end.
  done_ = true;
  Setup();
}

void GuideExtension::Setup() {
  GuideManager* manager = GuideManager::Instance();
  manager->RegisterItem<BuildingClickGuideItem>(Code(EnumCode::ClickBuilding));
  manager->RegisterUI(Code(EnumCode::ClickBuilding), std::make_unique<ClickGuideUIImp>());
  manager->RegisterUI(Code(EnumCode::MoveCamera), std::make_unique<MoveCameraUIImp>());
  tools_ = {std::make_shared<BuildingClickGuideRecorder>(), std::make_shared<MoveCameraGuideRecorder>(),
            std::make_shared<WaitingFinishRecorder>(),      std::make_shared<FindResNodeRecorder>(),
            std::make_shared<SwitchSceneGuideRecorder>(),   std::make_shared<WaitingNextGuideRecorder>()};
}

std::vector<std::string> GuideExtension::GetToolBarStrings() {
  std::vector<std::string> names;
  for (const auto& tool : tools_) names.push_back(tool->ToolName);
  return names;
}

void GuideExtension::ResetForTests() {
  done_ = false;
  tools_.clear();
}

}  // namespace Guide
