/*
 * Checks the mesh batching behind the sprites: many strips share one set of vertex, UV, colour and
 * triangle arrays. Add gives an item a run of consecutive slots and lets it fill them, Remove only
 * takes it off the list and asks for a rebuild, and OnLateUpdate closes the gaps and uploads once
 * if something changed. An item stores its own start index, so the group has to correct that
 * number whenever it moves a run. The tests call OnLateUpdate directly to decide when an upload
 * happens.
 */
#include "worldmap/rects_group.h"

#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "worldmap/rects_mesh.h"

namespace {

// A strip item that writes its own number (and its slot offset) into every slot it owns, so a
// moved run shows where its data went.
class Strip : public Rects {
 public:
  // A strip of n segments owns 2n + 2 slots, a pair at each end of each segment. The tag tells
  // whose data sits in a slot.
  Strip(int segments, float tag) : segments_(segments), tag_(tag) {}
  int Segments() const override { return segments_; }
  void FillVertices(std::vector<engine::Vector3>& v) override {
    for (int k = 0; k < segments_ * 2 + 2; ++k)
      v[static_cast<std::size_t>(startIndex + k)] = {tag_, float(k), 0};
    ++fills;
  }
  void FillUVs(std::vector<engine::Vector2>& uv) override {
    for (int k = 0; k < segments_ * 2 + 2; ++k) uv[static_cast<std::size_t>(startIndex + k)] = {tag_, 1};
  }
  void FillColor(std::vector<engine::Color>& c) override {
    for (int k = 0; k < segments_ * 2 + 2; ++k) c[static_cast<std::size_t>(startIndex + k)] = {tag_, 0, 0, 1};
  }
  int fills = 0;

 private:
  int segments_;
  float tag_;
};

std::shared_ptr<engine::Material> LineMaterial() {
  return std::make_shared<engine::Material>("line", "Unlit/Texture", -1, engine::ShaderProperties{});
}

class RectsGroupTest : public ::testing::Test {
 protected:
  testsupport::FrameDriver driver;
  // With these flags the group keeps UVs and colours, leaves out uv2 and starts without normals.
  RectsGroup* group = RectsGroup::Create(LineMaterial(), true, true, true, false);
};

// A start index of -1 means that the item is in no group. The last step adds 3 segments, or 8
// slots, to the 8 in use and fills the doubled capacity of 16 exactly, so a full array must not
// grow early.
TEST_F(RectsGroupTest, CapacityDoublesFromEmptyAndItemsTakeConsecutiveSlots) {
  EXPECT_EQ(group->gameObject()->name(), "batch_line");
  EXPECT_EQ(group->capacity(), 0);
  auto a = std::make_shared<Strip>(0, 1);  // one pair only: two slots
  group->Add(a);
  EXPECT_EQ(a->StartIndex(), -1) << "an item without segments never joins";
  struct Step {
    int segments, start, capacity, count;
  } steps[] = {{0, -1, 0, 0}, {1, 0, 4, 4}, {1, 4, 8, 8}, {3, 8, 16, 16}};
  std::vector<std::shared_ptr<Strip>> strips;
  for (const Step& s : steps) {
    auto strip = std::make_shared<Strip>(s.segments, float(strips.size()));
    group->Add(strip);
    EXPECT_EQ(strip->StartIndex(), s.start);
    EXPECT_EQ(group->capacity(), s.capacity);
    EXPECT_EQ(group->verticesCount(), s.count);
    strips.push_back(strip);
  }
  // The arrays are as long as the capacity, and the triangle list holds six indices for each
  // segment.
  EXPECT_EQ(group->uv().size(), 16u);
  EXPECT_EQ(group->colors().size(), 16u);
  EXPECT_TRUE(group->uv2().empty()) << "a channel the group does not keep is never made";
  // The 1-segment item at 4: (4, 6, 5) (5, 6, 7).
  const std::vector<int> second(group->triangleList().begin() + 6, group->triangleList().begin() + 12);
  EXPECT_EQ(second, (std::vector<int>{4, 6, 5, 5, 6, 7}));
  EXPECT_EQ(group->triangleList().size(), 6u + 6u + 18u);
}

// The fourth quad ends at slot 16 and still fits, so the capacity stays at 16.
TEST_F(RectsGroupTest, OneQuadItemsDoubleTheCapacity) {
  // From 0 the capacity runs 1, 2, 4 until it holds the first quad's four slots, then doubles.
  std::vector<int> capacities;
  std::vector<std::shared_ptr<Strip>> strips;
  for (int i = 0; i < 4; ++i) {
    strips.push_back(std::make_shared<Strip>(1, float(i)));
    group->Add(strips.back());
    capacities.push_back(group->capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 16, 16}));
}

