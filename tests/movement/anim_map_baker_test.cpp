/*
 * Checks how animation clips are baked into pixel maps that hold vertex positions frame after
 * frame. A small generated model has positions that can be worked out by hand; SetAnimData hands
 * it to the baker, Bake returns one record per accepted clip, and Decode reads single values back
 * from the raw bytes. Other tests take the steps apart: sizing the map, packing floats as halves,
 * merging duplicate vertices and skinning a mesh from two bones. The tests that read the log
 * switch the static Logger debug flag on and then off again.
 */
#include "movement/anim_map_baker.h"

#include <gtest/gtest.h>

#include "core/logger.h"
#include "platform/codec/half.h"
#include "support/log_capture.h"

namespace {

using namespace TorvikBake;
using engine::Vector3;

// The frame rate is fixed at 30, so the length alone decides the frame count: 1 second gives 30
// frames, 0.01 seconds only 0.3 of one.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, std::vector<BoneCurve> curves,
                                    bool legacy = true) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->frameRate = 30;
  clip->length = length;
  clip->legacy = legacy;
  clip->curves = std::move(curves);
  return clip;
}

// One bone moving 10 units along x per second; `count` vertices of which the last `duplicates`
// repeat earlier ones exactly (position and texture coordinate).
BakeModel SlidingModel(int count, int duplicates) {
  BakeModel model;
  model.name = "walker";
  model.bones.push_back({"root"});
  SkinnedMesh skin;
  skin.bones = {0};
  skin.bindPoses = {engine::Matrix4x4::identity()};
  const int unique = count - duplicates;
  for (int i = 0; i < count; ++i) {
    // With 300 vertices and 50 duplicates, unique is 250 and vertex 252 repeats vertex 2.
    // Duplicates must not outnumber the unique vertices, or k would run past them.
    const int k = i < unique ? i : i - unique;
    skin.sharedMesh.vertices.push_back({float(k), float(k % 7), float(k % 3)});
    skin.sharedMesh.uv.push_back({float(k) / float(unique), 0});
    // The normal carries the vertex's own index, even on a duplicate, so a test can tell which
    // copy a merge kept.
    skin.sharedMesh.normals.push_back({0, 0, float(i)});
    skin.weights.push_back({});
  }
  for (int i = 0; i + 2 < count; i += 3)
    skin.sharedMesh.triangles.insert(skin.sharedMesh.triangles.end(), {i, i + 1, i + 2});
  model.skin = skin;
  model.animation = Animation{};
  auto clip = Clip("run", 1, {BoneCurve{0, {Keyframe{0, {0, 0, 0}}, Keyframe{1, {10, 0, 0}}}}});
  model.animation->states.push_back({"run", clip, 1, 0});
  return model;
}

// Pixels lie row by row, four bytes each, with a half in channels 0-1 and another in 2-3, so
// channel is 0 or 2. At width 128, column 126 of row 6 starts at (6 * 128 + 126) * 4 = 3576.
float Decode(const std::vector<std::uint8_t>& raw, int width, int column, int row, int channel) {
  const std::size_t at =
      (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)) *
          4 +
      static_cast<std::size_t>(channel);
  return engine::HalfToFloat(static_cast<std::uint16_t>(raw[at] << 8 | raw[at + 1]));
}

TEST(AnimMapBaker, MapSizeDoublesWidthThenHeight) {
  AnimMapBaker baker;
  struct Case {
    int size, width, height;
  } cases[] = {{1, 32, 32},    {1024, 32, 32}, {1025, 64, 32},  {2048, 64, 32},
               {2049, 64, 64}, {4096, 64, 64}, {4097, 128, 64}, {8192, 128, 64}};
  // The sizes sit on both sides of each doubling: 1024 pixels still fill 32 x 32, while one more
  // needs 64 x 32.
  for (const Case& c : cases) {
    baker.UpdateMapSize(c.size);
    EXPECT_EQ(baker.mapWidth, c.width) << c.size;
    EXPECT_EQ(baker.mapHeight, c.height) << c.size;
  }
}

