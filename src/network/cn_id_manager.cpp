/*
 * Limits play and purchases by an age derived from an identity number. The age, the start day and
 * the play time are kept in player preferences, while a counter object that survives scene changes
 * watches the time and raises a panel when it runs out. The panel checks the typed name and number
 * and hands only the age to CNIDManager::UpdateCNIDAge. Once the adult test passes, counter and
 * panel are destroyed. Init creates the counter and must run before time is watched.
 */
#include "network/cn_id_manager.h"

#include <ctime>

#include "network/cn_id_check.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

using engine::PlayerPrefs;

int CNIDCommon::MAX_CHILD_AGE = INT_MIN;
// Grows on each resume from a pause and is subtracted in PLAY_TIME; it is not stored, so it covers
// this run only.
double CNIDCommon::TOTAL_PAUSE_TIME = 0;
// Empty until the first read, then mirrors the stored age so later checks skip the preferences.
std::optional<int> CNIDCommon::_checkedAge;

namespace {
int LocalDayOfMonth() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mday;
}
std::function<engine::GameObject*()>& panelFactory() {
  static std::function<engine::GameObject*()> factory;
  return factory;
}
}  // namespace

// Held as a replaceable function so the day can be set without changing the device clock.
std::function<int()> CNIDCommon::today = LocalDayOfMonth;

int CNIDCommon::CHECKED_AGE() {
  // -100 stands for an age never stored, which keeps it apart from the -1 of a failed check.
  if (!_checkedAge) _checkedAge = PlayerPrefs::GetInt(_LOCAL_AGE_KEY, -100);
  return *_checkedAge;
}

void CNIDCommon::SetCHECKED_AGE(int age) {
  // The comparison also loads the cached age, and an unchanged age causes no write.
  if (CHECKED_AGE() == age) return;
  _checkedAge = age;
  PlayerPrefs::SetInt(_LOCAL_AGE_KEY, age);
  PlayerPrefs::Save();
}

// -1 matches no day of a month, so the first run is always treated as a new day.
int CNIDCommon::START_DAY() { return PlayerPrefs::GetInt(_LOCAL_DATE_KEY, -1); }

// Adds this run to the stored time and leaves out pauses: 600 stored, 300 since startup and 50
// paused give 850.
double CNIDCommon::PLAY_TIME() {
  return PlayerPrefs::GetFloat(_LOCAL_PLAYTIME_KEY, 0) + engine::Time::realtimeSinceStartup() -
         TOTAL_PAUSE_TIME;
}

void CNIDCommon::UpdateStartDay() {
  const int day = today();
  if (day == START_DAY()) return;  // only the day of the month is compared
  PlayerPrefs::SetInt(_LOCAL_DATE_KEY, day);
  // Clears only the stored part; the time since startup still counts in PLAY_TIME.
  PlayerPrefs::SetFloat(_LOCAL_PLAYTIME_KEY, 0);
  PlayerPrefs::Save();
}

// Folds this run into the stored time while the startup clock keeps running, so a PLAY_TIME read
// afterwards in the same run would count it twice. Here it is called only on quit.
void CNIDCommon::UpdatePlayTime() {
  PlayerPrefs::SetFloat(_LOCAL_PLAYTIME_KEY, static_cast<float>(PLAY_TIME()));
  PlayerPrefs::Save();
}

// Resets the values in memory only; stored preferences stay as they are.
void CNIDCommon::ResetForTests() {
  MAX_CHILD_AGE = INT_MIN;
  TOTAL_PAUSE_TIME = 0;
  _checkedAge.reset();
  today = LocalDayOfMonth;
}

// --- the panel ---

CNIDCheckUI* CNIDCheckUI::_instance = nullptr;

void CNIDCheckUI::SetPanelFactory(std::function<engine::GameObject*()> factory) {
  panelFactory() = std::move(factory);
}

// Builds the panel on first need and gives null when no factory is set or the factory makes
// nothing, so callers have to test the result.
CNIDCheckUI* CNIDCheckUI::Instance() {
  if (_instance != nullptr) return _instance;
  engine::GameObject* panel = panelFactory() ? panelFactory()() : nullptr;
  if (panel == nullptr) return nullptr;
  engine::DontDestroyOnLoad(panel);
  _instance = panel->GetComponent<CNIDCheckUI>();
  // A template without the component still works, with its views then found by name in Awake.
  if (_instance == nullptr) _instance = panel->AddComponent<CNIDCheckUI>();
  return _instance;
}

void CNIDCheckUI::Awake() {
  // A view the template did not name is looked for among the panel's children by its field name.
  auto child = [this](engine::GameObject* authored, const char* name) -> engine::GameObject* {
    if (authored != nullptr) return authored;
    engine::Transform* t = gameObject()->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  };
  _startTip = child(_startTip, "_startTip");
  _inputBox = child(_inputBox, "_inputBox");
  _underageTip = child(_underageTip, "_underageTip");
  _underagePay = child(_underagePay, "_underagePay");
  _nameTip = child(_nameTip, "_nameTip");
  _cnidTip = child(_cnidTip, "_cnidTip");
  _cancleButton = child(_cancleButton, "_cancleButton");
  _startButton = child(_startButton, "_startButton");
}

