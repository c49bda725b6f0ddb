/*
 * Packed polygon bytes go in and wall meshes come out, for the terrain border with its outer and
 * inner walls and for the simpler minimap border. The terrain border queues a set in
 * InitiateByBytes, a frame step hands it to a decoder, and later steps upload the finished lists,
 * so its tests go through Rebuild before reading a mesh. Initiate has to run before the border's
 * other calls. The minimap border builds within the call itself and needs no frames. Both keep
 * their earlier walls when a polygon's bytes are malformed, one by cancelling and the other by
 * throwing.
 */
#include "worldmap/terrain_boundary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "worldmap/mini_map_boundary.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using TorvikHot::BoundaryCoroutine;
using TorvikHot::StringBytes;

// Encodes a polygon as 8 bytes per point, the raw 4-byte floats x then y in the machine's byte
// order. The extra bytes are zeros at the end, and a number that is not a multiple of 8 makes the
// length invalid: Packed({}, 7) is 7 bytes without a whole point.
std::shared_ptr<const StringBytes> Packed(const std::vector<Vector2>& points, std::size_t extraBytes = 0) {
  std::vector<std::uint8_t> bytes(points.size() * 8 + extraBytes, 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::memcpy(&bytes[8 * i], &points[i].x, 4);
    std::memcpy(&bytes[8 * i + 4], &points[i].y, 4);
  }
  return std::make_shared<const StringBytes>(std::move(bytes));
}

// Both polygons run clockwise when x points right and y up. Vertex 0 of the built wall comes from
// the corner (10, 10), which is the third point here and not the first.
const std::vector<Vector2> kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const std::vector<Vector2> kTriangle = {{20, 0}, {20, 5}, {25, 5}};

// A wall object: a mesh filter and a renderer with a material that has the line colour.
engine::MeshFilter* WallObject(const char* name, engine::Transform* parent) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent);
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  engine::ShaderProperties props;
  // The border reads its starting colour from this property of the outer wall's material, so the
  // green set here is what color() returns after Initiate.
  props.SetColor(TerrainBoundary::kColorProperty, Color(0, 1, 0, 1));
  renderer->set_sharedMaterial(std::make_shared<engine::Material>("wall", "Custom/Wall", 3000, props));
  return filter;
}

class TerrainBoundaryTest : public ::testing::Test {
 protected:
  // Builds a border with both walls parented to it but does not call Initiate, since one test
  // checks what happens before that call.
  TerrainBoundary* Make(bool isBreak) {
    engine::GameObject* go = engine::GameObject::Create("Border");
    auto* border = go->AddComponent<TerrainBoundary>();
    border->outFilter = WallObject("Out", go->transform());
    border->inFilter = WallObject("In", go->transform());
    border->isBreak = isBreak;
    return border;
  }
  // Steps until the border's decoder is idle again and its result is uploaded.
  void Rebuild(TerrainBoundary* border) {
    driver.Step();  // the task takes the queued set
    // The step above has to come first: until it runs, the queued set is not taken, and this wait
    // could see the decoder still idle from the previous build. A timeout leaves this helper
    // alone, and the calling test carries on.
    ASSERT_TRUE(testsupport::WaitFor([&] { return border->routine()->finished(); }));
    driver.Step(2);  // the wait ends and the lists are uploaded
  }

  testsupport::FrameDriver driver;
};

