// The game run that follows the start-up road, in this process on hand-stepped frames: the road to
// the scripts' quit, then the sample scripts' "Demo.GameRun" plays each part through the classes
// offered to scripts, and the summary says per part whether it ran. A part that fails or never
// runs makes the run fail while the others still run.
#include "demo/game_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "boot/road_fixture.h"
#include "core/lua_manager.h"
#include "platform/core/application.h"
#include "platform/lua/lua_state.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "worldmap/rects_group.h"

namespace {

class GameRunTest : public RoadTest {
 protected:
  // The road as the host runs it: the start button pressed once it shows, up to the scripts' quit.
  void CompleteTheRoad() {
    Boot();
    ASSERT_TRUE(StepUntil([&] {
      engine::GameObject* button = engine::GameObject::Find("Openning/StartButton");
      if (button != nullptr && button->activeInHierarchy()) button->SendMessage("OnClick");
      return engine::Application::quitRequested();
    })) << Joined();
  }
  // Plays the run to its end (bounded) and returns the summary's verdict; afterFrame runs after
  // every frame.
  bool Play(demo::GameRun& run, const std::function<void()>& afterFrame = {}) {
    if (!run.Start()) return run.Finish();
    for (int i = 0; i < 6000 && !run.over(); ++i) {
      run.Step(frames.kDefaultDelta);
      if (afterFrame) afterFrame();
    }
    return run.Finish();
  }
  demo::GameRun::Printer Print() {
    return [this](const std::string& line) { printed.push_back(line); };
  }
  bool Printed(const std::string& text) const {
    return std::any_of(printed.begin(), printed.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  std::vector<std::string> printed;
};

TEST_F(GameRunTest, EveryPartRunsThroughTheScriptsAndTheSummarySaysSo) {
  CompleteTheRoad();
  demo::GameRun run(Print());
  // The frame in which the world map says how its sprites are drawn is also counted here: the
  // draw calls of the strip groups in that frame's draw list.
  long spriteCalls = -1;
  auto countSpriteCalls = [&] {
    if (spriteCalls >= 0 || Find("WorldMap: 24 sprites from 2 atlases") < 0) return;
    spriteCalls = 0;
    for (const engine::DrawCall& call : engine::DrawList::Current().calls)
      if (call.renderer && call.renderer->GetComponent<RectsGroup>() != nullptr) ++spriteCalls;
  };
  ASSERT_TRUE(Play(run, countSpriteCalls)) << Joined();
  EXPECT_TRUE(run.over());
  EXPECT_EQ(spriteCalls, 2) << Joined();
  // Each part's own lines, written by the scripts.
  for (const char* line : {
           "WorldMap: map 24 x 16 cells",
           "WorldMap: 500 of 500 other marches drawn on worker tasks",
           "WorldMap: marches drawn: own: visible, active true; other: visible, active true; scout: visible, "
           "active true",
           "WorldMap: terrain view at (8, 8): window (0, 0), 32 tiles, 1 decorations shown",
           "WorldMap: pan 6 to (14, 8): window (6, 0), 45 tiles: 41 kept, 4 new, 3 recycled; 1 decorations "
           "shown",
           "WorldMap: 24 sprites from 2 atlases: 2 strip groups, one draw call each; a city is 1.00 x 1.00",
           "WorldMap: border walls of 2 plateaus: outer 16 vertices, inner 16 vertices, visible true",
           "WorldMap: arc from (4.50, 0.00, 4.50): 21 points over 1.00 s, highest (12.50, 5.00, 8.50), ends "
           "at "
           "(20.50, 0.00, 12.50)",
           "TowerDefence: 20 monsters (2 bosses) from 2 start areas",
           "TowerDefence: 20 of 20 monsters reached the exit",
           "TowerDefence: the level is cleared",
           "Presentation: sound bell.wav from the sound pack: playing",
           "Presentation: music handed to horn.wav: playing, drum.wav faded out",
           "Presentation: dialog blur: blurSize 3.00, world camera off",
           "Presentation: dialog closed: world camera on",
           "Presentation: gaussian blur: radius 1.50, last pass _offsets (1.50, 0.00)",
           "Presentation: screen snap blur on the script's call: _offsets (0.00, 0.00) -> (2.00, 0.00)",
           // Labels: the emoji keeps one slot and a placeholder; the Arabic run is shaped behind
           // its markup tag, and the digits follow the right-to-left order.
           "Presentation: emoji label: in 68 69 20 1f600 21, out 68 69 20 1f600 0 21",
           "Presentation: arabic label: in 5b 66 66 63 63 30 30 5d 633 644 627 645 5b 2d 5d 20 31 32, "
           "out 5b 66 66 63 63 30 30 5d fee1 fefc feff feb3 5b 2d 5d 31 32 20",
           "Presentation: arabic label with the switch off: as written",
           // The hooked panel (800 x 600 clipped, offset (0, 50), placed at (10, 20)): its world
           // clip area, its size to the script, the backdrop (400 wide, aspect 2) at the top
           // pivot scaled by max(800, 600 x 2) / 400.
           "Presentation: panel clip area (-390, -230, 410, 370), size to the script 7: 800 x 600",
           "Presentation: panel backdrop at (0, 350) scaled 3.0 x 3.0",
           "Presentation: panel clipper off: clip area unbounded",
           "Presentation: badge after the dialog camera's effects: normal pass off, then on again",
           // The player's touches: the pad's buttons reach its script, the gestures its input host.
           "Presentation: buttons clicked: OnOk, OnClose",
           "Presentation: gestures: Press(100, 100) Click(102, 101) Press(200, 200) Drag(260, 200) "
           "Drag(320, 200) DragExit() Drag2(280, 300, 520, 300) Drag2(260, 300, 540, 300) DragExit2()",
           "Presentation: pinch: fingers 240 -> 280 pixels apart",
           "Presentation: animation events: int 3, string swing, float 0.50",
           "Presentation: trigger: entered by Runner",
           "Presentation: playlist: drum.wav, then horn.wav (",
           "Presentation: music off: horn.wav faded out; on again: drum.wav, the list from its first track",
           // Fog range + 1 on the material; the scanner ring at speed 2 for 15 frames of 1/30 s
           // (its first step the frame it was shown), restarting past its range of 3.
           "Presentation: fog on: _FogRange 31.00, _FogDensity 0.02",
           "Presentation: scanner on: _ScanRange 0.93 after 15 frames, centre (10.00, 20.00)",
           "Presentation: scanner ring restarted from the centre 33 frames later",
           "Presentation: fog off, scanner off",
           "Presentation: transition: world camera off, transition camera on",
           "Presentation: transition Amount 1.00 after 10 frames, _Amount 1.00",
           "Presentation: transition over: world camera on, transition camera off",
           // Radius 6 at 8 a second: 0.75 s, about 23 frames of 1/30 s after it was shown.
           "TowerDefence: tower range ring shown: radius 6.00 after 24 frames at speed 8.00",
           "TowerDefence: tower range ring hidden",
           "Crowds: 50 zombies on the baked yard",
           "Crowds: 8 wanderers in area 1 of 1, 8 born points",
           "Crowds: soldier at its camp, reported its way, arrived 1 time(s)",
           "Crowds: city path at 4.5 s: position (10.00, 0.50, 5.00) yaw 0.0",
           "Guide: the story is read and closed",
           // The drag step advances on the drop, and the toolkit leaves the gem on its slot.
           "Guide: step 4 left",
           "Guide: guide result 1",
           "Guide: dragged Gem onto Slot",
           "Guide: 5 steps done, input unlocked",
       })
    EXPECT_TRUE(Has(line)) << line << "\n" << Joined();
  // The zombies walk to random points and take a new one on arrival, so a zombie may stand for a
  // moment in a given second (turning, or waiting behind others): nearly all keep moving.
  const long crowd = Find("Crowds: 3 s: zombies moving ");
  ASSERT_GE(crowd, 0) << Joined();
  const std::string moving = Timeline()[static_cast<std::size_t>(crowd)];
  const std::size_t count = moving.find("moving ") + 7;
  EXPECT_GE(std::stoi(moving.substr(count)), 40) << moving;
  // Each pan keeps the very tiles that stay on screen: a pass's tiles are the last pass's minus the
  // recycled ones plus the new ones, and every pan both keeps and changes some.
  long shownBefore = -1;
  int pans = 0;
  for (const std::string& line : Timeline()) {
    const std::size_t at = line.find("WorldMap: ");
    if (at == std::string::npos) continue;
    long shown = 0, kept = 0, made = 0, recycled = 0;
    if (std::sscanf(line.c_str() + at, "WorldMap: terrain view at %*[^)]): window %*[^)]), %ld tiles",
                    &shown) == 1) {
      shownBefore = shown;
    } else if (std::sscanf(
                   line.c_str() + at,
                   "WorldMap: pan %*d to %*[^)]): window %*[^)]), %ld tiles: %ld kept, %ld new, %ld recycled",
                   &shown, &kept, &made, &recycled) == 4) {
      ++pans;
      EXPECT_EQ(kept + made, shown) << line;
      EXPECT_EQ(shownBefore - recycled, kept) << line;
      EXPECT_GT(kept, 0) << line;
      EXPECT_GT(made + recycled, 0) << line;
      shownBefore = shown;
    }
  }
  EXPECT_EQ(pans, 6) << Joined();
  // The wanderers find their paths on the grid and stroll; nearly all walk in the last second.
  const long strolling = Find("Crowds: 3 s: wanderers moving ");
  ASSERT_GE(strolling, 0) << Joined();
  const std::string wanderers = Timeline()[static_cast<std::size_t>(strolling)];
  EXPECT_GE(std::stoi(wanderers.substr(wanderers.find("moving ") + 7)), 6) << wanderers;
  // The level's camera is the main one, so the movers are stepped and read their road.
  EXPECT_TRUE(Has("TowerDefence: 1.0 s, 20 walking")) << Joined();
  EXPECT_FALSE(Has("nearest LeftDistance 1000.00")) << Joined();
  for (const demo::GameRunPart& part : demo::kGameRunParts) {
    EXPECT_TRUE(Has(std::string("[Run] part ") + part.name + " begins")) << part.name;
    EXPECT_TRUE(Printed(std::string("[summary] ") + part.name + ": ok, ")) << part.name;
  }
  EXPECT_LT(Find("[Run] part worldmap ends: ok"), Find("[Run] part towerdefence begins"));
  // The player's part: each guided button tapped through the UI camera, in the guide's order.
  std::vector<std::string> taps;
  for (const std::string& line : printed)
    if (line.starts_with("[player] taps ")) taps.push_back(line.substr(14, line.find(' ', 14) - 14));
  EXPECT_EQ(taps, (std::vector<std::string>{"Play", "Build", "Claim"}));
  // Then the drag step's gem pressed where it shows and released over the slot.
  EXPECT_TRUE(Printed("[player] drags Gem from screen (")) << Joined();
  EXPECT_TRUE(Printed(") onto Slot at screen (")) << Joined();
  // The player's fingers on the gesture pad: its two buttons, then the gestures beside them.
  std::vector<std::string> touched;
  for (const std::string& line : printed)
    if (line.starts_with("[player] touches ")) touched.push_back(line.substr(17, line.find(' ', 17) - 17));
  EXPECT_EQ(touched, (std::vector<std::string>{"OkButton", "CloseButton"}));
  EXPECT_TRUE(Printed("[player] taps, drags and pinches on GesturePad"));
  EXPECT_TRUE(Has("[Run] the game run is over"));
  const std::string total = std::to_string(std::size(demo::kGameRunParts));
  EXPECT_TRUE(Printed("[summary] " + total + " of " + total + " parts ran, ")) << Joined();
  EXPECT_FALSE(Printed("FAILED"));
}

TEST_F(GameRunTest, AFailingOrMissingPartFailsTheRunAndTheOthersStillRun) {
  CompleteTheRoad();
  // The tower-defence part breaks a frame in; a part the run expects is not in the scripts.
  ASSERT_TRUE(LuaManager::Instance().GetMainState()->DoString(
      "package.loaded['Demo.TowerDefencePart'] = {name = 'towerdefence',"
      "  Run = function(run) run.Frame(); error('the level is broken') end}",
      "test"));
  std::vector<demo::GameRunPart> parts(std::begin(demo::kGameRunParts), std::end(demo::kGameRunParts));
  parts.push_back({"airshow", "a part the scripts do not have"});
  demo::GameRun run(Print(), parts);
  EXPECT_FALSE(Play(run));
  EXPECT_TRUE(Printed("[summary] towerdefence: failed: ")) << Joined();
  EXPECT_TRUE(Printed("the level is broken"));
  EXPECT_TRUE(Printed("[summary] airshow: did not run, 0 frames"));
  EXPECT_TRUE(Printed("[summary] worldmap: ok, "));
  EXPECT_TRUE(Printed("parts ran") && Printed("the game run FAILED"));
}

}  // namespace