void CNIDCheckUI::OnDestroy() {
  // After TryDestory a newer panel may already be registered, and the old one must not clear it.
  if (_instance == this) _instance = nullptr;
}

// Reads the pointer directly, so asking does not create a panel.
bool CNIDCheckUI::Shown() { return _instance != nullptr && _instance->gameObject()->activeSelf(); }

void CNIDCheckUI::TryDestory() {
  if (_instance == nullptr) return;
  engine::Object::Destroy(_instance->gameObject());
  // Cleared at once, so the next Instance() builds a new panel instead of returning the one being
  // destroyed.
  _instance = nullptr;
}

void CNIDCheckUI::Hide() {
  // Goes through Instance(), so this also creates the panel when there is none and leaves it ready
  // but hidden.
  if (CNIDCheckUI* panel = Instance()) panel->gameObject()->SetActive(false);
}

// Switches the panel on and leaves at most one of the four views visible. Views that were not
// found are skipped, and a null view hides all the others.
void CNIDCheckUI::ShowOnly(engine::GameObject* view) {
  gameObject()->SetActive(true);
  for (engine::GameObject* v : {_startTip, _inputBox, _underageTip, _underagePay})
    if (v != nullptr) v->SetActive(v == view);
}

// False means that no panel could be made and nothing is shown.
bool CNIDCheckUI::ShowUnderAge() {
  CNIDCheckUI* panel = Instance();
  if (panel == nullptr) return false;
  panel->ShowOnly(panel->_underageTip);
  return true;
}

bool CNIDCheckUI::ShowUnderAgePay() {
  CNIDCheckUI* panel = Instance();
  if (panel == nullptr) return false;
  panel->ShowOnly(panel->_underagePay);
  return true;
}

bool CNIDCheckUI::ShowRegister(bool canCancle) {
  CNIDCheckUI* panel = Instance();
  if (panel == nullptr) return false;
  panel->ShowOnly(panel->_startTip);
  // Without a cancel option the cancel button goes and the start button moves from x = 150 to the
  // centre line at 0.
  if (panel->_cancleButton != nullptr) panel->_cancleButton->SetActive(canCancle);
  if (panel->_startButton != nullptr)
    panel->_startButton->transform()->set_localPosition({canCancle ? 150.0f : 0.0f, -107.0f, 0.0f});
  return true;
}

void CNIDCheckUI::OnStartButtonClick() {
  ShowOnly(_inputBox);
  nameInput = _NAME_START;
  cnidInput = _CNID_START;
  // Results of an earlier entry are dropped with the texts, so an old pass cannot be confirmed for
  // a new entry.
  _namePassed = false;
  _cnidAge = -1;
  confirmEnabled = false;
  if (_nameTip != nullptr) _nameTip->SetActive(false);
  if (_cnidTip != nullptr) _cnidTip->SetActive(false);
}

void CNIDCheckUI::OnNameValueChange(const std::string& name) {
  nameInput = name;
  _namePassed = DadoraRever::CNOfficial::CNIDCheck::IsCNName(name);
  if (_nameTip != nullptr) _nameTip->SetActive(!_namePassed);
  UpdateConfirm();
}

void CNIDCheckUI::OnCNIDValueChange(const std::string& id) {
  cnidInput = id;
  _cnidAge = DadoraRever::CNOfficial::CNIDCheck::CNIDAge(id);  // upper-cased inside
  // A negative age means the number failed, so an age of 0 is still a valid entry.
  if (_cnidTip != nullptr) _cnidTip->SetActive(_cnidAge < 0);
  UpdateConfirm();
}

// Hands the age on only when name and number have both passed; otherwise it shows the tip of each
// field that failed.
void CNIDCheckUI::OnConfirmButtonClick() {
  if (_namePassed && _cnidAge >= 0) {
    CNIDManager::UpdateCNIDAge(_cnidAge);
    return;
  }
  if (!_namePassed && _nameTip != nullptr) _nameTip->SetActive(true);
  if (_cnidAge < 0 && _cnidTip != nullptr) _cnidTip->SetActive(true);
  UpdateConfirm();
}

void CNIDCheckUI::OnUnderageButtonClick() { engine::Application::Quit(); }

void CNIDCheckUI::ResetForTests() {
  // Forgets the panel without destroying its object.
  _instance = nullptr;
  panelFactory() = nullptr;
}

// --- the counter ---

engine::GameObject* CNIDManager::_counterGo = nullptr;
CNIDManager* CNIDManager::_counter = nullptr;

// Tears down the counter and panel once the player is an adult, and does nothing otherwise. It may
// destroy the object whose method is running, so the counter's callbacks return as soon as it
// gives true.
bool CNIDManager::ClearCounterIfAdult() {
  if (!CNIDCommon::IS_ADULT()) return false;
  if (_counterGo != nullptr) engine::Object::Destroy(_counterGo);
  _counterGo = nullptr;
  _counter = nullptr;
  CNIDCheckUI::TryDestory();
  return true;
}

