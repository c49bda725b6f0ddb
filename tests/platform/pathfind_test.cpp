/*
 * Tests grid path finding on two levels. The search itself is compared with a plain Dijkstra on
 * random grids, by cost and by checking that the returned cells form a connected walkable chain.
 * The seeker tests then send requests through a 10 by 10 graph and step frames until each is
 * answered. They also follow the life of a path: it is claimed by owners, released by each of
 * them, and recycled when no claim is left.
 */
#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <vector>

#include "platform/pathfind/seeker.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/wait.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::pathfind::GridCells;
using engine::pathfind::Path;
using engine::pathfind::Seeker;

// Plain Dijkstra under the same moves and costs.
std::uint32_t DijkstraCost(const GridCells& g, int start, int end, bool* reachable) {
  // Doubles as the mark for a cell not reached yet, and is what the function returns when there is
  // no way to the end.
  const std::uint32_t inf = ~0u;
  std::vector<std::uint32_t> dist(g.walkable.size(), inf);
  using Item = std::pair<std::uint32_t, int>;
  // The greater comparison turns the queue into a min-heap, so the cheapest cell comes out first.
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[start] = 0;
  open.push({0, start});
  while (!open.empty()) {
    auto [d, n] = open.top();
    open.pop();
    // A cell is queued again each time its cost drops, and the older entries stay behind. One
    // queued at 24 and later at 20 is handled at 20, and the 24 is skipped here.
    if (d != dist[n]) continue;
    int x = n % g.width, z = n / g.width;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        // The neighbour may lie at -1 or at the width, so this relies on Walkable refusing cells
        // outside the grid.
        if (!g.Walkable(x + dx, z + dz)) continue;
        // A diagonal step needs both cells beside it free, so paths cannot cut a wall's corner.
        if (dx && dz && (!g.Walkable(x + dx, z) || !g.Walkable(x, z + dz))) continue;
        std::uint32_t nd = d + (dx && dz ? engine::pathfind::kDiagonalCost : engine::pathfind::kStraightCost);
        int m = x + dx + (z + dz) * g.width;
        if (nd < dist[m]) {
          dist[m] = nd;
          open.push({nd, m});
        }
      }
  }
  *reachable = dist[end] != inf;
  return dist[end];
}

TEST(GridSearch, PathCostsEqualDijkstraOnRandomGrids) {
  std::mt19937 rng(11);
  // Shared by all rounds although the grid size changes, so anything left over from an earlier
  // search would spoil a later one.
  engine::pathfind::GridSearchScratch scratch;
  int reachable = 0, unreachable = 0;
  for (int round = 0; round < 60; ++round) {
    GridCells g;
    g.width = 20 + round % 17;
    g.depth = 15 + round % 13;
    // The share of blocked cells rises from 0.15 to 0.445 over the 60 rounds, which gives both
    // solvable and unsolvable grids.
    std::bernoulli_distribution blocked(0.15 + 0.005 * round);
    g.walkable.resize(g.width * g.depth);
    for (auto& c : g.walkable) c = blocked(rng) ? 0 : 1;
    std::uniform_int_distribution<int> cell(0, g.width * g.depth - 1);
    int s = cell(rng), e = cell(rng);
    // Both ends are opened after the random fill, so a failure means no route and not a blocked
    // end. They may be the same cell.
    g.walkable[s] = g.walkable[e] = 1;
    bool ok = false;
    std::uint32_t expect = DijkstraCost(g, s, e, &ok);
    std::uint32_t cost = 0;
    std::vector<int> path = scratch.FindPath(g, s, e, &cost);
    ASSERT_EQ(!path.empty(), ok) << "round " << round;
    if (!ok) {
      ++unreachable;
      continue;
    }
    ++reachable;
    // Costs are compared and not cells, since several different paths can share the lowest cost.
    EXPECT_EQ(cost, expect) << "round " << round;
    // The path is a chain of legal moves whose costs add up to the reported cost.
    ASSERT_EQ(path.front(), s);
    ASSERT_EQ(path.back(), e);
    std::uint32_t sum = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
      // Turns cell indices back into columns and rows: at width 20, cell 45 is x = 5, z = 2. A
      // step from cell 19 to 20 would wrap to the next row and show as dx = -19, which fails
      // below.
      int dx = path[i] % g.width - path[i - 1] % g.width, dz = path[i] / g.width - path[i - 1] / g.width;
      ASSERT_LE(std::abs(dx), 1);
      ASSERT_LE(std::abs(dz), 1);
      ASSERT_TRUE(g.walkable[path[i]]);
      sum += dx && dz ? engine::pathfind::kDiagonalCost : engine::pathfind::kStraightCost;
    }
    EXPECT_EQ(sum, cost);
  }
  // Both outcomes have to turn up often enough for the comparison to mean something.
  EXPECT_GT(reachable, 30);
  EXPECT_GT(unreachable, 3);
}