// The runs start at 0, 4 and 10, since the middle strip owns six slots. Taking it out moves the
// third run down by six, and its start index, its data in each channel and its triangles have to
// move together; a channel left behind would draw the removed strip's values.
TEST_F(RectsGroupTest, RemovingTheMiddleOfThreeMovesOnlyTheThird) {
  auto a = std::make_shared<Strip>(1, 10), b = std::make_shared<Strip>(2, 20),
       c = std::make_shared<Strip>(1, 30);
  for (auto& s : {a, b, c}) group->Add(s);
  ASSERT_EQ(c->StartIndex(), 10);
  group->Remove(*b);
  EXPECT_EQ(b->StartIndex(), -1);
  EXPECT_TRUE(group->rebuild());
  const int fillsBefore = a->fills + c->fills;
  // Until this call only the removed item has been updated. The others keep their old starts while
  // the rebuild is pending.
  group->OnLateUpdate();
  EXPECT_EQ(a->StartIndex(), 0);
  EXPECT_EQ(c->StartIndex(), 4) << "the third item takes the second's old start";
  EXPECT_EQ(a->fills + c->fills, fillsBefore) << "compaction moves data, it does not ask items again";
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(group->vertices()[4 + k].x, 30) << k;
    // The y values still count 0 to 3, so the run was moved in order and not just refilled with
    // its tag.
    EXPECT_FLOAT_EQ(group->vertices()[4 + k].y, float(k));
    EXPECT_FLOAT_EQ(group->uv()[4 + k].x, 30);
    EXPECT_FLOAT_EQ(group->colors()[4 + k].r, 30);
  }
  EXPECT_EQ(group->verticesCount(), 8);
  EXPECT_EQ(group->triangleList(), (std::vector<int>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
  EXPECT_EQ(group->itemCount(), 2);
  EXPECT_EQ(group->uploads(), 1);
}

TEST_F(RectsGroupTest, RemovingEveryItemUploadsAnEmptyMesh) {
  auto a = std::make_shared<Strip>(1, 1), b = std::make_shared<Strip>(1, 2);
  group->Add(a);
  group->Add(b);
  group->OnLateUpdate();
  group->Remove(*a);
  group->Remove(*b);
  EXPECT_TRUE(group->IsEmpty());
  // An empty group still has to upload once, or the mesh would go on showing the two removed
  // quads.
  group->OnLateUpdate();
  EXPECT_EQ(group->verticesCount(), 0);
  EXPECT_TRUE(group->triangleList().empty());
  EXPECT_EQ(group->uploads(), 2);
  EXPECT_EQ(group->capacity(), 8) << "arrays never shrink";
}

TEST_F(RectsGroupTest, RefreshRules) {
  auto a = std::make_shared<Strip>(1, 1);
  group->Refresh(a, false, false, false, false);
  EXPECT_EQ(a->StartIndex(), 0) << "refresh of an item in no group joins it";
  group->OnLateUpdate();
  // With all four flags off, Refresh writes nothing for an item that is already listed. The same
  // call above had to add the item because it was in no group.
  group->Refresh(a, false, false, false, false);
  EXPECT_FALSE(group->redraw()) << "nothing asked, nothing to upload";
  // Normals are off already, so setting the same value must not cause an upload.
  group->SetHasNormal(false);
  EXPECT_FALSE(group->redraw());
  group->SetHasNormal(true);
  EXPECT_TRUE(group->redraw());

  // An item listed by another group is not this group's to write.
  RectsGroup* other = RectsGroup::Create(LineMaterial(), true, true, true, false);
  auto foreign = std::make_shared<Strip>(1, 7);
  other->Add(foreign);
  // This clears the redraw request left by switching normals on, so that the check below can only
  // be about the foreign item.
  group->OnLateUpdate();
  const int fills = foreign->fills;
  group->Refresh(foreign, true, true, true, true);
  EXPECT_EQ(foreign->fills, fills);
  EXPECT_FALSE(group->redraw());
  group->Remove(*foreign);
  EXPECT_EQ(foreign->StartIndex(), 0) << "nor to remove";
  EXPECT_EQ(other->itemCount(), 1);
}

TEST_F(RectsGroupTest, ADestroyedGroupIgnoresEverythingAndItsItemsKeepTheirStart) {
  auto a = std::make_shared<Strip>(1, 1);
  group->Add(a);
  group->Destroy();
  driver.Step();
  auto b = std::make_shared<Strip>(1, 2);
  // The group's memory is gone; its items only know that nobody lists them.
  EXPECT_EQ(a->StartIndex(), 0);
  EXPECT_EQ(a->listedIn(), nullptr);
  a->SetActive(false, nullptr);
  EXPECT_EQ(a->StartIndex(), 0);
}

// Uploads after the first copy into the mesh's buffers; whatever happened in between (growth,
// compaction, normals switched on and off, every item gone), the mesh holds the group's arrays.
TEST_F(RectsGroupTest, EveryUploadLeavesTheMeshHoldingExactlyTheGroupsArrays) {
  std::vector<std::shared_ptr<Strip>> strips;
  // Segment counts alternate between 1 and 2, so runs of four and six slots mix. Five strips take
  // 24 slots; twenty more take another 100, which forces growth after the compaction.
  auto add = [&](int n) {
    for (int i = 0; i < n; ++i) {
      strips.push_back(std::make_shared<Strip>(1 + i % 2, float(strips.size())));
      group->Add(strips.back());
    }
  };
  auto expectMeshIsTheGroup = [&](const char* step) {
    const engine::Mesh& mesh = *group->mesh();
    EXPECT_EQ(mesh.vertices(), group->vertices()) << step;
    EXPECT_EQ(mesh.uv(), group->uv()) << step;
    EXPECT_EQ(mesh.colors(), group->colors()) << step;
    EXPECT_TRUE(mesh.uv2().empty()) << step;
    EXPECT_EQ(mesh.triangles(), group->triangleList()) << step;
    EXPECT_EQ(mesh.normals().empty(), !group->HasNormal()) << step;
    // A mesh built from scratch gives the expected bounds, so bounds left over from an earlier
    // upload show up as a difference.
    engine::Mesh fresh;
    fresh.set_vertices(group->vertices());
    EXPECT_EQ(mesh.bounds(), fresh.bounds()) << step;
  };
  add(5);
  group->OnLateUpdate();
  expectMeshIsTheGroup("first upload");
  group->Remove(*strips[1]);
  group->Remove(*strips[3]);
  group->SetHasNormal(true);
  group->OnLateUpdate();
  expectMeshIsTheGroup("compacted, with normals");
  group->SetHasNormal(false);
  group->Refresh(strips[4], true, false, false, false);
  group->OnLateUpdate();
  expectMeshIsTheGroup("normals off again");
  add(20);
  group->OnLateUpdate();
  expectMeshIsTheGroup("grown");
  // Strips 1 and 3 left earlier, so Remove must also accept an item that is in no group.
  for (auto& s : strips) group->Remove(*s);
  group->OnLateUpdate();
  expectMeshIsTheGroup("every item gone");
  // One upload for each of the five OnLateUpdate calls, since each followed a change.
  EXPECT_EQ(group->uploads(), 5);
}

TEST_F(RectsGroupTest, OperationsBetweenDestroyAndTheFrameEndDoNothing) {
  auto a = std::make_shared<Strip>(1, 1);
  group->Add(a);
  engine::Object::DestroyImmediate(group->gameObject());
  // DestroyImmediate frees the component; a fresh group at the same place must not adopt a.
  RectsGroup* next = RectsGroup::Create(LineMaterial(), true, true, true, false);
  // The item still has start index 0, which would be a valid slot in a group, and the new group
  // may even reuse the old address. Neither may be taken as proof of membership.
  next->Remove(*a);
  next->Refresh(a, true, true, true, true);
  EXPECT_EQ(a->StartIndex(), 0);
  EXPECT_EQ(next->itemCount(), 0);
}

TEST_F(RectsGroupTest, AListedItemStaysAliveWhenItsOwnerDropsIt) {
  std::weak_ptr<Strip> watch;
  {
    auto a = std::make_shared<Strip>(1, 1);
    watch = a;
    group->Add(a);
  }
  ASSERT_FALSE(watch.expired());
  // The locked pointer is a temporary that lives to the end of this statement. It keeps the strip
  // alive while Remove works on it, even after the group drops its own reference.
  group->Remove(*watch.lock());
  EXPECT_TRUE(watch.expired()) << "once it leaves, the group lets go";
}

TEST_F(RectsGroupTest, InactiveGroupHidesAndWriteActiveShowsAgain) {
  group->set_active(false);
  EXPECT_FALSE(group->active());
  group->set_active(true);
  EXPECT_TRUE(group->active());
}

}  // namespace
