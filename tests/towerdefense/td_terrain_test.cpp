// The level terrain: the ground and grid meshes as real vertex and index data, the grid's fade and
// edge-flash timeline stepped frame by frame, the size guard, mesh ownership, and the utilities.
#include "towerdefense/td_terrain.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "towerdefense/td_dynamic_mesh.h"
#include "towerdefense/td_terrain_utils.h"

namespace {

using engine::GameObject;
using Status = TDGridMesh::Status;

// A terrain object as the template makes it: the host with a ground child and a grid child.
class TDTerrainTest : public ::testing::Test {
 protected:
  TDTerrainTest() {
    root = GameObject::Create("TDTerrain");
    terrain = root->AddComponent<TDTerrain>();
    GameObject* ground = GameObject::Create("ground");
    ground->transform()->SetParent(root->transform());
    GameObject* grid = GameObject::Create("grid");
    grid->transform()->SetParent(root->transform());
    // The test keeps this material and gives it to the renderer as the shared one, so the alpha
    // written by the fade can be read back without going through the component.
    gridMaterial = std::make_shared<engine::Material>("grid", "Custom/TD", 3000, engine::ShaderProperties{});
    // The grid gets its filter and renderer before TDGridMesh is added. The ground child is given
    // neither, yet a test reads its meshFilter, so TDGroundMesh has to provide one itself.
    grid->AddComponent<engine::MeshFilter>();
    grid->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(gridMaterial);
    terrain->groundMesh = ground->AddComponent<TDGroundMesh>();
    terrain->gridMesh = grid->AddComponent<TDGridMesh>();
  }
  float GridAlpha() const { return gridMaterial->GetColor("_Color").a; }
  GameObject* GridObject() const { return terrain->gridMesh->gameObject(); }

  // As a member it is constructed before the fixture's constructor body runs, so it is already
  // there when the first objects are created.
  testsupport::FrameDriver driver;
  GameObject* root = nullptr;
  TDTerrain* terrain = nullptr;
  std::shared_ptr<engine::Material> gridMaterial;
};

TEST_F(TDTerrainTest, GroundAndGridMeshesShareEachGridPointOnce) {
  terrain->Initiate(10, 8);
  EXPECT_EQ(terrain->MaxRight(), 10);
  EXPECT_EQ(terrain->MaxBottom(), 8);
  const engine::Mesh& ground = *terrain->groundMesh->mesh;
  EXPECT_EQ(ground.vertexCount(), 41 * 39);
  // 40 x 38 cells with two triangles each make 3040 triangles, and three indices for each
  // triangle.
  EXPECT_EQ(ground.indexCount(), 3040u * 3);
  EXPECT_EQ(ground.colors().size(), ground.vertices().size());
  EXPECT_TRUE(ground.uv().empty());
  EXPECT_TRUE(ground.normals().empty());
  EXPECT_TRUE(ground.isDynamic());
  // The filter shows the very same mesh object and not a copy, so a refill is visible without
  // assigning it again.
  EXPECT_EQ(terrain->groundMesh->meshFilter->sharedMesh, terrain->groundMesh->mesh);
  // The first cell: corners (-15,-15), (-14,-15), (-15,-14), (-14,-14) and triangles a,d,b / b,d,e.
  EXPECT_EQ(ground.vertices()[0], engine::Vector3(-15, 0, -15));
  // Vertices are numbered in the order the cells first need them, not row by row: the first cell
  // takes 0 to 3 for itself, and later cells reuse the corners they share with it.
  EXPECT_EQ(ground.vertices()[1], engine::Vector3(-14, 0, -15));
  EXPECT_EQ(ground.vertices()[2], engine::Vector3(-15, 0, -14));
  EXPECT_EQ(ground.vertices()[3], engine::Vector3(-14, 0, -14));
  const std::vector<int> tris = ground.GetTriangles(0);
  // With this winding both triangles face up: the edge from 0 to 2 runs along z, the edge from 0
  // to 1 along x, and their cross product points along +y.
  EXPECT_EQ(std::vector<int>(tris.begin(), tris.begin() + 6), (std::vector<int>{0, 2, 1, 1, 2, 3}));
  std::set<std::pair<float, float>> points;
  for (const auto& v : ground.vertices()) points.insert({v.x, v.z});
  // A grid point stored twice would fall together in the set and make it smaller than the vertex
  // list.
  EXPECT_EQ(points.size(), ground.vertices().size());
  EXPECT_EQ(ground.bounds().min(), engine::Vector3(-15, 0, -15));
  // The far corner is the level size plus the border of 15: 10 + 15 = 25 and 8 + 15 = 23.
  EXPECT_EQ(ground.bounds().max(), engine::Vector3(25, 0, 23));
  auto* box = terrain->groundMesh->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, engine::Vector3(40, 0, 38));
  // The centre lies midway between the corners, (-15 + 25) / 2 = 5 and (-15 + 23) / 2 = 4, which
  // is also the middle of the level.
  EXPECT_EQ(box->center, engine::Vector3(5, 0, 4));

