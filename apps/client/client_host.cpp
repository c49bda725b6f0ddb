#include "client_host.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "assets/my_downloading_ui.h"
#include "core/logger.h"
#include "core/runtime_data.h"
#include "core/runtime_data_resources.h"
#include "demo/crowd_demo.h"
#include "demo/demo_device.h"
#include "demo/demo_scenes.h"
#include "demo/game_run.h"
#include "demo/guide_demo.h"
#include "demo/presentation_demo.h"
#include "demo/sprite_demo.h"
#include "platform/assets/asset.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/core/time.h"
#include "platform/loop/frame_loop.h"
#include "platform/net/web_request_http.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/threading/worker_pool.h"
#include "platform/ui/headless_print.h"

namespace host {
namespace {

constexpr double kDemoLimitSeconds = 120;
// Bounds a game run that hangs: about three minutes of frames at 30 a second.
constexpr long kGameRunFrameLimit = 6000;

// The sample content that `make demo` builds sits in <build>/content; the host is <build>/apps/client.
std::filesystem::path DefaultContentFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "content";
  return exe.parent_path().parent_path().parent_path() / "content";
}

}  // namespace

ClientHost::ClientHost(HostOptions options)
    : options_(std::move(options)), printer_(demo::TerminalPrinter::StdoutIsTerminal()) {}

bool ClientHost::Prepare() {
  engine::RegisterHttpWebRequests();
  const std::filesystem::path content =
      options_.contentDir.empty() ? DefaultContentFolder() : std::filesystem::path(options_.contentDir);
  if (options_.dataDir.empty()) options_.dataDir = (content / "persistent").string();
  if (options_.packagePath.empty()) options_.packagePath = (content / "torvik.apk").string();
  if (options_.builtinPath.empty()) options_.builtinPath = content.string();
  // The demo runs until the road completes or fails; this only bounds a road that hangs.
  if (options_.demo && options_.frames < 0 && options_.seconds < 0) options_.seconds = kDemoLimitSeconds;

  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  if (ec) {
    engine::Debug::LogError("Cannot create the data folder " + options_.dataDir + ": " + ec.message());
    return false;
  }
  engine::Application::setPersistentDataPath(options_.dataDir);
  engine::Application::setDataPath(options_.packagePath);
  engine::Application::setBuiltinResourcesPath(options_.builtinPath);
  UseBuiltinRuntimeData();
  engine::MainThread::BindToCurrentThread();
  // Scenes of loaded bundles first, then the built-in ones (the boot scene).
  engine::SceneManager::SetSceneSource(engine::FindSceneText);
  engine::SceneManager::SetAssetResolver(&engine::BundleAssetResolver::Shared());
  engine::SceneManager::SetBootSceneName(options_.bootScene);
  demo::RegisterGuideDemo();         // the built-in scene "GuideDemo"
  demo::RegisterSpriteDemo();        // the built-in scene "SpriteDemo"
  demo::RegisterPresentationDemo();  // the built-in scene "PresentationDemo"
  demo::RegisterCrowdDemo();         // the built-in scene "CrowdDemo"
  if (options_.demo) {
    Logger::SetDebug(true);  // the start-up timing lines
    if (!servers_.Start(content)) return false;
    demo::ProgramDevice();  // a launch deep link, remote settings and a billing side that delivers
  }
  const std::string signOnUrl = servers_.signOnUrl();
  RuntimeData::SetLoader([signOnUrl](std::string_view) -> std::optional<std::string> {
    return demo::BuildRecordText(signOnUrl);
  });
  return true;
}

void ClientHost::OnPrinted(const std::string& line) {
  printer_.Line(line);
  // On the road a failure box or the failure panel ends the run: headless, nobody could answer it.
  // A demo scene opened by name answers the boxes it shows itself.
  const bool road = options_.bootScene == HostOptions{}.bootScene;
  if (road && failure_.empty() &&
      (line.starts_with("[box] ") || line.starts_with("[panel] GameFail_MessageBox")))
    failure_ = line;
}

void ClientHost::PressStartButton() {
  if (startPressed_) return;
  MyDownloadingUI* screen = MyDownloadingUI::Find();
  if (!screen || !screen->startButton || !screen->startButton->activeInHierarchy()) return;
  startPressed_ = true;
  printer_.Line("[player] presses the start button");
  screen->startButton->SendMessage("OnClick", engine::Value());
}

int ClientHost::Run() {
  const std::uint64_t logHandler = engine::Debug::AddHandler([this](const engine::LogEntry& entry) {
    printer_.Line(std::string("[") + engine::LogTypeName(entry.type) + "] " + entry.message, stderr);
  });
  // What a player would see (boxes, toasts) is printed as plain lines, the progress screen as the
  // status line.
  engine::ui::SetPrintSink([this](const std::string& line) { OnPrinted(line); });
  engine::ui::SetStatusSink([this](const std::string& line) { printer_.Status(line); });
  int code = RunFrames();
  printer_.Finish();
  engine::ui::SetStatusSink(nullptr);
  engine::ui::SetPrintSink(nullptr);
  engine::Debug::RemoveHandler(logHandler);
  return code;
}

bool ClientHost::RunGame() {
  demo::GameRun run([this](const std::string& line) { printer_.Line(line); });
  if (run.Start()) {
    // Frames of the host's length, stepped as fast as they run: the run is paced by game time.
    while (!run.over() && run.frames() < kGameRunFrameLimit) run.Step(1.0 / options_.frameRate);
  }
  return run.Finish();
}

int ClientHost::RunFrames() {
  if (!Prepare()) return 1;
  engine::Debug::Log("Host: data " + options_.dataDir + ", package " + options_.packagePath);
  if (!engine::SceneManager::LoadSceneAsync(0)) {
    engine::Debug::LogError("Host: no boot scene");
    return 1;
  }
  const auto frameLength = std::chrono::duration<double>(1.0 / options_.frameRate);
  auto last = std::chrono::steady_clock::now();
  double elapsed = 0;
  for (long frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    engine::FrameLoop::Step(frame == 0 ? 0.0 : dt);
    elapsed += dt;
    if (engine::Application::quitRequested() || !failure_.empty()) break;
    PressStartButton();
    if (options_.seconds >= 0 && elapsed >= options_.seconds) break;
    std::this_thread::sleep_until(now + frameLength);
  }
  const bool completed = failure_.empty() && engine::Application::quitRequested();
  // The game run and the demo's built-in scenes run on what the completed road brought in.
  bool gameRan = true, scenesShown = true;
  if (completed && options_.demo) {
    gameRan = RunGame();
    const demo::SceneStage stage([this](const std::string& line) { printer_.Line(line); },
                                 1.0 / options_.frameRate);
    scenesShown = demo::RunDemoScenes(stage);
  }
  engine::FrameLoop::BroadcastQuit();
  engine::PlayerPrefs::Save();
  engine::WorkerPool::Shared().Shutdown();
  servers_.Stop();
  engine::Debug::Log("Host: stopped after " + std::to_string(engine::Time::frameCount()) + " frames");
  if (!failure_.empty()) {
    printer_.Line("Host: the road failed: " + failure_.substr(failure_.find(' ') + 1), stderr);
    return 1;
  }
  if (!completed) {
    printer_.Line("Host: the road did not complete", stderr);
    return 3;
  }
  if (!gameRan) {
    printer_.Line("Host: the game run failed", stderr);
    return 5;
  }
  if (!scenesShown) {
    printer_.Line("Host: a demo scene failed", stderr);
    return 4;
  }
  printer_.Line("Host: the road is complete");
  return 0;
}

}  // namespace host
