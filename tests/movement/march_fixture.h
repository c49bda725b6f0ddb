#pragma once
// A world for march drawing tests: the sample "PathLine.prefab" and its material in a real bundle
// the bundle manager serves, hand-made ground, a main camera for the update hub, and helpers that
// move the view window and step until the hub and the background service have done their work.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "movement/map_path_util.h"
#include "movement/path_data.h"
#include "movement/path_drawer.h"
#include "movement/path_executor.h"
#include "movement/task_runner.h"
#include "movement/update_manager.h"
#include "support/bundle_manager_fixture.h"
#include "support/march_ground.h"

namespace marchtest {

using engine::Vector3;
using MarchSimulator::PathDrawer;
using MarchSimulator::TaskRunner;
using MarchSimulator::UpdateManager;

inline std::string SampleFile(const std::string& relative) {
  std::ifstream in(std::filesystem::path(TORVIK_SOURCE_DIR) / "content/bundles/global_p" / relative,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class MarchTest : public bundletest::BundleManagerTest {
 protected:
  MarchTest() {
    MarchSimulator::PathData::ClearCache();
    TaskRunner::Reset();
    MapPathUtil::ResetForTests();
    MapPathUtil::RunPathDrawersOnTask = false;
    UpdateManager::SetServices({.hasMainCamera = [] { return true; }});
    const std::vector<std::string> assets = {"assets/march/patharrow.png", "assets/march/pathline.mat",
                                             "assets/march/pathline.prefab"};
    testsupport::BundleBuilder bundle("global_p");
    bundle.Add(assets[0], SampleFile("March/patharrow.png"))
        .Add(assets[1], SampleFile("March/PathLine.mat"))
        .Add(assets[2], SampleFile("March/PathLine.prefab"));
    WriteLocal(bundle);
    catalogue->InternalAddAB(bundletest::Record("global_p", assets));
    UseCatalogue();
    driver.Step();
  }
  ~MarchTest() override {
    TaskRunner::Reset();
    MarchSimulator::PathData::ClearCache();
    MapPathUtil::ResetForTests();
    MapPathUtil::RunPathDrawersOnTask = false;
    UpdateManager::ResetServices();
  }

  static UpdateManager& hub() { return *UpdateManager::Instance(); }

  // Sets the window and steps until the hub's drawer list ran for it (frames of 1/8 s).
  void MoveWindow(int minX, int minZ, int size) {
    hub().MinX = minX;
    hub().MinZ = minZ;
    hub().Size = size;
    driver.Step(1, 0.125);
  }

  // Steps frames, each once the running background tasks have finished their worker part
  // (bounded), so that every pass applies what the last one started. Others-kind marches start
  // a new cycle on every pass, so there is no frame after which nothing runs.
  void Settle(int frames = 6) {
    for (int i = 0; i < frames; ++i) {
      ASSERT_TRUE(testsupport::WaitFor([] { return TaskRunner::AllTasksDone(); }));
      driver.Step();
    }
  }

  // Steps frames until `done`; before each frame it waits (bounded) while worker tasks run.
  bool StepTasksUntil(const std::function<bool()>& done, int maxFrames = 400) {
    return testsupport::StepUntil(driver, done,
                                  {.maxFrames = maxFrames, .patience = std::chrono::seconds(5), .busy = [] {
                                     return !TaskRunner::AllTasksDone();
                                   }});
  }

  static std::vector<Vector3> Points(const PathDrawer* d) { return d->PathRenderer()->GetPositions(); }

  testsupport::MarchGround ground;
};

}  // namespace marchtest
