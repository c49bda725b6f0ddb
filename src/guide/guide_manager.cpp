// The guide manager's life: construction, the queue, stepping through the current guide, the
// finish sequence and the reset.
#include "guide/guide_manager.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "guide/click_guide_item.h"
#include "guide/drag_guide_item.h"
#include "guide/enum_code.h"
#include "guide/guide_extension.h"
#include "guide/guide_ui.h"
#include "guide/guide_utils.h"
#include "guide/scenario_guide_item.h"
#include "platform/ui/ui_camera.h"

namespace Guide {

GuideManager* GuideManager::Instance() {
  if (!manager_) {
    manager_ = new GuideManager();
    GuideManager& m = *manager_;
    m.RegisterUI(Code(EnumCode::ClickUI), std::make_unique<ClickGuideUIImp>());
    m.RegisterUI(Code(EnumCode::DragUI), std::make_unique<DragGuideUIImp>());
    m.RegisterUI(Code(EnumCode::ScriptGuide), std::make_unique<ScenarioGuideUIImp>());
    m.RegisterItem<ClickGuideItem>(Code(EnumCode::ClickUI));
    m.RegisterItem<DragGuideItem>(Code(EnumCode::DragUI));
    m.RegisterItem<ScenarioGuideItem>(Code(EnumCode::ScriptGuide));
  }
  GuideExtension::set_init(true);
  return manager_;
}

void GuideManager::ResetForTests() {
  delete manager_;
  manager_ = nullptr;
  GuideExtension::ResetForTests();
}

GuideManager::GuideManager() {
  clickHook_ = engine::UICamera::onClick.Add([this](engine::GameObject* obj) { UIEventOnCLick(obj); });
}

GuideManager::~GuideManager() { engine::UICamera::onClick.Remove(clickHook_); }

engine::UICamera* GuideManager::uiCamera() const { return uiCamera_.get(); }

bool GuideManager::PrepareGuideJson(std::int32_t gid, const std::string& json, GuideSum::Type type) {
  if (std::find(receivedIds.begin(), receivedIds.end(), gid) != receivedIds.end()) {
    Utils::LogWarning("prevent guide : " + std::to_string(gid));
    return false;
  }
  std::optional<GuideItems> list = ParseGuideList(json);
  if (!list || list->empty()) return false;
  prepareGuides.push_back(std::make_shared<GuideSum>(std::move(*list), type, gid));
  receivedIds.push_back(gid);
  return true;
}

void GuideManager::ActiveGuide() {
  if (inGuide_ || !trySearchItems.empty() || prepareGuides.empty()) return;
  InitComponent();
  std::shared_ptr<GuideSum> head = prepareGuides.front();
  // A search that fails (a script step's FindTarget) resets, or the guide would hold back the
  // queue for good; after a reset the guide is no longer queued and nothing more happens.
  behaviour_->StartGuarded(TryGuideList(head), [this, head](std::exception_ptr error) {
    if (!error) return;
    const bool queued = std::find(prepareGuides.begin(), prepareGuides.end(), head) != prepareGuides.end();
    if (!queued) return;
    ResetAfter(error);
  });
}

engine::Task GuideManager::TryGuideList(std::shared_ptr<GuideSum> guide) {
  if (!guide || guide->GuideList.empty() || inGuide_) co_return;
  std::shared_ptr<GuideItem> key;
  for (const auto& step : guide->GuideList)
    if (step->IsKeyNode()) {
      key = step;
      break;
    }
  auto start = [this, guide] {
    std::erase(prepareGuides, guide);
    ActiveGuideReal(guide);
  };
  if (!key) {
    // Nothing to wait for: the guide starts now rather than blocking every guide behind it.
    start();
    co_return;
  }
  trySearchItems.push_back(key);
  // No time-out is set on the step here: the queue waits as long as it must.
  auto found = TorvikHot::Callback<>::FromFunction([this, guide, key] {
    std::erase(prepareGuides, guide);
    std::erase(trySearchItems, key);
    if (!key->StopSearch) ActiveGuideReal(guide);
  });
  // Named: temporaries inside a co_await expression do not live reliably across it (g++ 12).
  engine::Task search = key->FindTarget(found);
  co_await search;
}

bool GuideManager::ActiveGuideJSON(const std::string& json, GuideSum::Type type) {
  InitComponent();
  std::optional<GuideItems> list = ParseGuideList(json);
  if (!list) return false;
  // The replaced guide's step is stopped (its callbacks are not called), or its search would
  // later lock input to its own target and replace the new overlay.
  if (inGuide_ && guideEnumerator_ && guideEnumerator_->current) guideEnumerator_->current->StopGuide();
  ActiveGuideReal(std::make_shared<GuideSum>(std::move(*list), type, 0));
  return true;
}

bool GuideManager::ActiveGuide(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Utils::LogError("Can't read guide file " + file);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ActiveGuideJSON(text.str(), GuideSum::Type::force);
}

void GuideManager::ActiveGuideReal(std::shared_ptr<GuideSum> list) {
  inGuide_ = true;
  currentGuide = list;
  guideEnumerator_ = Cursor{list, 0, nullptr};
  ++run_;
  internalNextStep();
}

bool GuideManager::Cursor::MoveNext() {
  if (!guide || next >= guide->GuideList.size()) {
    if (guide) next = guide->GuideList.size() + 1;
    current = nullptr;
    return false;
  }
  current = guide->GuideList[next++];
  return true;
}

void GuideManager::NextStep(engine::GameObject* obj) {
  PostOnNextStep(obj);
  internalNextStep();
}

void GuideManager::ResetAfter(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Utils::LogError(e.what());
  } catch (...) {
    Utils::LogError("a guide task failed");
  }
  Reset();
}