TEST_F(TerrainBoundaryTest, SquareAndTwoPolygonsReachBothWalls) {
  TerrainBoundary* border = Make(false);
  border->Initiate();
  EXPECT_EQ(border->color(), Color(0, 1, 0, 1));  // read from the outer material
  border->InitiateByBytes({Packed(kSquare)});
  Rebuild(border);
  // A point becomes a top and a bottom vertex, so 4 points give 8. The ring is closed, so its 4
  // edges give 4 quads of 6 indices, the 24 expected below.
  ASSERT_EQ(border->outMesh()->vertexCount(), 8);
  EXPECT_EQ(border->inMesh()->vertexCount(), 8);
  EXPECT_EQ(border->outMesh()->GetTriangles(0).size(), 8u * 3);
  EXPECT_EQ(border->outFilter->sharedMesh, border->outMesh());
  // The square starts at (10, 10); the inner wall is 1.8 offsets inside.
  EXPECT_NEAR(border->outMesh()->vertices()[0].x, 10 - 0.14f, 1e-5);
  // The offset is 0.14, which puts the outer corner at 9.86 and the inner one at 10 - 0.252 =
  // 9.748.
  EXPECT_NEAR(border->inMesh()->vertices()[0].x, 10 - 1.8f * 0.14f, 1e-5);

  border->InitiateByBytes({Packed(kSquare), Packed(kTriangle)});
  Rebuild(border);
  // The square's 8 vertices and the triangle's 6 share one mesh.
  EXPECT_EQ(border->outMesh()->vertexCount(), 14);
  const auto triangles = border->outMesh()->GetTriangles(0);
  ASSERT_EQ(triangles.size(), 14u * 3);
  // The square fills indices 0 to 23, so entry 24 is the first of the triangle. Its numbers must
  // be shifted by the 8 vertices before it, or it would be stitched to the square.
  EXPECT_EQ(triangles[24], 8);  // the second polygon starts at vertex 2 x 4
  EXPECT_EQ(border->inMesh()->GetTriangles(0), triangles);
}

TEST_F(TerrainBoundaryTest, BrokenInputKeepsTheOldWallsAndTheNewestSetWins) {
  TerrainBoundary* border = Make(false);
  border->Initiate();
  border->InitiateByBytes({Packed(kSquare)});
  Rebuild(border);
  // Seven bytes cannot hold a whole point. The first polygon is valid, but the set is handled as a
  // unit, so the decoder cancels and nothing is uploaded.
  border->InitiateByBytes({Packed(kSquare), Packed({}, 7)});  // a second polygon of 7 bytes
  Rebuild(border);
  EXPECT_TRUE(border->routine()->canceled());
  EXPECT_EQ(border->outMesh()->vertexCount(), 8);
  // Two sets in one frame: only the second is built.
  border->InitiateByBytes({Packed(kTriangle)});
  border->InitiateByBytes({Packed(kSquare), Packed(kTriangle)});
  Rebuild(border);
  // 14 is 8 + 6 from the second set, whereas the first set alone would have given 6.
  EXPECT_EQ(border->outMesh()->vertexCount(), 14);
  // No polygons: an empty wall.
  border->InitiateByBytes({});
  Rebuild(border);
  // An empty list is valid input and clears the wall, unlike the malformed set above, which leaves
  // it standing.
  EXPECT_EQ(border->outMesh()->vertexCount(), 0);
}

TEST_F(TerrainBoundaryTest, BreakBorderHasOnlyTheOuterWall) {
  TerrainBoundary* border = Make(true);
  engine::Renderer* inRenderer = border->inFilter->GetComponent<engine::Renderer>();
  border->Initiate();
  EXPECT_FALSE(border->inFilter->gameObject()->activeSelf());
  // In break mode the inner object is switched off and gets no mesh, so callers must expect null
  // here.
  EXPECT_EQ(border->inMesh(), nullptr);
  border->set_Color(Color(1, 0, 0, 1));
  EXPECT_EQ(border->outMaterial()->GetColor("_LineColor"), Color(1, 0, 0, 1));
  border->set_Visible(false);
  EXPECT_FALSE(border->Visible());
  // Hiding a break border leaves the inner renderer's flag alone, since its whole object is
  // already inactive.
  EXPECT_TRUE(inRenderer->enabled);
  border->InitiateByBytes({Packed(kSquare)});  // shows the border again
  EXPECT_TRUE(border->Visible());
  Rebuild(border);
  // The break wall stands exactly on the border line, without the 0.14 offset, and its top is at
  // height 3. The polygon's y becomes the world's z.
  EXPECT_EQ(border->outMesh()->vertices()[0], Vector3(10, 3, 10));
}

