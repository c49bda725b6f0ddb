/*
 * Checks the navigation world against answers worked out separately: a brute-force search over the
 * baked triangles and Detour's own path queries. Tests bake a floor into tile data, place it
 * through a surface object, then create agents or query the world directly. The surface has to
 * come first, because an agent looks for its mesh as it becomes active. Frames advance when the
 * test steps its driver, so each test creates one before any object. The later tests watch agent
 * positions over many frames, where path following, avoidance and data swaps show up.
 */
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_mesh_world_internal.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/nav_fixture.h"

namespace {

using engine::GameObject;
using engine::NavMeshAgent;
using engine::NavMeshHit;
using engine::NavMeshSurface;
using engine::NavMeshWorld;
using engine::Quaternion;
using engine::Vector3;

// Returns the point of triangle abc nearest to p by finding which region p projects into: corners
// first, then edges, then the face. The order matters, since each edge formula relies on the
// corner cases having already returned.
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
  // Region tests of the point against the triangle's vertices, edges and face.
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  // The sign of vc tells whether p lies beyond edge ab. With a = (0,0,0), b = (1,0,0), c = (0,0,1)
  // and p = (0.5,0,-1), d1 = 0.5, d2 = -1, d3 = -0.5 and d4 = -1, so vc = -1 and the result is a +
  // ab * 0.5 = (0.5,0,0).
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  // d4 - d3 is the projection of bp on c - b, and d5 - d6 that of cp on b - c. They add up to the
  // squared length of bc, so their ratio is the fraction of the way from b to c.
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Here p projects inside the face. va, vb and vc are in proportion to the weights of a, b and c,
  // and dividing by their sum makes the weights add up to 1; the weight of a is implied by
  // starting from a.
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// The nearest point over every detail triangle of every polygon of the agent type's mesh.
bool BruteNearest(int agentType, Vector3 p, float maxDistance, Vector3* out) {
  // The agent type must already have a mesh, as the result is used straight away.
  auto* mesh = NavMeshWorld::Instance().MeshOf(agentType);
  const dtNavMesh* nav = mesh->nav;
  bool found = false;
  float best = 0;
  for (int t = 0; t < nav->getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav->getTile(t);
    // getMaxTiles is the capacity of the tile pool, so slots that hold no tile have to be passed
    // over.
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      const dtPolyDetail& pd = tile->detailMeshes[i];
      auto vert = [&](unsigned char k) {
        // A detail index below vertCount names a corner of the polygon itself; a higher one counts
        // on into the extra detail vertices. With vertCount 4 and vertBase 10, k = 5 reads detail
        // vertex 11.
        const float* v = k < poly.vertCount ? &tile->verts[poly.verts[k] * 3]
                                            : &tile->detailVerts[(pd.vertBase + k - poly.vertCount) * 3];
        return Vector3{v[0], v[1], v[2]};
      };
      for (int j = 0; j < pd.triCount; ++j) {
        // Detail triangles take four bytes each, three vertex indices and a flags byte, hence the
        // stride of 4.
        const unsigned char* tri = &tile->detailTris[(pd.triBase + j) * 4];
        Vector3 q = ClosestOnTriangle(p, vert(tri[0]), vert(tri[1]), vert(tri[2]));
        float d = Vector3::Distance(p, q);
        // The first candidate is taken through found, so the initial 0 in best is never compared.
        // On a tie the earlier triangle stays.
        if (!found || d < best) {
          found = true;
          best = d;
          *out = q;
        }
      }
    }
  }
  // The limit is applied after the whole search, so out may have been written even when the answer
  // is false.
  return found && best <= maxDistance;
}