TEST(AnimMapBaker, HalfPackingHighByteFirstAndClamped) {
  EXPECT_EQ(AnimMapBaker::Pack2Float2Color(1.0f, 0), (std::array<std::uint8_t, 4>{0x3C, 0x00, 0, 0}));
  EXPECT_EQ(AnimMapBaker::Pack2Float2Color(-2.0f, 0.5f),
            (std::array<std::uint8_t, 4>{0xC0, 0x00, 0x38, 0x00}));
  testsupport::LogCapture log;
  Logger::SetDebug(true);
  // The limit of 60000 stays below 65504, the largest finite half, so a clamped value never packs
  // as infinity.
  EXPECT_FLOAT_EQ(AnimMapBaker::ClampFloat2HalfRange(70000), 60000);
  EXPECT_FLOAT_EQ(AnimMapBaker::ClampFloat2HalfRange(-1e9f), -60000);
  Logger::SetDebug(false);
  EXPECT_EQ(log.count("float value to half overflowed, value will be clamped!"), 2u);
}

TEST(AnimMapBaker, FramesLandWhereTheShaderReadsThem) {
  BakeModel model = SlidingModel(300, 50);
  AnimMapBaker baker;
  baker.SetAnimData(model);
  const std::vector<BakedData>& baked = baker.Bake();
  ASSERT_EQ(baked.size(), 1u);
  const BakedData& d = baked[0];
  EXPECT_EQ(d._name, "walkerrun.animMap");
  EXPECT_EQ(d._frameCount, 30);
  EXPECT_EQ(d._vertexCount, 250);
  EXPECT_EQ(d._animMapWidth, 128);
  EXPECT_EQ(d._animMapHeight, 128) << "7,500 pixels: 128 x 64 rows, two pixels high each";
  // Vertex 10 of frame 2: n = 510, column 126, rows 6 and 7; the bone has moved 10 * t.
  const float t = 1.0f / 30 + 1.0f / 30;
  // Vertex 10 starts at (10, 3, 1). Both y and z are exact as halves, but x is about 10.667, where
  // neighbouring halves lie 1/128 apart, hence the tolerance of 0.01.
  const Vector3 expected{10 + 10 * t, float(10 % 7), float(10 % 3)};
  EXPECT_NEAR(Decode(d._rawAnimMap, 128, 126, 6, 0), expected.x, 0.01);
  EXPECT_FLOAT_EQ(Decode(d._rawAnimMap, 128, 126, 6, 2), expected.y);
  EXPECT_FLOAT_EQ(Decode(d._rawAnimMap, 128, 126, 7, 0), expected.z);
  EXPECT_FLOAT_EQ(Decode(d._rawAnimMap, 128, 126, 7, 2), 0);
  // Every mip level follows, down to 1 x 1.
  std::size_t expectedBytes = 0;
  // The size is added before the exit test so that the 1 x 1 level counts too: eight levels,
  // 21,845 pixels, 87,380 bytes.
  for (int w = 128, h = 128;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
    expectedBytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (w == 1 && h == 1) break;
  }
  EXPECT_EQ(d._rawAnimMap.size(), expectedBytes);
  // The merged mesh keeps the first of each duplicate and renumbers the triangles.
  EXPECT_EQ(d._simplifiedMesh.vertices.size(), 250u);
  // Vertex 260 is the duplicate of vertex 10 and has normal z 260, so a merge that kept the last
  // copy would fail here.
  EXPECT_EQ(d._simplifiedMesh.normals[10], Vector3(0, 0, 10));
  EXPECT_EQ(d._simplifiedMesh.triangles[3 * 84], 2) << "old vertex 252 became 2";
}