// Sets up an open grid of unit nodes and one seeker. The driver is a member, so it exists before
// the constructor body creates the first object.
class SeekerTest : public ::testing::Test {
 protected:
  SeekerTest() {
    auto* go = GameObject::Create("graph");
    graph = go->AddComponent<engine::pathfind::GridGraph>();
    graph->width = 10;
    graph->depth = 10;
    graph->nodeSize = 1;
    graph->center = {5, 0, 5};  // nodes cover [0, 10) x [0, 10)
    graph->Rebuild();
    seeker = GameObject::Create("walker")->AddComponent<Seeker>();
  }
  bool WaitDone() {
    return testsupport::StepUntil(driver, [&] { return seeker->IsDone(); });
  }
  testsupport::FrameDriver driver;
  engine::pathfind::GridGraph* graph;
  Seeker* seeker;
  std::vector<std::shared_ptr<Path>> answers;
};

TEST_F(SeekerTest, AnswersOnALaterFrameWithNodeCentresAroundWalls) {
  for (int z = 0; z < 9; ++z) graph->SetWalkable(5, z, false);  // a wall with a gap at the top
  seeker->AddPathCallback(this, [&](const std::shared_ptr<Path>& p) {
    // The claim keeps the path from being recycled after the callback, so its way points can still
    // be read below.
    p->Claim(this);
    answers.push_back(p);
  });
  long frame = driver.frame();
  seeker->StartPath({1.2f, 0, 1.7f}, {8.5f, 0, 1.5f});
  EXPECT_FALSE(seeker->IsDone());
  EXPECT_TRUE(answers.empty());  // never inside the call
  ASSERT_TRUE(WaitDone());
  EXPECT_GT(driver.frame(), frame);
  ASSERT_EQ(answers.size(), 1u);
  const Path& p = *answers[0];
  ASSERT_FALSE(p.error());
  ASSERT_GE(p.vectorPath().size(), 2u);
  // Way points are node centres, not the requested positions: (1.2, 1.7) falls in node (1, 1),
  // whose centre is (1.5, 1.5).
  EXPECT_EQ(p.vectorPath().front(), Vector3(1.5f, 0, 1.5f));
  EXPECT_EQ(p.vectorPath().back(), Vector3(8.5f, 0, 1.5f));
  bool throughGap = false;
  for (Vector3 w : p.vectorPath()) throughGap |= w == Vector3(5.5f, 0, 9.5f);
  EXPECT_TRUE(throughGap);

  // Start and end in one node: a single way point.
  seeker->StartPath({2.1f, 0, 2.1f}, {2.9f, 0, 2.4f});
  ASSERT_TRUE(WaitDone());
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_EQ(answers[1]->vectorPath().size(), 1u);
  EXPECT_EQ(answers[1]->vectorPath()[0], Vector3(2.5f, 0, 2.5f));

  // Walled in: an error answer.
  for (int x = 6; x < 10; ++x) graph->SetWalkable(x, 9, false);
  // This time z = 9 is closed as well, so column 5 has no gap left and cuts the grid in two, with
  // start and end on opposite sides.
  for (int z = 0; z < 10; ++z) graph->SetWalkable(5, z, false);
  seeker->StartPath({1, 0, 1}, {8, 0, 8});
  ASSERT_TRUE(WaitDone());
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_TRUE(answers[2]->error());
  EXPECT_TRUE(answers[2]->vectorPath().empty());
}

