#pragma once
// The mainland edition's play-time gate. A player who is not adult may play a limited time per
// day and may not pay; one with no verified identity is asked to register. Whether a player is
// adult is decided by CNIDCommon::MAX_CHILD_AGE; with its shipped value (the smallest 32-bit
// integer) every player is adult, so Init only removes the counter and the panel and every
// purchase is allowed. Main thread only.
#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "platform/scene/mono_behaviour.h"

namespace engine {
class GameObject;
}

struct CNIDCommon {
  static int MAX_CHILD_AGE;  // adult: the verified age is greater than this
  static constexpr int MAX_TIME_UNDERAGE = 3600;
  static constexpr const char* _LOCAL_AGE_KEY = "CNOFFICIAL_CNIDAGE";
  static constexpr const char* _LOCAL_DATE_KEY = "CNOFFICIAL_STARTDAY";
  static constexpr const char* _LOCAL_PLAYTIME_KEY = "CNOFFICIAL_PLAYTIME";
  static double TOTAL_PAUSE_TIME;

  static int CHECKED_AGE();
  // A different value is stored and saved at once.
  static void SetCHECKED_AGE(int age);
  static int START_DAY();
  static double PLAY_TIME();
  static bool IS_CHILD() { return CHECKED_AGE() >= 0; }
  static bool IS_ADULT() { return MAX_CHILD_AGE < CHECKED_AGE(); }
  static bool IS_WITHIN_TIME() { return PLAY_TIME() < MAX_TIME_UNDERAGE; }
  static bool CAN_PLAY() { return IS_ADULT() || IS_WITHIN_TIME(); }
  // A new day of the month starts today's play time at 0.
  static void UpdateStartDay();
  static void UpdatePlayTime();

  // The day of the month (1..31), replaceable in tests.
  static std::function<int()> today;
  static void ResetForTests();

 private:
  static std::optional<int> _checkedAge;
};

// The registration and notice panel: four views on one object made from its template.
class CNIDCheckUI : public engine::MonoBehaviour {
 public:
  static constexpr const char* _NAME_START = "\u586b\u5199\u771f\u5b9e\u59d3\u540d";
  static constexpr const char* _CNID_START = "\u586b\u5199\u8eab\u4efd\u8bc1\u53f7\u7801";

  // Who makes the panel object from its template (the boot connects the bundles' "APSPanel.prefab");
  // none, or a factory that gives nothing, leaves the client without a panel.
  static void SetPanelFactory(std::function<engine::GameObject*()> factory);
  static CNIDCheckUI* Instance();
  static bool Shown();
  static void TryDestory();
  static void Hide();
  static bool ShowUnderAge();
  static bool ShowUnderAgePay();
  static bool ShowRegister(bool canCancle);

  void OnStartButtonClick();
  void OnCancleButtonClick() { Hide(); }
  void OnNameValueChange(const std::string& name);
  void OnCNIDValueChange(const std::string& id);
  void OnConfirmButtonClick();
  void OnUnderageButtonClick();
  void OnUnderagePayButtonClick() { Hide(); }
  bool _cnidPassed() const { return _cnidAge >= 0; }

  // The views, found by name among the panel's children.
  engine::GameObject *_startTip = nullptr, *_inputBox = nullptr, *_underageTip = nullptr,
                     *_underagePay = nullptr, *_nameTip = nullptr, *_cnidTip = nullptr,
                     *_cancleButton = nullptr, *_startButton = nullptr;
  std::string nameInput, cnidInput;
  bool confirmEnabled = false;

  static void ResetForTests();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowOnly(engine::GameObject* view);
  void UpdateConfirm() { confirmEnabled = _namePassed && _cnidAge >= 0; }

  bool _namePassed = false;
  int _cnidAge = -1;
  static CNIDCheckUI* _instance;
};

// The play-time counter on its own object "CNIDManager", and the purchase gate.
class CNIDManager : public engine::MonoBehaviour {
 public:
  static void Init();
  static bool CanPurchase();
  static void UpdateCNIDAge(int age);
  static bool ClearCounterIfAdult();
  static bool CounterNotDestroyed() { return _counter != nullptr; }
  static void ResetForTests();

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  double _pauseStartTime = 0;
  double _checkDelta = 0;
  static engine::GameObject* _counterGo;
  static CNIDManager* _counter;
};
