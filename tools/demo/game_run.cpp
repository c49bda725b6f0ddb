#include "demo/game_run.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/lua_manager.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/loop/frame_loop.h"
#include "platform/lua/lua_state.h"

namespace demo {

namespace {

constexpr std::string_view kRunPrefix = "[Run] ";
constexpr auto kWorkerMoment = std::chrono::milliseconds(2);
// The script's object: it lives past scene loads, as the persistent root does.
constexpr const char* kOpenRun =
    "local host = engine.GameObject('GameRun')\n"
    "Lua.DontDestroyOnLoad(host)\n"
    "Lua.AttachLua('Demo/GameRun', host)\n";

std::string Milliseconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", seconds * 1000);
  return text;
}

}  // namespace

GameRun::GameRun(Printer print, std::vector<GameRunPart> parts)
    : print_(std::move(print)), player_(print_), fingers_(print_) {
  for (const GameRunPart& part : parts) {
    PartRecord record;
    record.part = part;
    records_.push_back(std::move(record));
  }
  logHandler_ = engine::Debug::AddHandler([this](const engine::LogEntry& entry) { OnLog(entry.message); });
}

GameRun::~GameRun() { engine::Debug::RemoveHandler(logHandler_); }

bool GameRun::Start() {
  engine::lua::LuaState* state = LuaManager::Instance().GetMainState();
  if (state == nullptr) {
    print_("GameRun: no script state");
    over_ = true;
    return false;
  }
  if (!state->DoString(kOpenRun, "GameRun")) {
    print_("GameRun: the run's module did not open");
    over_ = true;
    return false;
  }
  return true;
}

void GameRun::Step(double dt) {
  // Worker tasks and file reads the scripts started finish in real time: between frames they get
  // a moment (cut short once something is posted back), however fast the frames are stepped.
  const auto moment = std::chrono::steady_clock::now() + kWorkerMoment;
  while (engine::MainThread::Pending() == 0 && std::chrono::steady_clock::now() < moment)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const auto start = std::chrono::steady_clock::now();
  PartRecord* part = current_;  // the part the frame starts in is the one it is spent on
  engine::FrameLoop::Step(dt);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++frames_;
  player_.AfterFrame();
  fingers_.AfterFrame();
  if (part == nullptr) return;
  ++part->frames;
  if (seconds > part->worstSeconds) part->worstSeconds = seconds;
}

GameRun::PartRecord* GameRun::Find(std::string_view name) {
  for (PartRecord& r : records_)
    if (name == r.part.name) return &r;
  return nullptr;
}

// "[Run] part NAME begins", "[Run] part NAME ends: ok", "[Run] part NAME ends: failed: WHY",
// "[Run] the game run is over".
void GameRun::OnLog(const std::string& message) {
  std::string_view line = message;
  if (!line.starts_with(kRunPrefix)) return;
  line.remove_prefix(kRunPrefix.size());
  if (line == kOver) {
    over_ = true;
    current_ = nullptr;
    return;
  }
  if (!line.starts_with(kBegins)) return;
  line.remove_prefix(kBegins.size());
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return;
  PartRecord* record = Find(line.substr(0, space));
  if (record == nullptr) return;
  const std::string_view rest = line.substr(space + 1);
  if (rest == "begins") {
    record->begun = true;
    current_ = record;
  } else if (rest.starts_with("ends: ")) {
    record->ended = true;
    record->ok = rest == "ends: ok";
    if (!record->ok) record->failure = std::string(rest.substr(6));
    if (current_ == record) current_ = nullptr;
  }
}

bool GameRun::Finish() {
  int ran = 0;
  print_("[summary] the game run: part, result, frames, worst frame time");
  for (const PartRecord& r : records_) {
    std::string result = !r.begun ? "did not run" : !r.ended ? "did not end" : r.ok ? "ok" : r.failure;
    if (r.begun && r.ended && r.ok) ++ran;
    print_("[summary] " + std::string(r.part.name) + ": " + result + ", " + std::to_string(r.frames) +
           " frames, worst " + Milliseconds(r.worstSeconds) + " (" + r.part.what + ")");
  }
  const bool all = ran == static_cast<int>(records_.size());
  print_("[summary] " + std::to_string(ran) + " of " + std::to_string(records_.size()) + " parts ran, " +
         std::to_string(frames_) + " frames" + (all ? "" : ": the game run FAILED"));
  return all;
}

}  // namespace demo