// Sets the transform before the data goes in, so the mesh is placed at that position and yaw,
// which is in degrees. A refused placement marks the test failed but still returns the object.
GameObject* MakeSurface(const std::shared_ptr<const engine::NavMeshData>& data, Vector3 at = {},
                        float yaw = 0) {
  auto* go = GameObject::Create("surface");
  go->transform()->set_position(at);
  go->transform()->set_rotation(Quaternion::Euler(0, yaw, 0));
  auto* s = go->AddComponent<NavMeshSurface>();
  EXPECT_TRUE(s->ReplaceData(data));
  return go;
}

// The object is inactive while the component is added and set up, so the agent first becomes
// active with its type, radius and height in place. Set later, they would come after the agent had
// looked for a mesh with the default type.
NavMeshAgent* MakeAgent(Vector3 at, int type = 0, float radius = 0.1f) {
  auto* go = GameObject::Create("agent");
  go->transform()->set_position(at);
  go->SetActive(false);
  auto* a = go->AddComponent<NavMeshAgent>();
  a->set_agentTypeID(type);
  a->radius = radius;
  a->height = 1;
  go->SetActive(true);
  return a;
}

// Compares SamplePosition with the brute-force answer at random points, then at one chosen point
// where the nearest floor is not the one below.
TEST(NavMeshSampling, EqualsTheBruteForceNearestPointAlsoBesideAHigherFloor) {
  testsupport::FrameDriver driver;
  // A floor at 0 and a step up to 1 beside it, higher than the agent can climb.
  engine::NavBuildSource src;
  src.AddQuad({0, 0, 0}, {10, 0, 10});
  src.AddQuad({10, 1, 0}, {20, 1, 10});
  auto data = testsupport::BakeOrDie(src, testsupport::SmallAgent());
  MakeSurface(data, {3, 0, -2}, 30);  // placed away from the origin and turned

  // The fixed seed repeats the same points on each run. The ranges reach past the floors on all
  // sides, so misses are compared as well as hits.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> ux(-8, 28), uy(-1, 3), uz(-12, 18);
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    Vector3 p{ux(rng), uy(rng), uz(rng)};
    NavMeshHit hit;
    Vector3 brute;
    bool expect = BruteNearest(0, p, 2.5f, &brute);
    bool got = NavMeshWorld::Instance().SamplePosition(p, 2.5f, engine::kNavAllAreas, 0, &hit);
    ASSERT_EQ(got, expect) << p.x << "," << p.y << "," << p.z;
    if (!got) continue;
    ++hits;
    // Distance is held tighter than position because it barely reacts to a sideways slip: 2 above
    // a floor, a point 0.02 off to the side changes the distance by about 0.0001.
    EXPECT_NEAR(hit.distance, Vector3::Distance(p, brute), 1e-3f);
    EXPECT_NEAR(Vector3::Distance(hit.position, brute), 0, 2e-2f);
  }
  // Keeps the loop from passing on misses alone.
  EXPECT_GT(hits, 50);

  // Above the low floor, 1 over it, while the high floor's edge is nearer beside: the nearest
  // point is on the high floor, where Detour's own search would answer the floor below.
  auto* mesh = NavMeshWorld::Instance().MeshOf(0);
  // The edge is measured from the baked vertices instead of taken as 10, since baking may shift
  // it. Starting from a huge value lets the first high vertex replace it.
  float highEdge = 1e9f;
  const dtNavMesh* nav = mesh->nav;
  const dtMeshTile* tile = nav->getTile(0);
  for (int t = 0; t < nav->getMaxTiles(); ++t)
    if (nav->getTile(t)->header) tile = nav->getTile(t);
  // In the surface's own frame the step lies along local x = 10; work in local coordinates.
  Quaternion rot = Quaternion::Euler(0, 30, 0);
  for (int v = 0; v < tile->header->vertCount; ++v) {
    Vector3 w{tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]};
    // Undoes the placement, which turns by 30 degrees and then shifts by (3, 0, -2), so the shift
    // is taken off before the inverse rotation.
    Vector3 local = Quaternion::Inverse(rot) * (w - Vector3{3, 0, -2});
    if (local.y > 0.5f) highEdge = std::min(highEdge, local.x);
  }
  // At height 1 the high floor is about 0.8 away sideways and the low floor 1 away straight down,
  // so the high floor must win.
  Vector3 local{highEdge - 0.8f, 1.0f, 5};
  ASSERT_LT(local.x, 9.7f);  // still over the low floor
  Vector3 p = rot * local + Vector3{3, 0, -2};
  NavMeshHit hit;
  ASSERT_TRUE(NavMeshWorld::Instance().SamplePosition(p, 2, engine::kNavAllAreas, 0, &hit));
  EXPECT_NEAR(hit.position.y, 1.0f, 0.06f);
  const float c[3] = {p.x, p.y, p.z}, ext[3] = {2, 2, 2};
  dtQueryFilter filter;
  dtPolyRef ref;
  float detour[3];
  mesh->query->findNearestPoly(c, ext, &filter, &ref, detour);
  // The same point gives a height near 0 here and near 1 from SamplePosition, which shows that the
  // world does not just pass on Detour's answer.
  EXPECT_NEAR(detour[1], 0.0f, 0.06f);
}