TEST(AnimMapBaker, SamePositionDifferentUVStaysApart) {
  MeshData mesh;
  mesh.vertices = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  mesh.uv = {{0, 0}, {0, 1}, {0, 0}};
  mesh.triangles = {0, 1, 2};
  std::map<int, int> newToOld;
  MeshData merged;
  ASSERT_TRUE(AnimMapBakerVertexSimplifier::SimplifyVertex(mesh, newToOld, merged));
  EXPECT_EQ(merged.vertices.size(), 2u);
  // Vertex 2 matches vertex 0 in both position and texture coordinate and takes its index; the
  // triangle stays in the list although two corners now coincide.
  EXPECT_EQ(merged.triangles, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(newToOld, (std::map<int, int>{{0, 0}, {1, 1}}));
  EXPECT_TRUE(merged.colors.empty()) << "a channel the mesh lacks stays empty";
}

TEST(AnimMapBaker, TwoBoneSkinComputedByHand) {
  BakeModel model;
  model.name = "arm";
  model.bones = {{"upper"}, {"lower", 0, {0, 1, 0}}};
  SkinnedMesh skin;
  skin.bones = {0, 1};
  // Bind poses: the inverse of each bone's world placement at bind time.
  skin.bindPoses = {engine::Matrix4x4::identity(),
                    engine::Matrix4x4::TRS({0, -1, 0}, engine::Quaternion::identity(), Vector3::one())};
  skin.sharedMesh.vertices = {{0, 2, 0}};
  skin.sharedMesh.uv = {{0, 0}};
  BoneWeight half;
  half.boneIndex = {0, 1, 0, 0};
  half.weight = {0.5f, 0.5f, 0, 0};
  skin.weights = {half};
  model.skin = skin;
  // The lower bone turns 90 degrees about z: (0, 1, 0) above it goes to (-1, 0, 0), so the
  // vertex is (0, 2, 0) by the upper bone and (-1, 1, 0) by the lower: (-0.5, 1.5, 0) blended.
  const auto turn = engine::Quaternion::Euler(0, 0, 90);
  // The key repeats the lower bone's offset (0, 1, 0) from its parent, so the bone turns in place
  // and only its rotation differs from the bind pose.
  auto clip = Clip("bend", 1, {BoneCurve{1, {Keyframe{0, {0, 1, 0}, turn}}}});
  model.animation = Animation{};
  model.animation->states.push_back({"bend", clip, 1, 0});
  // AnimData points into the model, so the model must outlive it and the states must not be added
  // to after this line.
  AnimData data{1, &model.animation->states, "arm", &*model.animation, &*model.skin, &model};
  data.AnimationPlay(model.animation->states[0]);
  MeshData baked;
  data.BakeMesh(baked);
  EXPECT_NEAR(baked.vertices[0].x, -0.5f, 1e-5);
  EXPECT_NEAR(baked.vertices[0].y, 1.5f, 1e-5);
  EXPECT_NEAR(baked.vertices[0].z, 0, 1e-5);
}

TEST(AnimMapBaker, SkipsWhatCannotBeBaked) {
  testsupport::LogCapture log;
  Logger::SetDebug(true);
  BakeModel model = SlidingModel(6, 0);
  model.animation->states.push_back({"generic", Clip("generic", 1, {}, false), 1, 0});
  model.animation->states.push_back({"blink", Clip("blink", 0.01f, {}), 0.01f, 0});
  AnimMapBaker baker;
  baker.SetAnimData(model);
  EXPECT_EQ(baker.Bake().size(), 1u) << "only the legacy clip of at least one frame";
  EXPECT_TRUE(log.contains("clip shorter than one frame, not baked: blink"));

  // The same baker is loaded again; the empty result also shows that the record from the previous
  // bake is not carried over.
  model.skin->sharedMesh.uv.clear();
  baker.SetAnimData(model);
  EXPECT_TRUE(baker.Bake().empty());
  EXPECT_TRUE(log.contains("mesh without texture coordinates, not baked: run"));

  BakeModel bare;
  bare.name = "statue";
  baker.SetAnimData(bare);
  EXPECT_TRUE(baker.Bake().empty());
  EXPECT_TRUE(log.contains("anim or smr is null : statue"));
  Logger::SetDebug(false);
}

}  // namespace
