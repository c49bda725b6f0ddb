#pragma once
// The sound-pack download's interface component, on a UI object that also hosts a script module.
// It serves two layouts: a full panel (progress bar `downloadSprite`, progress text
// `downloadTips`, pause icon `pauseBtnSprite` whose parent takes the clicks) and a small widget
// (`downloadWidget`) whose click asks the module to open the panel. The mirror's reports only
// record a state and two numbers here; after each frame the recorded state becomes the progress
// display or a call of the module ("OnFinish", "OnInterrupt"), so when several reports arrive in
// one frame only the last counts. Main thread only.
#include <string>

#include "core/callbacks.h"
#include "platform/lua/lua_ref.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_sprite.h"

enum class NetTaskState { Unknow = 0, OnLoading = 1, OnInterrupt = 2, OnFinish = 3 };

class ZombieResDownLoad : public engine::MonoBehaviour {
 public:
  static constexpr const char* kPausedSprite = "d_ui_tag_left2";
  static constexpr const char* kRunningSprite = "d_ui_tag_pause";

  // Authored; any may be left empty.
  engine::Ref<engine::GameObject> downloadWidget;
  engine::Ref<engine::UISprite> downloadSprite;
  engine::Ref<engine::UILabel> downloadTips;
  engine::Ref<engine::UISprite> pauseBtnSprite;

  NetTaskState downloadState = NetTaskState::Unknow;
  float currentValue = 0;
  float totalValue = 0;
  engine::lua::LuaTable luaTable;
  // The panels' view of the pause flag, shared by all of them.
  static inline bool isPause = false;

  // Unfinished mirror: shows the widget, shows its progress and listens to it; finished (or no
  // mirror yet): hides the widget.
  void UpdateAudioChange();
  // A running job: takes over the mirror's pause flag and progress and listens; otherwise starts
  // the download with this panel listening.
  void CheckDownloadState();
  // Starts the download, hearing only its end and its break-off.
  void DownLoadInSettingPanel();

  // The handlers given to the mirror.
  void OnLoading(float current, float total);
  void OnFinish() { downloadState = NetTaskState::OnFinish; }
  void OnInterrupt() { downloadState = NetTaskState::OnInterrupt; }
  // The pause button: flips the flag, the icon and the mirror's pause.
  void PauseDownload();

  // A byte count in short: below 1,000 as it is, then K (1,000) and M (1,000,000) with one
  // decimal, cut rather than rounded.
  static std::string NumberToM(double n);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  struct Handlers {
    TorvikHot::Callback2<float, float> loading;
    TorvikHot::Callback<> finish, interrupt;
  };
  Handlers MakeHandlers(bool withProgress);
  void SetPauseIcon();
  void CallScript(const char* function);
};
