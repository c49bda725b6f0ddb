#pragma once
// The one object that runs tutorial guides: the step registries, a queue of prepared guides keyed
// by guide id, the current guide with its step cursor, the searches that wait for a queued
// guide's first target, the time-out of target searches, the events the scripts hear through the
// facade, the input lock that leaves only a step's targets clickable, and the guide root under
// which overlays are shown. Made on first use, it lives for the process; nothing is persisted.
// Main thread only.
//
//   GuideManager* m = GuideManager::Instance();
//   m->PrepareGuideJson(7, text, GuideSum::Type::force);   // queued
//   m->ActiveGuide();                                      // the head waits for its first target
//   ... a step's listener calls m->NextStep(clicked) ...
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/callbacks.h"
#include "guide/guide_behaviour.h"
#include "guide/guide_sum.h"
#include "platform/core/math.h"
#include "platform/scene/game_object.h"

namespace engine {
class UICamera;
}

namespace Guide {

class GuideUI;

class GuideManager {
 public:
  using ItemFactory = std::function<std::shared_ptr<GuideItem>()>;

  // Makes the manager with its first registrations when there is none, then touches the one-time
  // extension set-up (GuideExtension) on every call.
  static GuideManager* Instance();
  // The manager when one was made, else null; makes nothing.
  static GuideManager* Existing() { return manager_; }
  // Forgets the manager (tests: a fresh process).
  static void ResetForTests();

  GuideManager(const GuideManager&) = delete;
  GuideManager& operator=(const GuideManager&) = delete;
  ~GuideManager();

  // --- registries (the step kinds, script step modules and overlay builders by type code) ---
  void RegisterItem(std::int32_t type, ItemFactory itemType);
  template <class T>
  void RegisterItem(std::int32_t type) {
    RegisterItem(type, [] { return std::static_pointer_cast<GuideItem>(std::make_shared<T>()); });
  }
  void RegisterLuaItem(std::int32_t type, const std::string& luafile);
  bool TryRemoveItem(std::int32_t type);
  // The first builder of a code stays; a later one is dropped with a note in the guide log.
  void RegisterUI(std::int32_t type, std::unique_ptr<GuideUI> ui);
  GuideUI* GetGuideUI(std::int32_t type) const;
  // The steps of a step-list text, or none when the text is not JSON (the reader's error in the
  // guide log). Throws for a malformed list (engine::JsonTypeError, or a script step's error).
  std::optional<GuideItems> ParseGuideList(const std::string& data);
  bool HasItemType(std::int32_t type) const { return itemDict_.count(type) != 0; }
  const std::string* LuaItemModule(std::int32_t type) const;

  // --- queue and activation ---
  // Queues the guide; false when it was refused (a gid queued since the last reset, or a text
  // without steps). A malformed text throws and queues nothing.
  bool PrepareGuideJson(std::int32_t gid, const std::string& json, GuideSum::Type type);
  void ActiveGuide();
  // Makes the text's guide current at once (gid 0). A current guide's step is stopped first.
  // False when the text is not JSON (nothing becomes current). Throws for a malformed text.
  bool ActiveGuideJSON(const std::string& json, GuideSum::Type type);
  // The same with the whole text of a file.
  bool ActiveGuide(const std::string& file);
  void ActiveGuideReal(std::shared_ptr<GuideSum> list);

  // --- stepping ---
  void NextStep(engine::GameObject* obj);
  void PostOnNextStep(engine::GameObject* obj);
  void internalNextStep();
  // The index of the step being run, -1 when none.
  std::int32_t CurrentStep() const;
  std::shared_ptr<GuideItem> CurrentGuideItem() const;
  std::int32_t GetNextTypeStep(std::int32_t type) const;
  void JumpStep(std::int32_t step);

  // --- ending and overlays ---
  void Reset();
  void StopGuide() { Reset(); }
  void OnFindTargetTimeOut();
  void ShowGuideUI(engine::GameObject* obj);
  void DestroyGuideUI();
  // Finds or makes the guide root; throws when "GuideUIRoot.prefab" cannot be had.
  void InitComponent();

  // --- input lock ---
  void DisableOtherColliders(const std::vector<engine::GameObject*>& objs);
  void EnableColliders();
  void DisableOC1(engine::GameObject* obj);
  bool IsCurrentGuideForbidenEvents() const;
  void ClearFinishEvent() { OnGuideFinish = {}; }
  void ClearReceiveIds() { receivedIds.clear(); }

  // The global click hook: a click beside a free guide's target ends it.
  void UIEventOnCLick(engine::GameObject* obj);

  bool InGuide() const { return inGuide_; }
  void set_InGuide(bool value) { inGuide_ = value; }
  bool HaveGuideData() const { return !prepareGuides.empty() || inGuide_; }
  const std::shared_ptr<GuideSum>& CurrentGuide() const { return currentGuide; }
  GuideBehaviour* behaviour() const { return behaviour_.get(); }
  engine::UICamera* uiCamera() const;
  engine::GameObject* LastGuideUI() const { return lastGuideUI_.get(); }
  // Starts a step's task on the guide root, guarded: an error resets the manager, unless the
  // guide it belonged to is no longer the one running. Throws without a guide root.
  void StartStepTask(engine::Task task);

  std::vector<engine::Vector3> Corners;
  bool AutoGuide = false;
  TorvikHot::Callback<> OnGuideFinish;
  TorvikHot::Callback2<engine::GameObject*, std::int32_t> onNextStep;
  TorvikHot::Callback<engine::GameObject*> OnDisableOtherColliders;
  float TimeOutLimit = 3;
  TorvikHot::Callback<> FindTargetTimeOutCallback;
  std::vector<std::int32_t> receivedIds;
  std::vector<std::shared_ptr<GuideSum>> prepareGuides;
  std::shared_ptr<GuideSum> currentGuide;
  std::vector<std::shared_ptr<GuideItem>> trySearchItems;
  bool currentStepDisableCollider = false;

 private:
  GuideManager();
  // The cursor over the current guide's steps.
  struct Cursor {
    std::shared_ptr<GuideSum> guide;
    std::size_t next = 0;  // position of the step the next advance gives
    std::shared_ptr<GuideItem> current;
    bool MoveNext();
  };
  engine::Task TryGuideList(std::shared_ptr<GuideSum> guide);
  engine::Task DelayedUnlock();
  void FinishGuide();
  // The failure of a guide task in the guide log, then a reset.
  void ResetAfter(std::exception_ptr error);
  bool LockApplies() const;

  // Never destroyed: it lives for the process, and the engine's hooks it unhooks from in its
  // destructor are statics that may be gone at exit.
  static inline GuideManager* manager_ = nullptr;
  engine::Ref<GuideBehaviour> behaviour_;
  engine::Ref<engine::UICamera> uiCamera_;
  engine::Ref<engine::GameObject> lastGuideUI_;
  bool inGuide_ = false;
  std::map<std::int32_t, ItemFactory> itemDict_;
  std::map<std::int32_t, std::string> luaItemDict_;
  std::map<std::int32_t, std::unique_ptr<GuideUI>> uiDict_;
  std::optional<Cursor> guideEnumerator_;
  // Counts activations and resets: a failing step task of an earlier run resets nothing.
  std::uint64_t run_ = 0;
  std::uint64_t clickHook_ = 0;
};

}  // namespace Guide
