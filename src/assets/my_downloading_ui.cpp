/*
 * Turns the opening update's events into a loading bar, a text line and a printed status line.
 * Attach subscribes three callbacks; their handlers record phase and sizes or write text and bar
 * directly, and Update redraws from that state each frame. The bar is divided by stage: up to 0.2
 * while the phase is unknown, 0.2 to 0.9 for downloading, 0.9 to 1 after success. SetBar and
 * SetText keep copies of what they show, so PrintStatus works even without the scene's widgets.
 * Subscriptions must be removed before the stored callbacks are replaced.
 */
#include "assets/my_downloading_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "assets/bundle_manager.h"
#include "assets/res_info.h"
#include "assets/res_manager.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/lua_utility.h"
#include "core/runtime_data.h"
#include "network/tracker.h"
#include "platform/core/time.h"
#include "platform/input/gyroscope.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/headless_print.h"
#include "platform/ui/ui_camera.h"
#include "presentation/ui_common.h"

namespace {

// The largest float has 39 digits before the point, so 64 bytes hold any value uncut.
std::string Fixed2(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

// "0": a whole number, halves away from zero.
std::string Whole(float value) { return std::to_string(std::llround(static_cast<double>(value))); }

// The bar of the status line and its percentage move in steps of one cell (5 %), so that a host
// printing each change as a line of its own prints a few lines, not one per frame.
constexpr int kStatusCells = 20;

}  // namespace

// If OnDestroy has already detached, the weak pointer is empty and this does nothing.
MyDownloadingUI::~MyDownloadingUI() { Detach(); }

MyDownloadingUI* MyDownloadingUI::Find() {
  engine::GameObject* go = engine::GameObject::Find(kObjectName);
  return go ? go->GetComponent<MyDownloadingUI>() : nullptr;
}

void MyDownloadingUI::Attach(std::shared_ptr<OpeningUpdateEvents> updater) {
  // Must come first, while the members still hold the callbacks the earlier updater knows; they
  // are overwritten below. A null updater therefore just detaches.
  Detach();
  if (!updater) return;
  // Each callback tests this Ref before use, so an event arriving after the screen is gone is
  // ignored.
  engine::Ref<MyDownloadingUI> self(this);
  onPhase_ = decltype(onPhase_)::FromFunction([self](OpeningUpdatePhase p, std::string info) {
    if (self) self->OnPhaseStep(p, std::move(info));
  });
  onProcess_ = decltype(onProcess_)::FromFunction([self](float size, float total, std::string name) {
    if (self) self->OnDownloadingProcess(size, total, std::move(name));
  });
  onCount_ = decltype(onCount_)::FromFunction([self](int done, int required, std::string name) {
    if (self) self->OnDownloading(done, required, std::move(name));
  });
  updater->PhaseStep += onPhase_;
  updater->DownloadingProcess += onProcess_;
  updater->Downloading += onCount_;
  // Kept as a weak pointer, so the screen does not prolong the updater's life.
  downloadBehaviour_ = updater;
  phase = OpeningUpdatePhase::Unknown;
  phaseTime = 0;
}

void MyDownloadingUI::Detach() {
  if (auto updater = downloadBehaviour_.lock()) {
    updater->PhaseStep -= onPhase_;
    updater->DownloadingProcess -= onProcess_;
    updater->Downloading -= onCount_;
  }
  downloadBehaviour_.reset();
}

void MyDownloadingUI::Show(bool show) {
  if (auto* camera = gameObject()->GetComponentInChildren<engine::UICamera>(true)) camera->set_enabled(show);
  // Set before printing, because PrintStatus returns at once while shown_ is false.
  shown_ = show;
  if (show) PrintStatus();
}

void MyDownloadingUI::ShowGameStartButton() {
  if (loginProcess) loginProcess->gameObject()->SetActive(false);
  if (startButton) startButton->SetActive(true);
  std::string label = LocalizationManager::GetString("game_start");
  if (startLabel) startLabel->text = label;
  engine::ui::Print("[button] " + label);
}

void MyDownloadingUI::OnStartClick() {
  if (ResManager* front = ResManager::Instance()) front->StartGame();
}

void MyDownloadingUI::Start() {
  downloadSize = totalDownloadSize = 0;
  if (firstDownLoadLabel) {
    // A saved language setting hides the tip; without one the tip gets its text.
    if (engine::PlayerPrefs::HasKey("language")) firstDownLoadLabel->gameObject()->SetActive(false);
    else firstDownLoadLabel->text = LocalizationManager::GetString("first_download_tip");
  }
  SetBar(0);
  SetText(LocalizationManager::GetString("FetchManifest"));
  engine::Gyroscope::setEnabled(true);
  engine::Gyroscope::setUpdateInterval(0.05f);
  if (resInfo) SetResInfo();
}

// The resource versions are shown at once when the bundle is already a local file. Otherwise the
// bundle is first copied by a coroutine and its callback fills the label; with no copy service
// set, the label is left alone.
void MyDownloadingUI::SetResInfo() {
  const std::string file = ResManager::BundleToLocalFile(ResInfo2::RESINFO2_ABNAME);
  // With an error code the file test reports failure as false instead of throwing.
  std::error_code ec;
  if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
    SetResInfoText();
    return;
  }
  const auto& copy = BundleManager::Instance().services().runInpack;
  if (!copy) return;
  engine::Ref<MyDownloadingUI> self(this);
  StartCoroutine(
      copy(ResInfo2::RESINFO2_ABNAME, TorvikHot::Callback<std::string>::FromFunction([self](std::string) {
             if (self) self->SetResInfoText();
           })));
}