void GuideManager::PostOnNextStep(engine::GameObject* obj) { onNextStep(obj, CurrentStep()); }

void GuideManager::StartStepTask(engine::Task task) {
  if (!behaviour_) throw std::runtime_error("the guide root is missing");
  const std::uint64_t run = run_;
  behaviour_->StartGuarded(std::move(task), [this, run](std::exception_ptr error) {
    if (!error || run != run_) return;
    ResetAfter(error);
  });
}

void GuideManager::internalNextStep() {
  try {
    DestroyGuideUI();
    currentStepDisableCollider = false;
    if (!guideEnumerator_ || !guideEnumerator_->guide)
      throw std::runtime_error("no guide list to step through");
    if (guideEnumerator_->MoveNext()) {
      StartStepTask(guideEnumerator_->current->DoGuide());
      return;
    }
    FinishGuide();
  } catch (const std::exception& e) {
    Utils::LogError(e.what());
    Reset();
  }
}

void GuideManager::FinishGuide() {
  inGuide_ = false;
  Utils::Log("Guide is finished.");
  OnGuideFinish();
  if (!behaviour_) throw std::runtime_error("the guide root is missing");
  behaviour_->StartCoroutine(DelayedUnlock());
  ActiveGuide();
}

engine::Task GuideManager::DelayedUnlock() {
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  // A search of the next guide that locked meanwhile keeps input locked.
  if (!currentStepDisableCollider) EnableColliders();
}

std::int32_t GuideManager::CurrentStep() const {
  if (!currentGuide || !guideEnumerator_ || !guideEnumerator_->guide || !guideEnumerator_->current) return -1;
  return static_cast<std::int32_t>(guideEnumerator_->next) - 1;
}

std::shared_ptr<GuideItem> GuideManager::CurrentGuideItem() const {
  return guideEnumerator_ ? guideEnumerator_->current : nullptr;
}

std::int32_t GuideManager::GetNextTypeStep(std::int32_t type) const {
  const std::int32_t at = CurrentStep();
  if (at < 0) return -1;
  const GuideItems& list = guideEnumerator_->guide->GuideList;
  for (std::size_t i = static_cast<std::size_t>(at); i < list.size(); ++i)
    if (list[i]->Type == type) return static_cast<std::int32_t>(i) - at;
  return -1;
}

void GuideManager::JumpStep(std::int32_t step) {
  if (step <= 0) return;
  for (std::int32_t i = 0; i < step - 1 && guideEnumerator_; ++i) guideEnumerator_->MoveNext();
  PostOnNextStep(nullptr);
  internalNextStep();
}

void GuideManager::Reset() {
  ++run_;
  for (const auto& item : trySearchItems) item->StopSearch = true;
  trySearchItems.clear();
  if (guideEnumerator_ && guideEnumerator_->current) guideEnumerator_->current->StopGuide();
  receivedIds.clear();
  prepareGuides.clear();
  currentGuide = nullptr;
  FindTargetTimeOutCallback = {};
  OnGuideFinish = {};
  onNextStep = {};
  DestroyGuideUI();
  inGuide_ = false;
  EnableColliders();
  if (behaviour_ && behaviour_->gameObject()) engine::Object::Destroy(behaviour_->gameObject());
  Corners.clear();
  // The cursor goes too: advancing the reset guide would run its next step with no guide current.
  guideEnumerator_.reset();
}

void GuideManager::OnFindTargetTimeOut() {
  Utils::LogError("OnFindTargetTimeOut");
  if (FindTargetTimeOutCallback) {
    TorvikHot::Callback<> callbacks = FindTargetTimeOutCallback;
    callbacks();
    FindTargetTimeOutCallback = {};
  }
  Reset();
}

}  // namespace Guide