  EXPECT_FALSE(GridObject()->activeSelf());  // hidden until asked for
  terrain->ActiveGrids();
  const engine::Mesh& grid = *terrain->gridMesh->mesh;
  // The grid covers the level without the border: 10 x 8 cells need 11 x 9 points and 80 x 6
  // indices.
  EXPECT_EQ(grid.vertexCount(), 11 * 9);
  EXPECT_EQ(grid.indexCount(), 80u * 6);
  ASSERT_EQ(grid.uv().size(), grid.vertices().size());
  for (std::size_t i = 0; i < grid.vertices().size(); ++i)
    EXPECT_EQ(grid.uv()[i], engine::Vector2(grid.vertices()[i].x, grid.vertices()[i].z));
  // The last column (x = 10) has vertices of its own: no index of it is shared with x = 0.
  for (int i : grid.GetTriangles(0)) EXPECT_GE(grid.vertices()[static_cast<std::size_t>(i)].x, 0);
  ASSERT_EQ(grid.normals().size(), grid.vertices().size());
  // Only the axis is checked, so a grid facing up or down would pass.
  EXPECT_NEAR(std::fabs(grid.normals()[0].y), 1, 1e-6);

  // A rebuild refills in place: the same counts, one collider.
  terrain->Initiate(10, 8);
  EXPECT_EQ(terrain->groundMesh->mesh->vertexCount(), 41 * 39);
  // The search covers the whole terrain, so it shows both that the ground's collider is reused and
  // that the grid has none.
  EXPECT_EQ(root->GetComponentsInChildren<engine::BoxCollider>().size(), 1u);
}

TEST_F(TDTerrainTest, ALargeLevelUsesThirtyTwoBitIndices) {
  terrain->Initiate(240, 230);
  const engine::Mesh& ground = *terrain->groundMesh->mesh;
  // With the border there are 270 x 260 cells, hence 271 x 261 = 70731 vertices, more than 16-bit
  // indices can address.
  EXPECT_EQ(ground.vertexCount(), 271 * 261);
  EXPECT_EQ(ground.indexFormat(), engine::IndexFormat::UInt32);
  EXPECT_EQ(ground.indexCount(), 270u * 260 * 6);
  const std::vector<int> tris = ground.GetTriangles(0);
  // The highest index is 70730. Cut to 16 bits it would become 5194, so this catches indices
  // narrowed on the way.
  EXPECT_EQ(tris.back(), ground.vertexCount() - 1);
}

TEST_F(TDTerrainTest, ASizeOutsideTheLimitIsRefusedBeforeAnyMesh) {
  for (auto [w, h] : {std::pair{5000, 8}, std::pair{10, -1}, std::pair{1025, 1025}}) {
    EXPECT_THROW(terrain->Initiate(w, h), std::invalid_argument) << w << " x " << h;
    // No size before this one was accepted, so a mesh found here could only come from the refused
    // call.
    EXPECT_EQ(terrain->groundMesh->mesh, nullptr);
    EXPECT_EQ(terrain->gridMesh->mesh, nullptr);
  }
  // A level of no cells is within the limit; it is the negative size that is refused.
  EXPECT_NO_THROW(terrain->Initiate(0, 0));
}

