/*
 * Drives a whole start-up in one process and keeps what it reports as an ordered list of lines.
 * SetUp clears the process-wide state, builds the content, hooks the log and both UI sinks to
 * Append, then starts the servers, whose sign-on address the record loader needs. A test boots and
 * steps frames through StepUntil, while the queries read the lines under the mutex Append takes.
 * The hooks hold a pointer to the fixture, so TearDown removes them.
 */
#include "boot/road_fixture.h"

#include <chrono>
#include <thread>

#include "assets/bundle_manager.h"
#include "assets/res_info.h"
#include "assets/res_manager.h"
#include "boot/game_start.h"
#include "boot/game_start_links.h"
#include "content/content_builder.h"
#include "core/base_define.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "core/runtime_data.h"
#include "guide/guide_manager.h"
#include "network/tracker.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/input/gyroscope.h"
#include "platform/net/http_client.h"
#include "platform/net/web_request_http.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/services.h"
#include "platform/threading/worker_pool.h"
#include "platform/ui/headless_print.h"
#include "presentation/ui_common.h"

// The world goes first, while the managers its objects may use are still in place. The Lua state
// is destroyed before ClearInstance drops the manager it is reached through.
void RoadTest::ResetProcess() {
  testsupport::FrameDriver::ResetWorld();
  if (LuaManager::Instance().GetMainState() != nullptr) LuaManager::Instance().DestroyLuaState();
  LuaManager::ClearInstance();
  LuaManager::SetBundleSource(nullptr);
  BundleManager::Instance().ResetForTests();
  ResManager::ResetForTests();
  ResInfo2::ResetForTests();
  GameStart::ResetForTests();
  GameStartLinks::Reset();
  Guide::GuideManager::ResetForTests();
  BaseDefine::ResetForTests();
  RuntimeData::ResetForTests();
  LocalizationManager::Clear();
  UICommon::ResetForTests();
  Tracker_FA::ResetForTests();
  FileDebug::ResetForTests();
  Logger::SetDebug(false);
  engine::Resources::Reset();
  engine::PlayerPrefs::Unload();
  engine::services::Services::Reset();
  engine::Gyroscope::Reset();
  engine::Application::Reset();
}

void RoadTest::SetUp() {
  ResetProcess();
  content::BuildContent(std::filesystem::path(TORVIK_SOURCE_DIR) / "content", Content());
  engine::Application::setPersistentDataPath(Persistent().string());
  engine::Application::setDataPath((Content() / content::kPackageFileName).string());
  engine::Application::setBuiltinResourcesPath(Content().string());
  engine::RegisterHttpWebRequests();
  Logger::SetDebug(true);
  logHandler_ = engine::Debug::AddHandler([this](const engine::LogEntry& entry) { Append(entry.message); });
  engine::ui::SetPrintSink([this](const std::string& line) { Append(line); });
  engine::ui::SetStatusSink([this](const std::string& line) { Append("[status] " + line); });
  // A failed start leaves SetUp here; GoogleTest then skips the test body but still calls
  // TearDown.
  ASSERT_TRUE(servers.Start(Content()));
  const std::string signOn = servers.signOnUrl();
  RuntimeData::SetLoader([signOn](std::string_view) { return demo::BuildRecordText(signOn); });
  engine::SceneManager::SetSceneSource(engine::FindSceneText);
  engine::SceneManager::SetAssetResolver(&engine::BundleAssetResolver::Shared());
  engine::SceneManager::SetBootSceneName("Boot");
}

// The hooks go before ResetProcess, so lines logged during that reset no longer reach this
// fixture.
void RoadTest::TearDown() {
  servers.Stop();
  engine::ui::SetStatusSink(nullptr);
  engine::ui::SetPrintSink(nullptr);
  engine::Debug::RemoveHandler(logHandler_);
  ResetProcess();
}

void RoadTest::Boot() { ASSERT_TRUE(engine::SceneManager::LoadSceneAsync(0)); }

bool RoadTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
  using namespace std::chrono_literals;
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    // Peers and workers answer in real time: give them a moment when nothing has arrived yet.
    auto until = std::chrono::steady_clock::now() + 5ms;
    // The wait ends at posted work, at `done` or after 5 ms, so 6000 idle frames wait about 30 s
    // in total. If `done` turns true here, one more frame still runs before the check above
    // returns.
    while (engine::MainThread::Pending() == 0 && std::chrono::steady_clock::now() < until && !done())
      std::this_thread::sleep_for(200us);
    frames.Step(1);
  }
  return done();
}

void RoadTest::Append(std::string line) {
  std::lock_guard lock(mutex_);
  timeline_.push_back(std::move(line));
}

std::vector<std::string> RoadTest::Timeline() const {
  std::lock_guard lock(mutex_);
  return timeline_;
}

std::string RoadTest::Joined() const {
  std::string out;
  std::size_t n = 0;
  // Timeline() takes the lock and returns a copy; holding mutex_ around this call would deadlock,
  // as std::mutex is not recursive.
  for (const auto& line : Timeline()) out += std::to_string(n++) + ": " + line + "\n";
  return out;
}

bool RoadTest::Has(const std::string& text) const { return Find(text) >= 0; }

long RoadTest::Find(const std::string& text, long from) const {
  std::lock_guard lock(mutex_);
  // A negative `from` counts as 0, and one past the end finds nothing. The line at `from` is
  // searched too, so a found position matches itself again.
  for (std::size_t i = static_cast<std::size_t>(std::max(from, 0L)); i < timeline_.size(); ++i)
    if (timeline_[i].find(text) != std::string::npos) return static_cast<long>(i);
  return -1;
}

std::size_t RoadTest::Count(const std::string& text) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  // Counts lines, not occurrences: a line holding the text twice adds 1.
  for (const auto& line : timeline_) n += line.find(text) != std::string::npos;
  return n;
}