void CNIDManager::Init() {
  if (ClearCounterIfAdult()) return;
  // A second Init reuses the counter, so time is not watched by two of them.
  if (_counter == nullptr) {
    _counterGo = engine::GameObject::Create("CNIDManager");
    engine::DontDestroyOnLoad(_counterGo);
    _counter = _counterGo->AddComponent<CNIDManager>();
  }
  CNIDCommon::UpdateStartDay();
  CNIDCheckUI::Hide();
}

// Answers for the moment of the call. A non-adult gets false along with a panel: the payment
// notice for a child, or else a registration that can be cancelled. Completing it does not resume
// the purchase, so the caller has to ask again.
bool CNIDManager::CanPurchase() {
  if (ClearCounterIfAdult()) return true;
  // A panel already on screen is left alone rather than switched to another view.
  if (CNIDCheckUI::Shown()) return false;
  if (CNIDCommon::IS_CHILD()) CNIDCheckUI::ShowUnderAgePay();
  else CNIDCheckUI::ShowRegister(true);
  return false;
}

void CNIDManager::UpdateCNIDAge(int age) {
  const int old = CNIDCommon::CHECKED_AGE();
  if (age == old) {
    engine::Debug::Log("Try set CNID age to " + std::to_string(age) + " which is exactly the current value");
    return;
  }
  // Only the derived age is logged, never the number it came from.
  engine::Debug::Log("CNID age change from " + std::to_string(old) + " to " + std::to_string(age));
  // Stored before the adult test, so counter and panel go at once if the new age passes it.
  CNIDCommon::SetCHECKED_AGE(age);
  ClearCounterIfAdult();
}

void CNIDManager::Update() {
  _checkDelta += engine::Time::unscaledDeltaTime();
  // Limits the check to about once per unit of unscaled time: with steps of 0.4 the sum reaches
  // 1.2 on the third frame and the check runs. Game speed has no effect on it.
  if (_checkDelta <= 1) return;
  if (ClearCounterIfAdult()) return;
  // A visible panel is not raised again, so an entry in progress is not reset. An unregistered
  // player gets the registration without a cancel button.
  if (!CNIDCommon::IS_WITHIN_TIME() && !CNIDCheckUI::Shown()) {
    if (CNIDCommon::IS_CHILD()) CNIDCheckUI::ShowUnderAge();
    else CNIDCheckUI::ShowRegister(false);
  }
  _checkDelta = 0;
}

void CNIDManager::OnApplicationPause(bool paused) {
  if (ClearCounterIfAdult()) return;
  const double now = engine::Time::realtimeSinceStartup();
  if (paused) {
    _pauseStartTime = now;
    return;
  }
  // A pause at 100 with a resume at 160 adds 60 to the paused total, which PLAY_TIME then leaves
  // out.
  const double elapsed = now - _pauseStartTime;
  if (elapsed > 0) {
    CNIDCommon::TOTAL_PAUSE_TIME += elapsed;
    _pauseStartTime = 0;
  }
}

void CNIDManager::OnApplicationQuit() {
  // The single point where this run's time is stored; a run that ends without this callback adds
  // nothing to the saved time.
  if (!CNIDCommon::IS_ADULT()) CNIDCommon::UpdatePlayTime();
}

void CNIDManager::OnDestroy() {
  // Only the current counter clears the pointers; one replaced earlier must not wipe out its
  // successor.
  if (_counter == this) {
    _counter = nullptr;
    _counterGo = nullptr;
  }
}

void CNIDManager::ResetForTests() {
  _counter = nullptr;
  _counterGo = nullptr;
}

// The panel template names its views and binds its buttons to the handlers.
ENGINE_REGISTER_TYPE(CNIDCheckUI, "CNIDCheckUI", engine::MonoBehaviour,
                     .Field("_startTip", &CNIDCheckUI::_startTip)
                         .Field("_inputBox", &CNIDCheckUI::_inputBox)
                         .Field("_underageTip", &CNIDCheckUI::_underageTip)
                         .Field("_underagePay", &CNIDCheckUI::_underagePay)
                         .Field("_nameTip", &CNIDCheckUI::_nameTip)
                         .Field("_cnidTip", &CNIDCheckUI::_cnidTip)
                         .Field("_cancleButton", &CNIDCheckUI::_cancleButton)
                         .Field("_startButton", &CNIDCheckUI::_startButton)
                         .Method("OnStartButtonClick", &CNIDCheckUI::OnStartButtonClick)
                         .Method("OnCancleButtonClick", &CNIDCheckUI::OnCancleButtonClick)
                         .Method("OnNameValueChange", &CNIDCheckUI::OnNameValueChange)
                         .Method("OnCNIDValueChange", &CNIDCheckUI::OnCNIDValueChange)
                         .Method("OnConfirmButtonClick", &CNIDCheckUI::OnConfirmButtonClick)
                         .Method("OnUnderageButtonClick", &CNIDCheckUI::OnUnderageButtonClick)
                         .Method("OnUnderagePayButtonClick", &CNIDCheckUI::OnUnderagePayButtonClick))