TEST_F(TDTerrainTest, GridFadesInShowsAndFadesOut) {
  terrain->Initiate(10, 8);
  TDGridMesh& grid = *terrain->gridMesh;
  terrain->ActiveGrids();
  EXPECT_TRUE(GridObject()->activeSelf());
  EXPECT_EQ(grid.status, Status::FadeIn);
  // The full alpha is 0.6, and the fade never sets less than a tenth of it, hence 0.06 at time 0.
  EXPECT_NEAR(GridAlpha(), 0.06f, 1e-6);  // SetColor(0): at least 0.1 of the maximum
  grid.Step(0.15f);
  // 0.15 of the 0.3 seconds have passed, which is half the fade and half of 0.6.
  EXPECT_NEAR(GridAlpha(), 0.3f, 1e-5);
  grid.FadeIn(-1);  // during FadeIn only the showing time changes
  EXPECT_EQ(grid.status, Status::FadeIn);
  // timeLeft counts down from 0.3 and still shows 0.15, so the second FadeIn did not start the
  // fade again.
  EXPECT_NEAR(grid.timeLeft, 0.15f, 1e-6);
  // 0.2 is more than the 0.15 that remain, so the step ends the fade and alpha stops at 0.6
  // instead of running past it.
  grid.Step(0.2f);
  EXPECT_EQ(grid.status, Status::Showing);
  EXPECT_NEAR(GridAlpha(), 0.6f, 1e-6);
  grid.Step(10);
  EXPECT_EQ(grid.status, Status::Showing);  // without end while switched on
  terrain->DeactiveGrids();
  EXPECT_EQ(grid.status, Status::FadeOut);
  grid.FadeOut();
  EXPECT_NEAR(grid.timeLeft, 0.3f, 1e-6);  // a second FadeOut does nothing
  grid.Step(0.1f);
  // After 0.1 seconds 0.2 of 0.3 remain, so alpha is two thirds of 0.6.
  EXPECT_NEAR(GridAlpha(), 0.4f, 1e-5);
  // A FadeIn during FadeOut turns back from alpha 0.
  grid.FadeIn(-1);
  EXPECT_EQ(grid.status, Status::FadeIn);
  EXPECT_NEAR(GridAlpha(), 0.06f, 1e-6);
  // FadeOut is accepted in the middle of a FadeIn and changes the state at once; the grid does not
  // have to be fully shown first.
  grid.FadeOut();
  grid.Step(0.31f);
  EXPECT_EQ(grid.status, Status::Hiding);
  // The end of the fade also switches the object off, which ActiveGrids has to undo the next time.
  EXPECT_FALSE(GridObject()->activeSelf());
  grid.FadeOut();
  EXPECT_EQ(grid.status, Status::Hiding);
}