TEST_F(SeekerTest, CancelledAndSupersededRequests) {
  seeker->AddPathCallback(this, [&](const std::shared_ptr<Path>& p) { answers.push_back(p); });
  // Marked failed while running: answered with the error and no way points.
  seeker->StartPath({1, 0, 1}, {8, 0, 8});
  seeker->GetCurrentPath()->FailWithError("abandoned");
  ASSERT_TRUE(WaitDone());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0]->error());
  EXPECT_TRUE(answers[0]->vectorPath().empty());
  // A second request abandons the first: only the second is answered.
  auto first = seeker->StartPath({1, 0, 1}, {8, 0, 8});
  auto second = seeker->StartPath({1, 0, 1}, {3, 0, 3});
  ASSERT_TRUE(WaitDone());
  // The first search may still be running when the second is answered, so it is given time to end
  // before the answers are counted; a late extra answer would then be seen.
  testsupport::StepUntil(driver, [&] { return first->state() != engine::pathfind::PathState::Searching; });
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], second);
  EXPECT_TRUE(first->error());
  // A removed callback hears nothing.
  seeker->RemovePathCallback(this);
  seeker->StartPath({1, 0, 1}, {3, 0, 3});
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(answers.size(), 2u);
}

TEST_F(SeekerTest, EveryClaimIsReleasedExactlyOnce) {
  testsupport::LogCapture log;
  answers.clear();
  // The count is compared with this baseline, so paths that were alive before do not matter.
  std::int64_t before = Path::LiveCount();
  std::vector<std::shared_ptr<Path>> held;
  // Just the two addresses are used, as distinct owners; the values are never read.
  int owners[2];
  seeker->AddPathCallback(this, [&](const std::shared_ptr<Path>& p) {
    p->Claim(&owners[0]);
    p->Claim(&owners[1]);
    held.push_back(p);
  });
  for (int i = 0; i < 5; ++i) {
    seeker->StartPath({1, 0, 1}, {float(2 + i), 0, 8});
    ASSERT_TRUE(WaitDone());
  }
  ASSERT_EQ(held.size(), 5u);
  EXPECT_EQ(Path::LiveCount() - before, 5);  // the claimed ones stay
  for (auto& p : held) {
    p->Release(&owners[0]);
    EXPECT_FALSE(p->vectorPath().empty());  // one claim is left
    p->Release(&owners[1]);
    // The last release recycles the path. The pointers in held still exist, so the live count
    // falls because of the recycling and not because the objects are destroyed.
    EXPECT_EQ(p->state(), engine::pathfind::PathState::Recycled);
  }
  EXPECT_EQ(Path::LiveCount() - before, 0);
  EXPECT_TRUE(log.messages(engine::LogType::Error).empty());
  held[0]->Release(&owners[0]);  // a second release is refused loudly
  held[1]->Claim(&owners[0]);    // so is a claim on a returned path
  // Exactly two errors, one for each misuse above; the check before them showed that the proper
  // releases logged none.
  EXPECT_EQ(log.messages(engine::LogType::Error).size(), 2u);
  // Answers nobody claims go back to the finder on their own.
  seeker->RemovePathCallback(this);
  seeker->StartPath({1, 0, 1}, {8, 0, 8});
  ASSERT_TRUE(WaitDone());
  // With the callback removed nobody claims the answer, so the path is already recycled by the
  // time the seeker is done.
  EXPECT_EQ(seeker->GetCurrentPath()->state(), engine::pathfind::PathState::Recycled);
}

}  // namespace
