/*
 * Runs the table's scenes in order on the host's stage and goes on after a failure, so one broken
 * scene does not hide the others.
 */
#include "demo/demo_scenes.h"

#include <iterator>

#include "platform/loop/frame_loop.h"

namespace demo {

namespace {

constexpr DemoScene kScenes[] = {
    {"WorldMapDemo", &RunWorldMapDemo},
    {"TowerDefenceDemo", &RunTowerDefenceDemo},
};

}  // namespace

void SceneStage::Step(int frames, double seconds) const {
  // Any negative length means the host's own; zero is passed on.
  for (int i = 0; i < frames; ++i) engine::FrameLoop::Step(seconds < 0 ? frameSeconds_ : seconds);
}

bool RunDemoScenes(const SceneStage& stage) {
  bool ok = true;
  for (const DemoScene& scene : kScenes) {
    stage.Print(std::string("[scene] ") + scene.name);
    if (!scene.run(stage)) {
      stage.Print(std::string("[scene] ") + scene.name + " failed");
      ok = false;
    }
  }
  return ok;
}

}  // namespace demo