TEST_F(TDTerrainTest, TheViewAtAnEdgeFlashesTheGridThroughFrames) {
  terrain->Initiate(10, 8);
  TDGridMesh& grid = *terrain->gridMesh;
  EXPECT_TRUE(terrain->MoveTo(5, 5));
  EXPECT_EQ(grid.status, Status::Hiding);
  EXPECT_EQ(grid.mesh->vertexCount(), 0);  // not built until shown
  struct Edge {
    float x, y;
    bool flashes;
  };
  // A view counts as at the edge from 0 downwards or from one cell before the far side: x = 9 of
  // 10 and y = 7 of 8 flash, while (8.9, 6.9) lies just inside and does not.
  for (Edge e :
       {Edge{0, 5, true}, Edge{9, 5, true}, Edge{5, 0, true}, Edge{5, 7, true}, Edge{8.9f, 6.9f, false}}) {
    // The state is put back by hand because the flash of the previous edge would still be in
    // FadeIn and would be taken for a new one.
    grid.status = Status::Hiding;
    EXPECT_TRUE(terrain->MoveTo(e.x, e.y));
    EXPECT_EQ(grid.status == Status::FadeIn, e.flashes) << e.x << ", " << e.y;
  }
  // A flash through real frames of 0.05 s: 0.3 s in, 0.2 s shown, 0.3 s out, then hidden (each
  // phase ends within a frame of its time, as the times are sums of frame times).
  grid.status = Status::Hiding;
  terrain->MoveTo(0, 5);
  EXPECT_EQ(grid.mesh->vertexCount(), 99);
  // Five frames are 0.25 seconds, short of the 0.3 the fade takes. Two more make 0.35 and bring it
  // into Showing.
  driver.Step(5, 0.05);
  EXPECT_EQ(grid.status, Status::FadeIn);
  driver.Step(2, 0.05);
  EXPECT_EQ(grid.status, Status::Showing);
  // A flash is not the same as switching the grid on, so DeactiveGrids may not cut it short.
  terrain->DeactiveGrids();  // the grid is not switched on: nothing
  EXPECT_EQ(grid.status, Status::Showing);
  driver.Step(5, 0.05);
  EXPECT_EQ(grid.status, Status::FadeOut);
  driver.Step(7, 0.05);
  EXPECT_EQ(grid.status, Status::Hiding);
  EXPECT_FALSE(GridObject()->activeSelf());
  // With the grid switched on, the edge does not flash it.
  terrain->ActiveGrids();
  // Ten frames are 0.5 seconds, enough to finish the fade in before the view is moved.
  driver.Step(10, 0.05);
  terrain->MoveTo(0, 0);
  EXPECT_EQ(grid.status, Status::Showing);
  // A showing time of 0 or less means no end. A flash would have set a positive time, and the grid
  // would later have faded out although it is switched on.
  EXPECT_LE(grid.showingTime, 0);
}

TEST_F(TDTerrainTest, DestroyingTheTerrainDestroysEachMeshOnce) {
  terrain->Initiate(4, 4);
  // The shared pointers keep the meshes readable after the terrain is gone; destruction shows in
  // life()->object, not in the pointer.
  std::shared_ptr<engine::Mesh> ground = terrain->groundMesh->mesh;
  std::shared_ptr<engine::Mesh> grid = terrain->gridMesh->mesh;
  // A mesh the filter shows in place of the made one goes too.
  auto other = std::make_shared<engine::Mesh>();
  // From here the component's own mesh and the one in its filter are two objects, and the clean-up
  // must deal with both.
  terrain->gridMesh->meshFilter->sharedMesh = other;
  engine::Object::DestroyImmediate(root);
  EXPECT_FALSE(ground->life()->object);
  EXPECT_FALSE(grid->life()->object);
  EXPECT_FALSE(other->life()->object);
}