// Both surfaces are live at once, so a wrong mask or type would find the other floor's polygons or
// none.
TEST(NavMeshSampling, AreaMaskAndAgentTypeChooseTheMesh) {
  testsupport::FrameDriver driver;
  engine::NavBuildSource src;
  src.AddQuad({0, 0, 0}, {4, 0, 4}, 0);
  src.AddQuad({6, 0, 0}, {10, 0, 4}, 2);
  MakeSurface(testsupport::BakeOrDie(src, testsupport::SmallAgent(0)));
  MakeSurface(testsupport::BakeFloor(20, 0, 24, 4, 0, testsupport::SmallAgent(5)));
  struct Case {
    Vector3 p;
    // One bit per area: 1u allows area 0, 2u area 1 and 4u area 2.
    unsigned mask;
    int type;
    bool hit;
    // Expected x of the hit, not looked at when a miss is expected.
    float x;
  } cases[] = {
      {{7, 0, 2}, engine::kNavAllAreas, 0, true, 7},  // on area 2
      {{7, 0, 2}, 1u, 0, true, 4 - 0.1f},             // area 0 only: the edge of the first floor
      {{7, 0, 2}, 4u, 0, true, 7},
      {{7, 0, 2}, 2u, 0, false, 0},                     // no polygon of area 1
      {{22, 0, 2}, engine::kNavAllAreas, 0, false, 0},  // type 0 has nothing there
      {{22, 0, 2}, engine::kNavAllAreas, 5, true, 22},
      {{2, 0, 2}, engine::kNavAllAreas, 9, false, 0},  // no mesh of type 9
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    // A reach of 3.5 covers the 3.1 from x = 7 back to the first floor's edge at 3.9, but not the
    // 12 or so from x = 22 back to the type 0 floors.
    bool got = NavMeshWorld::Instance().SamplePosition(c.p, 3.5f, c.mask, c.type, &hit);
    EXPECT_EQ(got, c.hit) << c.mask << " type " << c.type;
    if (got) {
      EXPECT_NEAR(hit.position.x, c.x, 0.08f);
    }
  }
}