void MyDownloadingUI::SetResInfoText() {
  if (!resInfo) return;
  std::string app;
  // A failure to read these versions is logged and leaves the label as it was.
  try {
    app = ResInfo2::RuntimeEngineVersion() + "-" + RuntimeData::Version();
  } catch (const std::exception& e) {
    Logger::LogException(e);
    return;
  }
  const std::string res = ResInfo2::EngineVersion() + "-" + std::to_string(ResInfo2::Reversion());
  resInfo->text = "App:" + app + "\nRes:" + res;
}

void MyDownloadingUI::Update() {
  const auto dt = static_cast<float>(engine::Time::deltaTime());
  phaseTime += dt;
  // Fades the video in by elapsed time, about one second from 0 to 1; the last step may end
  // slightly above 1.
  if (player && player->targetCameraAlpha <= 1) player->targetCameraAlpha += dt;
  if (phase == OpeningUpdatePhase::DownloadSuccess) {
    if (phaseTime > 0.4f) SetText(LocalizationManager::GetString("login_game"));
    // Creeps on from 0.9 by 0.03 a second, reaching 1 after about 3.3 seconds.
    SetBar(std::min(1.0f, 0.9f + phaseTime * 0.3f * 0.1f));
  } else if (phase == OpeningUpdatePhase::Unknown) {
    // Rises evenly to 0.2 over the first five seconds: after 2.5 seconds it stands at 0.1.
    SetBar(0.2f * std::min(1.0f, 0.2f * phaseTime));
  }
  // Runs after the phase branch, so while a download is under way its bar and text replace what
  // that branch set. Printing comes last and shows the final state.
  if (!downOver) ShowDownloadProcess();
  PrintStatus();
}

// The word is looked up once and kept in downString: the first key asked for decides it, and later
// calls return the same word whatever key they pass.
const std::string& MyDownloadingUI::ProgressWord(const char* key) {
  if (!downString) downString = LocalizationManager::GetString(key);
  return *downString;
}

void MyDownloadingUI::ShowDownloadProcess() {
  // Sizes are in kilobytes. With 3072 of 10240 the share is 0.3, the bar stands at 0.41 and the
  // text ends in "3.00MB/10.00MB". A total of zero is kept out of the division.
  SetBar(totalDownloadSize > 0 ? downloadSize / totalDownloadSize * 0.7f + 0.2f : 0.2f);
  if (totalDownloadSize > _MINDISPLAYSIZE) {
    const std::string& word = ProgressWord("downloading");
    if (downloadUnit == 2)
      SetText(word + ":" + Fixed2(downloadSize) + "KB/" + Fixed2(totalDownloadSize) + "KB");
    else
      SetText(word + ":" + Fixed2(downloadSize * _KB2MB) + "MB/" + Fixed2(totalDownloadSize * _KB2MB) + "MB");
  } else if (totalDownloadSize > 0) {
    const std::string& word = ProgressWord("Initializing");
    SetText(word + ":" + Whole(downloadSize * 100 / totalDownloadSize) + "%");
  } else {
    SetText(ProgressWord("downloading"));
  }
}