TEST(TDTerrainUtils, OperationsGiveTheirDocumentedValues) {
  // Both values are truncated and joined as z * 1000 + x: 3 * 1000 + 2 = 3002. Truncation goes
  // towards zero, so -2.9 becomes -2 and 1000 - 2 = 998; rounding down would give 997.
  EXPECT_EQ(TDTerrainUtils::XZToIndex(2.9f, 3.9f), 3002);
  EXPECT_EQ(TDTerrainUtils::XZToIndex(-2.9f, 1), 998);
  // The result is 0, 1, 2, 3 turned by the direction: entry i is (i + dir) mod 4.
  EXPECT_EQ(TDTerrainUtils::GetSlopeIndexByDir(3), (std::array<std::uint32_t, 4>{3, 0, 1, 2}));
  auto& shared = TDTerrainUtils::GetSlopeIndexByDir(1);
  EXPECT_EQ(shared, (std::array<std::uint32_t, 4>{1, 2, 3, 0}));
  // Every call returns the same array, so the next call overwrites what an earlier reference
  // shows. Copy the values if they are needed for longer; here they are compared before the second
  // call.
  EXPECT_EQ(&shared, &TDTerrainUtils::GetSlopeIndexByDir(0));
  EXPECT_EQ(TDTerrainUtils::GetSlopeRotation(3), -270);
  EXPECT_EQ(TDTerrainUtils::GetSlopeHighAutoData(2), 12u);
  EXPECT_THROW(TDTerrainUtils::GetSlopeHighAutoData(4), std::out_of_range);
  // The half added to x and z gives the centre of the cell; the third argument is the height and
  // is used as it is.
  EXPECT_EQ(TDTerrainUtils::GridToWorldPosition(2, 3, 1), engine::Vector3(2.5f, 1, 3.5f));

  // The map size is static and shared by the whole process, so it is saved here and put back after
  // the range checks.
  const int w = TDTerrainUtils::MapWidth, h = TDTerrainUtils::MapHeight;
  TDTerrainUtils::MapWidth = 10;
  TDTerrainUtils::MapHeight = 8;
  // Cells are centred on whole numbers for this test, so a width of 10 reaches to 9.5 and a height
  // of 8 to 7.5.
  EXPECT_TRUE(TDTerrainUtils::IsGridInAllRange(9.5f, 0, 0));
  EXPECT_FALSE(TDTerrainUtils::IsGridInAllRange(9.6f, 0, 0));
  EXPECT_FALSE(TDTerrainUtils::IsGridInAllRange(0.5f, 0, 1));
  EXPECT_FALSE(TDTerrainUtils::IsGridInAllRange(1, 7.6f, 0));
  TDTerrainUtils::MapWidth = w;
  TDTerrainUtils::MapHeight = h;

  auto square = TDTerrainUtils::CreateSquareMesh();
  EXPECT_EQ(square->vertices()[3], engine::Vector3(0.5f, 0, 0.5f));
  EXPECT_EQ(square->triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));
  for (const auto& n : square->normals()) EXPECT_NEAR(n.y, 1, 1e-6);

  // A fixed seed makes every run draw the same numbers, so a failure can be repeated.
  TDTerrainUtils::SeedRandom(7);
  for (int i = 0; i < 200; ++i) {
    const int r = TDTerrainUtils::Random(3, 6);
    // The integer form leaves out its upper bound, while the float form below may return it.
    EXPECT_TRUE(r >= 3 && r < 6) << r;
    const float f = TDTerrainUtils::Random(2.0f, 4.0f);
    EXPECT_TRUE(f >= 2 && f <= 4) << f;
    EXPECT_LT(TDTerrainUtils::Random(5), 5);
  }
  EXPECT_FALSE(TDTerrainUtils::RandomBool(0));
  EXPECT_TRUE(TDTerrainUtils::RandomBool(1));
}

TEST(TDTerrainUtils, PlacesUnderAParentAndDropsTheRoadsLastMaterial) {
  testsupport::FrameDriver driver;
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->set_localPosition({3, 0, 4});
  parent->transform()->set_localScale({2, 2, 2});
  GameObject* child = GameObject::Create("child");
  child->transform()->set_localScale({5, 5, 5});
  TDTerrainUtils::AddToParent(child->transform(), parent->transform(), true);
  EXPECT_EQ(child->transform()->parent(), parent->transform());
  EXPECT_EQ(child->transform()->localPosition(), engine::Vector3(0, 0, 0));
  // Keeping the world scale of 5 under a parent scaled by 2 takes a local scale of 5 / 2 = 2.5.
  // The position is not kept: the child moves to the parent's origin.
  EXPECT_EQ(child->transform()->localScale(), engine::Vector3(2.5f, 2.5f, 2.5f));  // world scale kept
  TDTerrainUtils::AddToParent(child->transform(), parent->transform(), false);
  // With false the local scale is set to 1, so the child takes on the scale of its parent.
  EXPECT_EQ(child->transform()->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_THROW(TDTerrainUtils::AddToParent(nullptr, parent->transform(), true), std::invalid_argument);

  auto* renderer = child->AddComponent<engine::MeshRenderer>();
  renderer->sharedMaterials = {
      std::make_shared<engine::Material>("a", "Custom/TD", 3000, engine::ShaderProperties{}),
      std::make_shared<engine::Material>("b", "Custom/TD", 3000, engine::ShaderProperties{})};
  TDTerrainUtils::SetRoadMaterial(child->transform());
  // Only the last entry is removed and the order stays, so "a" is left.
  ASSERT_EQ(renderer->sharedMaterials.size(), 1u);
  EXPECT_EQ(renderer->sharedMaterials[0]->name(), "a");
  TDTerrainUtils::SetRoadMaterial(parent->transform());  // no renderer: nothing
}

}  // namespace