TEST(NavMeshData, RoundTripsAndRefusesDamagedTiles) {
  testsupport::FrameDriver driver;
  testsupport::LogCapture log;
  auto data = testsupport::BakeFloor(0, 0, 4, 4);
  auto again = engine::NavMeshData::FromBytes(data->ToBytes());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->tile(), data->tile());
  EXPECT_EQ(again->agentTypeId(), 0);

  // One byte short is the smallest truncation, so the length check has to be exact to refuse it.
  std::string bytes = data->ToBytes();
  EXPECT_FALSE(engine::NavMeshData::FromBytes(bytes.substr(0, bytes.size() - 1)));
  EXPECT_FALSE(engine::NavMeshData::FromBytes("not navigation data at all, surely"));

  // A polygon corner index past the vertices: refused when placed, nothing read out of bounds.
  std::vector<std::uint8_t> tile = data->tile();
  const auto* header = reinterpret_cast<const dtMeshHeader*>(tile.data());
  // Finds the first polygon in the raw tile: the header comes first, then the vertices at three
  // floats or 12 bytes each, both rounded up to a multiple of 4. Four vertices put it 48 bytes
  // after the rounded header.
  std::size_t polys = ((sizeof(dtMeshHeader) + 3) & ~3u) + ((12 * header->vertCount + 3) & ~3u);
  reinterpret_cast<dtPoly*>(tile.data() + polys)->verts[0] = 60000;
  // Built directly from the damaged bytes and not through FromBytes, so it is AddData that has to
  // notice the bad index. It answers 0 for data it refuses.
  auto bad =
      std::make_shared<const engine::NavMeshData>(data->agent(), data->boundsMin(), data->boundsMax(), tile);
  EXPECT_EQ(NavMeshWorld::Instance().AddData(bad, {}, Quaternion::identity()), 0);
  EXPECT_TRUE(log.contains("corner outside the vertices"));
}

TEST(NavMeshAgents, CornersAndRemainingDistanceMatchDetoursStraightPath) {
  testsupport::FrameDriver driver;
  MakeSurface(testsupport::BakeSerpentine(12));
  NavMeshAgent* a = MakeAgent({0.5f, 0, 0.5f});
  a->speed = 0;  // stays at the start, so the reference path starts where it stands
  ASSERT_TRUE(a->isOnNavMesh());
  Vector3 end{11.5f, 0, 22.5f};
  ASSERT_TRUE(a->SetDestination(end));
  // The path is still pending right after the call, so the loop below steps frames until it
  // arrives, giving up after 50.
  EXPECT_TRUE(a->pathPending());
  for (int i = 0; i < 50 && a->pathPending(); ++i) driver.Step();
  ASSERT_FALSE(a->pathPending());
  ASSERT_EQ(a->pathStatus(), engine::NavMeshPathStatus::PathComplete);

  auto* mesh = NavMeshWorld::Instance().MeshOf(0);
  dtQueryFilter filter;
  const float ext[3] = {1, 1, 1};
  // Starts from where the agent really stands, as placing it on the mesh may have moved it from
  // the requested point.
  Vector3 start = a->transform()->position();
  float s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z}, sp[3], ep[3];
  dtPolyRef sref, eref;
  mesh->query->findNearestPoly(s, ext, &filter, &sref, sp);
  mesh->query->findNearestPoly(e, ext, &filter, &eref, ep);
  std::vector<dtPolyRef> polys(256);
  int npolys = 0;
  mesh->query->findPath(sref, eref, sp, ep, &filter, polys.data(), &npolys, 256);
  std::vector<float> straight(128 * 3);
  int nstraight = 0;
  mesh->query->findStraightPath(sp, ep, polys.data(), npolys, straight.data(), nullptr, nullptr, &nstraight,
                                128);
  ASSERT_GT(nstraight, 30);  // the buffer below truncates

  Vector3 corners[30];
  // The path has more corners than the array, so exactly 30 are written, and they must be the
  // first 30 in order from the start.
  ASSERT_EQ(a->GetCornersNonAlloc(corners, 30), 30);
  for (int i = 0; i < 30; ++i) {
    Vector3 d{straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]};
    EXPECT_NEAR(Vector3::Distance(corners[i], d), 0, 1e-3f) << "corner " << i;
  }
  // Sums all the corners, including those past the 30 copied above, so remainingDistance has to
  // cover the whole path and not just the truncated part.
  float length = 0;
  for (int i = 1; i < nstraight; ++i)
    length += std::sqrt(std::pow(straight[i * 3] - straight[i * 3 - 3], 2.0f) +
                        std::pow(straight[i * 3 + 1] - straight[i * 3 - 2], 2.0f) +
                        std::pow(straight[i * 3 + 2] - straight[i * 3 - 1], 2.0f));
  EXPECT_NEAR(a->remainingDistance(), length, 1e-2f);
}

