#pragma once
// The progress screen of the login scene (the object "Openning"): one text line and the loading bar
// for what the opening update is doing (fetching the catalogue, copying, downloading, entering the
// game), a tip on the very first launch, the application and resource versions, and at the end the
// start button, whose press starts the game. Headless, while shown, the bar and text are printed as
// the status line "[loading] [#####.....] 45% <text>". Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "assets/opening_update_events.h"
#include "core/login_process.h"
#include "platform/media/video_player.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_label.h"

class MyDownloadingUI : public engine::MonoBehaviour {
 public:
  static constexpr float _MB2KB = 1024;
  static constexpr float _KB2MB = 1.0f / 1024;
  static constexpr float _MINDISPLAYSIZE = 5 * 1024;  // KB
  static constexpr const char* kObjectName = "Openning";

  // Authored in the scene.
  engine::Ref<engine::UILabel> infoLabel;
  engine::Ref<LoginProcess> loginProcess;
  engine::Ref<engine::UILabel> firstDownLoadLabel;
  engine::Ref<engine::UILabel> resInfo;  // may be absent
  engine::Ref<engine::GameObject> startButton;
  engine::Ref<engine::UILabel> startLabel;
  engine::Ref<engine::VideoPlayer> player;  // may be absent

  // The screen of the login scene's "Openning" object, or null.
  static MyDownloadingUI* Find();

  // Listens to an updater's events (replacing an earlier attachment); the phase starts again.
  void Attach(std::shared_ptr<OpeningUpdateEvents> updater);
  // Enables or disables the camera below the screen's object.
  void Show(bool show);
  void ShowGameStartButton();
  // The start button: ResManager::StartGame.
  void OnStartClick();

  void OnPhaseStep(OpeningUpdatePhase phase, std::string info);
  void OnDownloading(int downloadedCount, int requiredCount, std::string bundleName);
  void OnDownloadingProcess(float downloadSize, float totalDownloadSize, std::string bundleName);

  void SetResInfo();
  void SetResInfoText();

  // The bar's progress and the text line as last set.
  float bar() const { return bar_; }
  const std::string& text() const { return text_; }
  bool shown() const { return shown_; }

  OpeningUpdatePhase phase = OpeningUpdatePhase::Unknown;
  float phaseTime = -1;
  float downloadSize = 0;
  float totalDownloadSize = 0;
  std::string bundleName;
  bool downOver = true;
  int downloadUnit = 0;  // 0 none yet, 1 megabytes, 2 kilobytes
  std::optional<std::string> downString;

  ~MyDownloadingUI() override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowDownloadProcess();
  const std::string& ProgressWord(const char* key);
  void SetBar(float progress);
  void SetText(std::string text);
  void PrintStatus();
  void Detach();

  std::weak_ptr<OpeningUpdateEvents> downloadBehaviour_;
  TorvikHot::Callback2<OpeningUpdatePhase, std::string> onPhase_;
  TorvikHot::Callback<float, float, std::string> onProcess_;
  TorvikHot::Callback<int, int, std::string> onCount_;
  float bar_ = 0;
  std::string text_;
  bool shown_ = false;
};