void MyDownloadingUI::OnDownloadingProcess(float size, float total, std::string name) {
  // Progress only moves forward: an event whose size is not above the last one is dropped whole,
  // including its name and total.
  if (!(size > downloadSize)) return;
  downloadSize = size;
  bundleName = std::move(name);
  // The total and its unit are taken from the first accepted event and then stay fixed, so the
  // displayed total does not jump.
  if (downloadUnit == 0) {
    totalDownloadSize = total;
    downloadUnit = total > 1024 ? 1 : 2;
  }
  // Compares with this event's own total. Once it is reached, Update stops redrawing the download
  // line.
  downOver = size >= total;
}

void MyDownloadingUI::OnDownloading(int done, int required, std::string name) {
  (void)name;
  const std::string& word = ProgressWord("Initializing");
  if (required <= 0) return;  // nothing required: no share to show
  // Three of four bundles give a share of 0.75: the bar goes to 0.725 and the text reads 75%.
  const float share = static_cast<float>(done) / static_cast<float>(required);
  SetBar(share * 0.7f + 0.2f);
  SetText(word + ":" + Whole(share * 100) + "%");
}

void MyDownloadingUI::OnPhaseStep(OpeningUpdatePhase p, std::string info) {
  // A repeated event for the current phase does not restart the clock, so timed effects in Update
  // carry on.
  if (p != phase) {
    phase = p;
    phaseTime = 0;
  }
  switch (p) {
    case OpeningUpdatePhase::ManifestSuccess:
      SetText(LocalizationManager::GetString("ManifestSuccess"));
      break;
    // The player sees the localized text, while the detail in info goes to the log and the
    // tracker. The message box's button quits the game.
    case OpeningUpdatePhase::ManifestFail: {
      std::string text = LocalizationManager::GetString("ManifestFail");
      SetText(text);
      Logger::LogError(info);
      Tracker::PostAppsFlyerData("SSOManifestFail", "error," + info);
      UICommon::ShowMessageBox(text, LocalizationManager::GetString("ok"),
                               MessageBoxCallback::FromFunction([](MessageBox*) { Lua::QuitGame(); }),
                               std::nullopt, nullptr, 0, false);
      break;
    }
    case OpeningUpdatePhase::DownloadSuccess: {
      const std::string& word = ProgressWord("Initializing");
      SetText(word + (engine::UILabel::Arabic ? ": %100" : ": 100%"));
      // The same value from which Update continues the bar in this phase.
      SetBar(0.9f);
      break;
    }
    case OpeningUpdatePhase::Exception: SetText(std::move(info)); break;
    case OpeningUpdatePhase::Unknown: break;
  }
  PrintStatus();
}

void MyDownloadingUI::SetBar(float progress) {
  bar_ = progress;
  if (loginProcess) loginProcess->SetProcess(progress);
}

void MyDownloadingUI::SetText(std::string text) {
  // The label is assigned first because the next line moves the text away.
  if (infoLabel) infoLabel->text = text;
  text_ = std::move(text);
}

void MyDownloadingUI::PrintStatus() {
  if (!shown_) return;
  // The clamp keeps both cell counts below from going negative, which would become huge string
  // lengths.
  const float share = std::clamp(bar_, 0.0f, 1.0f);
  // Rounds down to whole cells: 0.47 fills 9 of 20 and prints 45%.
  const int filled = static_cast<int>(share * kStatusCells);
  std::string line = "[loading] [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kStatusCells - filled), '.') + "] " +
                     std::to_string(filled * 100 / kStatusCells) + "% " + text_;
  engine::ui::PrintStatus(line);
}

void MyDownloadingUI::OnDestroy() {
  Detach();
  // Also ends a resource copy that SetResInfo may still have running.
  StopAllCoroutines();
}

ENGINE_REGISTER_TYPE(MyDownloadingUI, "MyDownloadingUI", engine::MonoBehaviour,
                     .Field("infoLabel", &MyDownloadingUI::infoLabel)
                         .Field("loginProcess", &MyDownloadingUI::loginProcess)
                         .Field("firstDownLoadLabel", &MyDownloadingUI::firstDownLoadLabel)
                         .Field("resInfo", &MyDownloadingUI::resInfo)
                         .Field("startButton", &MyDownloadingUI::startButton)
                         .Field("startLabel", &MyDownloadingUI::startLabel)
                         .Field("player", &MyDownloadingUI::player)
                         .Method("OnStartClick", &MyDownloadingUI::OnStartClick))