TEST(NavMeshAgents, WalkToTheDestinationAndTurnToFaceTheWay) {
  testsupport::FrameDriver driver;
  MakeSurface(testsupport::BakeFloor(-10, -10, 10, 10));
  NavMeshAgent* a = MakeAgent({-5, 0, 0});
  a->speed = 3;
  a->angularSpeed = 720;
  ASSERT_TRUE(a->SetDestination({5, 0, 0}));
  driver.Step(30);
  EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 2.0f);  // facing +x on the way
  driver.Step(120);
  EXPECT_NEAR(a->transform()->position().x, 5, 0.25f);
  EXPECT_NEAR(a->remainingDistance(), 0, 0.25f);

  // Moved in code: placed again there, and walks on to the same destination.
  a->transform()->set_position({0, 0, 6});
  driver.Step(150);
  EXPECT_NEAR(Vector3::Distance(a->transform()->position(), {5, 0, 0}), 0, 0.3f);
  // A relative move goes along the surface and stops at its edge.
  a->Move({0, 0, 40});
  // The agent stood near z = 0, so an unchecked move would end near 40. The two bounds pin it to
  // the walkable edge, just inside the floor's end at 10.
  EXPECT_LT(a->transform()->position().z, 10.0f);
  EXPECT_GT(a->transform()->position().z, 9.5f);
}

