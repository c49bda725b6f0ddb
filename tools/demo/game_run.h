#pragma once
// The host's side of the game run that follows the start-up road: the sample scripts' module
// "Demo.GameRun" plays the parts of the game one after another (each through the classes offered
// to scripts) and logs where each part begins and how it ends; this class opens that module on an
// object of its own, steps and times the frames, credits each frame to the part that is running,
// and prints the closing summary. A part that never ran counts as failed.
//
//   demo::GameRun run(print);
//   if (run.Start()) while (!run.over() && run.frames() < limit) run.Step(1.0 / 30);
//   const bool allRan = run.Finish();  // the summary lines
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/guide_player.h"
#include "demo/touch_player.h"

namespace demo {

struct GameRunPart {
  const char* name;  // as the script logs it
  const char* what;  // what it shows, for the summary
};

// Every part the whole run must play, in the scripts' order.
inline constexpr GameRunPart kGameRunParts[] = {
    {"worldmap", "world map: the map, its heights, terrain tiles panned, marches, border walls, an arc"},
    {"towerdefence",
     "tower defence: a level built, a tower's range ring, a wave walked to the exit, the level cleared"},
    {"presentation",
     "presentation: label code points, panel hooks, touch gestures and script buttons, sound-pack "
     "sounds, music and a playlist, fog and scanner, a transition, blurs and a screen snap"},
    {"crowds", "crowds and city paths: zombies on a baked yard, wanderers, a carriage on a city path"},
    {"guide", "guide: a forced guide of a story, three taps and a drag onto a drop target"},
};

class GameRun {
 public:
  using Printer = std::function<void(const std::string&)>;
  // The log lines the script writes (after "[Run] ").
  static constexpr std::string_view kBegins = "part ", kOver = "the game run is over";

  explicit GameRun(Printer print,
                   std::vector<GameRunPart> parts = {std::begin(kGameRunParts), std::end(kGameRunParts)});
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Opens the run's module in the running script state; false (printed) when it cannot.
  bool Start();
  // A short real-time moment for the workers, then one frame of the engine's loop of `dt` seconds,
  // timed in real time; then the player's part
  // (a tap on what a guide points at or a drag of its source onto its drop target, the touches
  // for a listening gesture component).
  void Step(double dt);
  // The script has said the run is over (or it could not start).
  bool over() const { return over_; }
  long frames() const { return frames_; }
  // Prints the summary, one line per part; true when every part ran and ended well.
  bool Finish();

 private:
  struct PartRecord {
    GameRunPart part{};
    bool begun = false, ended = false, ok = false;
    std::string failure;
    long frames = 0;
    double worstSeconds = 0;
  };
  void OnLog(const std::string& message);
  PartRecord* Find(std::string_view name);

  Printer print_;
  GuidePlayer player_;
  TouchPlayer fingers_;
  std::vector<PartRecord> records_;
  PartRecord* current_ = nullptr;
  std::uint64_t logHandler_ = 0;
  long frames_ = 0;
  bool over_ = false;
};

}  // namespace demo