TEST_F(TerrainBoundaryTest, CallsBeforeInitiateAreErrorsAndASecondInitiateIsIgnored) {
  TerrainBoundary* border = Make(false);
  EXPECT_THROW(border->InitiateByBytes({Packed(kSquare)}), std::logic_error);
  EXPECT_THROW(border->set_Color(Color(1, 1, 1, 1)), std::logic_error);
  EXPECT_THROW((void)border->Visible(), std::logic_error);
  border->Initiate();
  // The mesh is kept to compare identity: a second Initiate that built a new one would throw away
  // the walls already uploaded.
  const auto mesh = border->outMesh();
  testsupport::LogCapture log;
  border->Initiate();
  EXPECT_EQ(border->outMesh(), mesh);
  // The inner wall keeps its own colour.
  border->set_Color(Color(0, 0, 1, 1));
  EXPECT_EQ(border->inMaterial()->GetColor("_LineColor"), Color(0, 1, 0, 1));
  border->set_Visible(false);
  // With both walls in use, hiding the border switches off the inner renderer as well, in contrast
  // to break mode.
  EXPECT_FALSE(border->inFilter->GetComponent<engine::Renderer>()->enabled);
}

TEST_F(TerrainBoundaryTest, DestroyedMidDecode) {
  TerrainBoundary* border = Make(false);
  border->Initiate();
  std::vector<Vector2> ring;
  // The points fill 200 rows of 500. The size is there to make decoding long enough that the
  // border is likely to be destroyed while it runs.
  for (int i = 0; i < 100000; ++i) ring.push_back({static_cast<float>(i % 500), static_cast<float>(i / 500)});
  border->InitiateByBytes({Packed(ring), Packed(ring)});
  driver.Step();
  // A weak pointer does not keep the routine alive, so its expiry below proves that every owner
  // has let go, the running work included.
  std::weak_ptr<BoundaryCoroutine> routine = border->routine();
  // Holding the mesh lets it be inspected after the border is gone. It must still be empty,
  // because a result arriving late may not be uploaded.
  const auto mesh = border->outMesh();
  engine::Object::Destroy(border->gameObject());
  driver.Step();
  EXPECT_TRUE(testsupport::WaitFor([&] { return routine.expired(); }));
  EXPECT_EQ(mesh->vertexCount(), 0);
}

TEST(MiniMapBoundary, BuildsALowOuterWallAtOnceAndKeepsItOnBrokenInput) {
  testsupport::FrameDriver driver;
  engine::GameObject* go = engine::GameObject::Create("MiniMap");
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto* mini = go->AddComponent<MiniMap_Boundary>();
  mini->filter = filter;
  mini->Awake();  // the set-up again, now that the filter is set
  ASSERT_EQ(filter->sharedMesh, mini->mesh());
  mini->InitiateByBytes({Packed(kSquare)});
  // No frame step lies between the call and this check, so the mesh has to be complete when
  // InitiateByBytes returns.
  ASSERT_EQ(mini->mesh()->vertexCount(), 8);
  // Vertices alternate between top and bottom, here 0.2 above and 0.2 below zero.
  EXPECT_NEAR(mini->mesh()->vertices()[0].y, 0.2f, 1e-6);
  EXPECT_NEAR(mini->mesh()->vertices()[1].y, -0.2f, 1e-6);
  EXPECT_NEAR(mini->mesh()->vertices()[0].x, 10 - 0.14f, 1e-5);  // with the inner offset
  // The error reaches the caller directly, as there is no decoder to cancel. The triangle before
  // the bad polygon would have given 6 vertices, so the 8 below show that the square was kept.
  EXPECT_THROW(mini->InitiateByBytes({Packed(kTriangle), Packed({}, 3)}), std::invalid_argument);
  EXPECT_EQ(mini->mesh()->vertexCount(), 8);
  mini->set_Visible(false);
  EXPECT_FALSE(renderer->enabled);
  EXPECT_FALSE(mini->Visible());
}

}  // namespace