TEST(NavMeshAgents, DataSwappedUnderLiveAgentsLeavesThemOnTheNewData) {
  testsupport::FrameDriver driver;
  GameObject* go = MakeSurface(testsupport::BakeFloor(-10, -10, 10, 10));
  auto* surface = go->GetComponent<NavMeshSurface>();
  std::vector<NavMeshAgent*> agents;
  // Start positions run from x = -8 to 6, while the replacement floor spans -6 to 6, so the agent
  // at -8 loses the ground under it and has to be moved inwards.
  for (int i = 0; i < 8; ++i) {
    agents.push_back(MakeAgent({-8.0f + 2 * i, 0, -5}));
    agents.back()->SetDestination({-8.0f + 2 * i, 0, 8});
  }
  driver.Step(20);
  // New data a little higher and narrower: every agent is placed onto it.
  ASSERT_TRUE(surface->ReplaceData(testsupport::BakeFloor(-6, -10, 6, 10, 0.2f)));
  driver.Step(2);
  for (NavMeshAgent* a : agents) {
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(a->transform()->position().y, 0.2f, 0.06f);
    EXPECT_LE(std::fabs(a->transform()->position().x), 6.0f);
  }
  driver.Step(200);
  // No destination is set again after the swap, so arriving near z = 8 shows that the old ones
  // were kept and new paths found on the new data.
  for (NavMeshAgent* a : agents) EXPECT_NEAR(a->transform()->position().z, 8, 0.4f);
  // Without any data they are off the mesh; data back, they are on it again.
  surface->RemoveData();
  driver.Step();
  for (NavMeshAgent* a : agents) EXPECT_FALSE(a->isOnNavMesh());
  // The surface still holds the data it removed, so it can be placed again without a new bake.
  ASSERT_TRUE(surface->AddData());
  driver.Step();
  for (NavMeshAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
}

// Two agent types on meshes of their own, walking head-on along one line: the less important
// one (priority 98) gives way, the other (97) keeps its line.
std::vector<Vector3> HeadOn(std::vector<Vector3>* other) {
  // The driver lives as long as one call, so each run starts from a new one, which the exact
  // comparison of two runs relies on.
  testsupport::FrameDriver driver;
  MakeSurface(testsupport::BakeFloor(-10, -5, 10, 5, 0, testsupport::SmallAgent(0, 0.4f)));
  MakeSurface(testsupport::BakeFloor(-10, -5, 10, 5, 0, testsupport::SmallAgent(1, 0.4f)));
  NavMeshAgent* important = MakeAgent({-6, 0, 0}, 0, 0.4f);
  NavMeshAgent* yielding = MakeAgent({6, 0, 0.05f}, 1, 0.4f);
  important->avoidancePriority = 97;
  yielding->avoidancePriority = 98;
  important->SetDestination({6, 0, 0});
  yielding->SetDestination({-6, 0, 0.05f});
  std::vector<Vector3> track;
  for (int i = 0; i < 250; ++i) {
    driver.Step(1, 0.02);
    // Both tracks grow by one entry per step, so equal indices mean the same moment. This holds as
    // long as the caller passes other in empty.
    track.push_back(important->transform()->position());
    other->push_back(yielding->transform()->position());
  }
  return track;
}

TEST(NavMeshAgents, TheLessImportantTypeGivesWayAndAFixedStepRepeatsExactly) {
  std::vector<Vector3> yielding;
  std::vector<Vector3> important = HeadOn(&yielding);
  float importantSide = 0, yieldingSide = 0, closest = 1e9f;
  for (std::size_t i = 0; i < important.size(); ++i) {
    importantSide = std::max(importantSide, std::fabs(important[i].z));
    // The yielding agent's own line is z = 0.05, so that is taken off to leave just its sidestep.
    yieldingSide = std::max(yieldingSide, std::fabs(yielding[i].z - 0.05f));
    closest = std::min(closest, Vector3::Distance(important[i], yielding[i]));
  }
  EXPECT_LT(importantSide, 0.05f);
  EXPECT_GT(yieldingSide, 0.4f);
  // Two radii of 0.4 touch at a centre distance of 0.8, so 0.6 tolerates an overlap of up to 0.2.
  EXPECT_GT(closest, 0.6f);  // they passed without overlapping much
  EXPECT_GT(important.back().x, 5.5f);
  EXPECT_LT(yielding.back().x, -5.0f);

  std::vector<Vector3> yielding2;
  std::vector<Vector3> important2 = HeadOn(&yielding2);
  for (std::size_t i = 0; i < important.size(); ++i) {
    // Exact equality on purpose: with the same fixed step, any difference in order or state
    // between runs would show up in the last bits.
    ASSERT_EQ(important[i].x, important2[i].x);
    ASSERT_EQ(important[i].z, important2[i].z);
    ASSERT_EQ(yielding[i].x, yielding2[i].x);
    ASSERT_EQ(yielding[i].z, yielding2[i].z);
  }
}

TEST(NavMeshAgents, AnEnabledObstacleIsWalkedAround) {
  testsupport::FrameDriver driver;
  MakeSurface(testsupport::BakeFloor(-10, -5, 10, 5));
  NavMeshAgent* a = MakeAgent({-6, 0, 0}, 0, 0.3f);
  auto* block = GameObject::Create("block");
  auto* obstacle = block->AddComponent<engine::NavMeshObstacle>();
  // The block stays at the origin, right on the agent's straight line from x = -6 to 6. The checks
  // below want a sidestep, a centre that never enters this radius, and arrival on the far side.
  obstacle->radius = 0.8f;
  a->SetDestination({6, 0, 0});
  float side = 0, closest = 1e9f;
  for (int i = 0; i < 200; ++i) {
    driver.Step(1, 0.02);
    Vector3 p = a->transform()->position();
    side = std::max(side, std::fabs(p.z));
    closest = std::min(closest, Vector3::Distance(p, {0, 0, 0}));
  }
  EXPECT_GT(side, 0.5f);
  EXPECT_GT(closest, 0.8f);
  EXPECT_GT(a->transform()->position().x, 5.0f);
}

}  // namespace
