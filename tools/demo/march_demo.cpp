#include "demo/march_demo.h"

#include <cstdio>
#include <random>
#include <vector>

#include "movement/map_path_util.h"
#include "movement/path_drawer.h"
#include "movement/task_runner.h"
#include "movement/update_manager.h"
#include "platform/render/line_renderer.h"

namespace demo {

namespace {

using MarchSimulator::PathDrawer;
using MarchSimulator::TaskRunner;
using MarchSimulator::UpdateManager;

std::string PointsText(const char* what, const PathDrawer* d) {
  std::string text = std::string("  ") + what + (d->IsVisible() ? ": " : ": hidden");
  if (const engine::LineRenderer* line = d->PathRenderer()) {
    for (const engine::Vector3& p : line->GetPositions()) {
      char point[64];
      std::snprintf(point, sizeof point, " (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
      text += point;
    }
  }
  return text;
}

// Waits until the hub has run its lists for the window it was given.
engine::Task NextDrawerRun() { co_await engine::WaitForSeconds(UpdateManager::_MIN_DELTA * 1.5); }

}  // namespace

engine::Task MarchDemo(std::function<void(const std::string&)> print) {
  UpdateManager* hub = UpdateManager::Instance();
  MapPathUtil::RunPathDrawersOnTask = false;
  hub->MinX = 0;
  hub->MinZ = 0;
  hub->Size = 32;
  co_await NextDrawerRun();
  const std::vector<std::int32_t> ends = {0, 0};
  // An own march east then north, another player's march split where it is, a scout's line.
  PathDrawer* own =
      MapPathUtil::Draw(std::vector<std::int32_t>{2, 2, 6, 2, 10, 2, 10, 6, 10, 10}, ends, true, false);
  // Routes keep to the 24 x 16 sample map: steps are straight or diagonal.
  PathDrawer* other = MapPathUtil::Draw(std::vector<std::int32_t>{4, 14, 16, 2}, ends, false, false);
  PathDrawer* scout = MapPathUtil::Draw(std::vector<std::int32_t>{22, 2, 14, 10}, ends, false, true);
  if (own == nullptr || other == nullptr || scout == nullptr) {
    print("Marches: the lines could not be drawn");
    co_return;
  }
  other->SetDLineStart(10.5f, 0, 8.5f);
  const int windows[][3] = {{0, 0, 32}, {8, 0, 12}, {16, 12, 12}};
  for (const auto& w : windows) {
    hub->MinX = w[0];
    hub->MinZ = w[1];
    hub->Size = w[2];
    co_await NextDrawerRun();
    print("Marches, window at (" + std::to_string(w[0]) + ", " + std::to_string(w[1]) + ") size " +
          std::to_string(w[2]) + ":");
    print(PointsText("own", own));
    print(PointsText("other", other));
    print(PointsText("scout", scout));
  }
  own->DestroySelf();
  other->DestroySelf();
  scout->DestroySelf();

  // 500 other players' marches built and drawn on worker tasks; the main thread's share is
  // metered and spread over frames.
  MapPathUtil::RunPathDrawersOnTask = true;
  hub->MinX = 0;
  hub->MinZ = 0;
  hub->Size = 32;
  std::mt19937 random(20261227);
  std::uniform_int_distribution<int> cell(0, 7), length(1, 8), form(0, 2);
  std::vector<PathDrawer*> background;
  std::vector<engine::Vector3> starts;
  for (int i = 0; i < 500; ++i) {
    // Straight or diagonal lines of other players (their routes come as cells of such steps).
    const int x = cell(random), z = cell(random), d = length(random), f = form(random);
    const std::vector<std::int32_t> pt = {x, z, x + (f != 1 ? d : 0), z + (f != 0 ? d : 0)};
    if (PathDrawer* line = MapPathUtil::Draw(pt, ends, false, false)) {
      background.push_back(line);
      // Each march is a third of the way along.
      starts.push_back(engine::Vector3(x + 0.5f + (pt[2] - x) / 3.0f, 0, z + 0.5f + (pt[3] - z) / 3.0f));
    }
  }
  std::vector<bool> split(background.size(), false);
  const long appliedBefore = TaskRunner::AppliedCount();
  std::string costs;
  for (int frame = 0; frame < 60; ++frame) {
    co_await engine::NextFrame{};
    // A position reaches a march once its drawer is bound (as the scripts send them on and on).
    for (std::size_t i = 0; i < background.size(); ++i) {
      if (split[i] || !background[i]->executer()) continue;
      background[i]->SetDLineStart(starts[i].x, starts[i].y, starts[i].z);
      split[i] = true;
    }
    // The march tasks apply their results later in the frame: read the cost once it is over.
    co_await engine::WaitForEndOfFrame{};
    costs += " " + std::to_string(TaskRunner::CostThisFrame());
    if (TaskRunner::RegisteredCount() >= background.size() &&
        TaskRunner::AppliedCount() - appliedBefore >= 500)
      break;
  }
  print("Marches on worker tasks: " + std::to_string(TaskRunner::RegisteredCount()) + " of " +
        std::to_string(background.size()) + " registered; applied cost per frame:" + costs);
  for (PathDrawer* d : background) d->DestroySelf();
  MapPathUtil::RunPathDrawersOnTask = false;
}

}  // namespace demo
