/*
 * Forwards guide requests to the one guide manager and turns its shared events into callbacks for
 * each caller. A start call makes a Hooks object, adds its callbacks to the manager's events and
 * keeps it in attached_; Detach undoes both. The callbacks hold the wrapper and their hooks
 * weakly, so neither is kept alive by its own listener. Hooks go on before the guide starts,
 * because a guide can finish inside the starting call.
 */
#include "guide/guide_manager_wrapper.h"

#include <stdexcept>

#include "core/logger.h"
#include "guide/guide_manager.h"

namespace Guide {

const std::shared_ptr<GuideManagerWrapper>& GuideManagerWrapper::Instance() {
  if (!manager_) manager_ = std::make_shared<GuideManagerWrapper>();
  return manager_;
}

void GuideManagerWrapper::DestroyAll() {
  if (!manager_) return;
  Logger::Log("clean GuideManagerWrapper");
  // Moving out empties manager_, so a later Instance() makes a new wrapper, while this local keeps
  // the old one alive through the loop.
  std::shared_ptr<GuideManagerWrapper> wrapper = std::move(manager_);
  GuideManager::Instance();
  // Loops over a copy because Detach erases from attached_.
  for (const auto& hooks : std::vector(wrapper->attached_)) wrapper->Detach(hooks);
}

void GuideManagerWrapper::Detach(const std::shared_ptr<Hooks>& hooks) {
  // Existing() rather than Instance(), so that unhooking never makes a manager.
  if (GuideManager* m = GuideManager::Existing()) {
    m->onNextStep -= hooks->step;
    m->OnGuideFinish -= hooks->finish;
    m->FindTargetTimeOutCallback -= hooks->timeOut;
  }
  std::erase(attached_, hooks);
}

void GuideManagerWrapper::ActiveGuide(std::int32_t tid, const std::string& jsonData, StepCallback onNextStep,
                                      ResultCallback callback, float timeOutLimit) {
  if (!onNextStep || !callback) throw std::invalid_argument("ActiveGuide needs an onNextStep and a callback");
  GuideManager* m = GuideManager::Instance();
  auto hooks = std::make_shared<Hooks>();
  std::weak_ptr<Hooks> weakHooks = hooks;
  std::weak_ptr<GuideManagerWrapper> weakSelf = weak_from_this();
  // The manager's events carry no guide: the hooks of this call listen while its guide runs.
  auto ours = [m, tid] { return m->CurrentGuide() && m->CurrentGuide()->GuideGid == tid; };
  // Reports 1 for finished and 2 for timed out, then detaches. The manager raises both events
  // while the guide is still current, so ours() holds. The weak pointers are locked only after the
  // callback, which may itself have dropped the wrapper.
  auto report = [weakSelf, weakHooks, callback, ours](std::int32_t result) {
    if (!ours()) return;
    callback(result);
    auto self = weakSelf.lock();
    auto mine = weakHooks.lock();
    if (self && mine) self->Detach(mine);
  };
  hooks->step = TorvikHot::Callback2<engine::GameObject*, std::int32_t>::FromFunction(
      [onNextStep, ours](engine::GameObject*, std::int32_t index) {
        // The index is that of the step being left, as the manager posts before it moves the
        // cursor: the first report is 0.
        if (ours()) onNextStep(index);
      });
  hooks->finish = TorvikHot::Callback<>::FromFunction([report] { report(1); });
  hooks->timeOut = TorvikHot::Callback<>::FromFunction([report] { report(2); });
  // A later call overwrites these three fields; attached_ is what keeps the earlier hooks alive.
  nextStepCall = hooks->step;
  guideFinishCall = hooks->finish;
  findTargetTimeOutCallback = hooks->timeOut;

  m->onNextStep += hooks->step;
  attached_.push_back(hooks);
  bool queued = false;
  try {
    queued = m->PrepareGuideJson(tid, jsonData, GuideSum::Type::force);
  } catch (...) {
    Detach(hooks);
    throw;
  }
  if (queued) {
    m->OnGuideFinish += hooks->finish;
    m->FindTargetTimeOutCallback += hooks->timeOut;
  } else {
    Detach(hooks);  // a refused guide never reports, so its hooks must not hear another one
  }
  // The limit of every later timed search: 0, -0 and every positive value replace it.
  if (timeOutLimit > -1.401298464324817e-45f) m->TimeOutLimit = timeOutLimit;
  // Runs for a refused guide too, and returns at once while a guide runs or a search waits.
  m->ActiveGuide();
}

void GuideManagerWrapper::StartNoForceGuide(const std::string& jsonData, TorvikHot::Callback<> callback) {
  GuideManager* m = GuideManager::Instance();
  auto hooks = std::make_shared<Hooks>();
  std::weak_ptr<Hooks> weakHooks = hooks;
  std::weak_ptr<GuideManagerWrapper> weakSelf = weak_from_this();
  hooks->finish = TorvikHot::Callback<>::FromFunction([m, weakSelf, weakHooks, callback] {
    // Matched by type, since ActiveGuideJSON gives its guide gid 0.
    const auto& current = m->CurrentGuide();
    if (!current || current->GuideType != GuideSum::Type::no_force) return;
    if (callback) callback();
    auto self = weakSelf.lock();
    auto mine = weakHooks.lock();
    if (self && mine) self->Detach(mine);
  });
  guideFinishCall = hooks->finish;
  // Added before the start: an empty array finishes within ActiveGuideJSON, and the callback then
  // runs before this function returns.
  m->OnGuideFinish += hooks->finish;
  attached_.push_back(hooks);
  bool started = false;
  try {
    started = m->ActiveGuideJSON(jsonData, GuideSum::Type::no_force);
  } catch (...) {
    Detach(hooks);
    throw;
  }
  if (!started) Detach(hooks);
}

// A reset also empties the manager's events without calling them, so a caller still waiting in
// ActiveGuide's callback gets no result.
void GuideManagerWrapper::LostConnection() { GuideManager::Instance()->Reset(); }
void GuideManagerWrapper::Reset() { GuideManager::Instance()->Reset(); }

void GuideManagerWrapper::RegisterLuaItem(std::int32_t type, const std::string& luafile) {
  GuideManager::Instance()->RegisterLuaItem(type, luafile);
}

bool GuideManagerWrapper::InGuide() { return GuideManager::Instance()->InGuide(); }

void GuideManagerWrapper::NextStep(engine::GameObject* obj) {
  GuideManager* m = GuideManager::Instance();
  m->PostOnNextStep(obj);
  m->internalNextStep();
}

void GuideManagerWrapper::DisableOtherColliders(const std::vector<engine::GameObject*>& objs) {
  GuideManager::Instance()->DisableOtherColliders(objs);
}

void GuideManagerWrapper::EnableColliders() { GuideManager::Instance()->EnableColliders(); }

}  // namespace Guide
