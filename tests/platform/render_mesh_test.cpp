/*
 * Checks the mesh container: vertex channels, triangle lists split into sub-meshes, bounds and
 * computed normals. The vertex positions lead, since their count limits the other channels and the
 * indices; the tests therefore set them first, after the index format where a wide one is needed.
 * Bad input is logged and refused with the mesh left as it was, not thrown. Bounds follow new
 * positions by themselves, whereas normals are computed on request from the positions and
 * triangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/render/mesh.h"
#include "support/log_capture.h"

namespace {

using engine::Color;
using engine::IndexFormat;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// A unit quad in the xy plane, wound clockwise as seen from -z, and an odd-valued second face.
const std::vector<Vector3> kQuad = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
// Two triangles along the diagonal from vertex 0 to vertex 2. Their winding decides the sign of
// the normals expected further down.
const std::vector<int> kQuadTriangles = {0, 1, 2, 0, 2, 3};

TEST(MeshTest, ChannelsAndSubMeshesReadBackExactly) {
  Mesh mesh;
  mesh.MarkDynamic();
  EXPECT_TRUE(mesh.isDynamic());
  const std::vector<Vector3> vertices = {{0.1f, -2.5f, 3e7f}, {1e-7f, 4, 5}, {-6, 7.25f, 8}, {9, 10, -11}};
  const std::vector<Vector3> normals = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}};
  const std::vector<Vector4> tangents = {{1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, -1}};
  const std::vector<Vector2> uv = {{0, 0}, {0.125f, 1}, {1, 0.333333f}, {1, 1}};
  const std::vector<Vector2> uv2 = {{2, 3}, {4, 5}, {6, 7}, {8, 9}};
  const std::vector<Color> colors = {{1, 0, 0, 0.5f}, {0, 1, 0, 1}, {0, 0, 1, 0}, {0.2f, 0.4f, 0.6f, 0.8f}};
  mesh.set_vertices(vertices);
  mesh.set_normals(normals);
  mesh.set_tangents(tangents);
  mesh.set_uv(uv);
  mesh.set_uv2(uv2);
  mesh.set_colors(colors);
  mesh.set_subMeshCount(3);
  mesh.SetTriangles({0, 1, 2}, 0);
  // An empty sub-mesh between two filled ones keeps its index but adds nothing to the joined list
  // from triangles().
  mesh.SetTriangles({}, 1);
  mesh.SetTriangles({3, 2, 1, 0, 1, 3}, 2);

  // Compares raw memory, so even a difference that == would overlook fails. The sizes are compared
  // first, which keeps memcmp inside both arrays.
  auto bits = [](const auto& a, const auto& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
  };
  EXPECT_TRUE(bits(mesh.vertices(), vertices));
  EXPECT_TRUE(bits(mesh.normals(), normals));
  EXPECT_TRUE(bits(mesh.tangents(), tangents));
  EXPECT_TRUE(bits(mesh.uv(), uv));
  EXPECT_TRUE(bits(mesh.uv2(), uv2));
  EXPECT_TRUE(bits(mesh.colors(), colors));
  EXPECT_EQ(mesh.subMeshCount(), 3);
  EXPECT_EQ(mesh.GetTriangles(0), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(mesh.GetTriangles(1).empty());
  EXPECT_EQ(mesh.GetTriangles(2), (std::vector<int>{3, 2, 1, 0, 1, 3}));
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 3}));

  mesh.set_subMeshCount(2);  // drops the last sub-mesh's triangles
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2}));

  // Clear goes back to the state of a new mesh, which has one empty sub-mesh and not none.
  mesh.Clear();
  EXPECT_EQ(mesh.vertexCount(), 0);
  EXPECT_TRUE(mesh.normals().empty() && mesh.uv().empty() && mesh.colors().empty());
  EXPECT_EQ(mesh.subMeshCount(), 1);
  EXPECT_TRUE(mesh.triangles().empty());
  EXPECT_EQ(mesh.bounds(), engine::Bounds{});
}

TEST(MeshTest, ThirtyTwoBitIndicesReachPastSixtyFiveThousandVertices) {
  const std::size_t n = 70000;
  std::vector<Vector3> many(n);
  for (std::size_t i = 0; i < n; ++i) many[i] = {static_cast<float>(i), 0, 0};
  // Uses the last two vertices, 69998 and 69999. Cut to 16 bits, 69999 would turn into 69999 -
  // 65536 = 4463 and point at a wrong vertex.
  std::vector<int> last = {0, static_cast<int>(n - 2), static_cast<int>(n - 1)};

  Mesh narrow;
  testsupport::LogCapture log;
  narrow.set_vertices(many);  // 16-bit indices cannot reach them: refused
  EXPECT_EQ(narrow.vertexCount(), 0);
  EXPECT_TRUE(log.contains("too large"));

  Mesh wide;
  // The format must be widened before the vertices are set, since the vertex setter checks the
  // count against the current format.
  wide.set_indexFormat(IndexFormat::UInt32);
  wide.set_vertices(many);
  wide.SetTriangles(last, 0);
  EXPECT_EQ(wide.vertexCount(), static_cast<int>(n));
  EXPECT_EQ(wide.GetTriangles(0), last);
  wide.set_indexFormat(IndexFormat::UInt16);  // would cut the indices: refused
  EXPECT_EQ(wide.indexFormat(), IndexFormat::UInt32);
}

// All cases run against one mesh, one after another. A refused call that changed something would
// fail its own checks and could also disturb the later cases.
TEST(MeshTest, BadInputIsOneErrorAndChangesNothing) {
  Mesh mesh;
  mesh.set_vertices(kQuad);
  mesh.set_triangles(kQuadTriangles);
  // Normals are left empty on purpose, so that a refused normals setter can be told from one that
  // stored part of its input.
  mesh.set_uv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* error;
  };
  const Case cases[] = {
      {"short normals",
       [&] {
         mesh.set_normals({{0, 0, 1}});
       },
       "Mesh.normals is out of bounds"},
      {"long uv", [&] { mesh.set_uv(std::vector<Vector2>(5)); }, "Mesh.uv is out of bounds"},
      {"short colours", [&] { mesh.set_colors({Color::white()}); }, "Mesh.colors is out of bounds"},
      {"not threes",
       [&] {
         mesh.SetTriangles({0, 1}, 0);
       },
       "multiple of 3"},
      {"index past the end",
       [&] {
         mesh.SetTriangles({0, 1, 4}, 0);
       },
       "out of bounds vertices"},
      {"negative index",
       [&] {
         mesh.set_triangles({0, -1, 2});
       },
       "out of bounds vertices"},
      {"no such sub-mesh",
       [&] {
         mesh.SetTriangles({0, 1, 2}, 1);
       },
       "Submesh index 1"},
      {"no sub-mesh at all", [&] { mesh.set_subMeshCount(0); }, "at least one"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps messages of earlier cases out of the count, which must be
    // exactly one.
    testsupport::LogCapture log;
    c.act();
    EXPECT_EQ(log.count(c.error), 1u) << c.name;
    EXPECT_EQ(mesh.triangles(), kQuadTriangles) << c.name;
    EXPECT_EQ(mesh.uv().size(), 4u) << c.name;
    EXPECT_TRUE(mesh.normals().empty()) << c.name;
    EXPECT_EQ(mesh.subMeshCount(), 1) << c.name;
  }
}

TEST(MeshTest, NewVertexCountCutsOrPadsTheOtherChannels) {
  Mesh mesh;
  mesh.set_vertices(kQuad);
  mesh.set_uv({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  // Transparent black differs from the white used for padding, so the added entry can be
  // recognised below.
  mesh.set_colors(std::vector<Color>(4, Color{0, 0, 0, 0}));
  mesh.set_vertices({{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(mesh.uv(), (std::vector<Vector2>{{1, 1}, {2, 2}}));
  // The count goes from 4 to 2 and then to 3. The third uv entry is now zero, not the earlier (3,
  // 3): what was cut off does not come back.
  mesh.set_vertices(std::vector<Vector3>(3));
  EXPECT_EQ(mesh.uv(), (std::vector<Vector2>{{1, 1}, {2, 2}, {0, 0}}));
  EXPECT_EQ(mesh.colors().back(), Color::white());
  EXPECT_TRUE(mesh.normals().empty());  // an empty channel stays empty
}

TEST(MeshTest, BoundsFollowTheVertices) {
  Mesh mesh;
  mesh.set_vertices({{-1, 2, 3}, {4, -5, 6}, {0, 0, -7}});
  EXPECT_EQ(mesh.bounds().min(), (Vector3{-1, -5, -7}));
  EXPECT_EQ(mesh.bounds().max(), (Vector3{4, 2, 6}));
  mesh.set_bounds({{0, 0, 0}, {1, 1, 1}});  // set by hand: kept until recalculated
  EXPECT_EQ(mesh.bounds().size, (Vector3{1, 1, 1}));
  mesh.RecalculateBounds();
  // The halfway point of the corners: x is (-1 + 4) / 2 = 1.5, y is (-5 + 2) / 2 = -1.5 and z is
  // (-7 + 6) / 2 = -0.5. The size is their difference, 5 by 7 by 13.
  EXPECT_EQ(mesh.bounds().center, (Vector3{1.5f, -1.5f, -0.5f}));
  EXPECT_EQ(mesh.bounds().size, (Vector3{5, 7, 13}));
}

// Bounds are taken four vertices at a time: every count around that step, every component
// reaching its extreme at a different vertex, both signs.
TEST(MeshTest, BoundsReachEveryVertexWhateverTheCount) {
  for (std::size_t n = 1; n <= 13; ++n)
    for (std::size_t extreme = 0; extreme < n; ++extreme) {
      std::vector<Vector3> v(n, Vector3{0.5f, -0.5f, 0.25f});
      v[extreme] = {-100, 200, -300};
      // Mirrors the position of the first extreme. In the middle of an odd count both fall on the
      // same vertex and this write wins, as with n = 3 and extreme = 1.
      v[n - 1 - extreme] = {100 + static_cast<float>(n), -200, 300};
      if (n == 1) v[0] = {7, -8, 9};
      Mesh mesh;
      mesh.set_vertices(v);
      // The expected corners come from a plain loop over the final array, so they stay right when
      // the writes above overlap.
      Vector3 lo = v[0], hi = v[0];
      for (const Vector3& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
      EXPECT_EQ(mesh.bounds().min(), lo) << n << " vertices, extreme at " << extreme;
      EXPECT_EQ(mesh.bounds().max(), hi) << n << " vertices, extreme at " << extreme;
    }
}

// A dynamic mesh refilled from the same arrays (const-reference setters, after Clear) holds
// exactly what it was given each time, also when the arrays shrink, and keeps its buffers.
TEST(MeshTest, RefillingFromTheCallersArraysReusesTheBuffers) {
  Mesh mesh;
  std::vector<Vector3> vertices(64, Vector3{1, 2, 3});
  std::vector<Color> colors(64, Color{0, 0, 1, 1});
  // Every index is 63, the highest valid one for 64 vertices.
  std::vector<int> triangles(60, 63);
  mesh.set_vertices(vertices);
  mesh.set_colors(colors);
  mesh.SetTriangles(triangles, 0);
  // Remembers where the positions are stored. Clear has to empty the channel without giving up its
  // memory for this address to hold after the refill.
  const Vector3* buffer = mesh.vertices().data();
  // Changed between the two fills, so stale positions or stale bounds would show: the new minimum
  // is (-4, 0, 0).
  vertices[5] = {-4, 0, 0};
  // Half the indices go away. The refilled list must not keep the old tail.
  triangles.resize(30);
  mesh.Clear();
  EXPECT_TRUE(mesh.vertices().empty());
  EXPECT_EQ(mesh.indexCount(), 0u);
  mesh.set_vertices(vertices);
  mesh.set_colors(colors);
  mesh.SetTriangles(triangles, 0);
  EXPECT_EQ(mesh.vertices().data(), buffer) << "the positions were copied into the old buffer";
  EXPECT_EQ(mesh.vertices(), vertices);
  EXPECT_EQ(mesh.colors(), colors);
  EXPECT_EQ(mesh.GetTriangles(0), triangles);
  EXPECT_EQ(mesh.bounds().min(), (Vector3{-4, 0, 0}));
  mesh.SetTriangles(std::vector<int>{}, 0);
  EXPECT_EQ(mesh.indexCount(), 0u) << "an empty index list is accepted";
}

TEST(MeshTest, RecalculatedNormalsFaceTheClockwiseSideWeightedByArea) {
  Mesh quad;
  quad.set_vertices(kQuad);
  quad.set_triangles(kQuadTriangles);
  quad.RecalculateNormals();
  ASSERT_EQ(quad.normals().size(), 4u);
  for (Vector3 n : quad.normals()) EXPECT_EQ(n, (Vector3{0, 0, -1}));

  // A roof: a wide face toward -z and a small one toward +y share vertices 0 and 1; a vertex no
  // triangle uses gets no direction.
  Mesh roof;
  // Cross products are added at full length before normalising, so the larger face pulls harder.
  // Vertex 0 gets (0, -4, -8), about (0, -0.45, -0.89) once normalised; equal weights would have
  // given (0, -0.71, -0.71).
  roof.set_vertices({{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {0, 0, 1}, {9, 9, 9}});
  roof.set_triangles({0, 2, 1, 0, 1, 3});
  roof.RecalculateNormals();
  const auto& n = roof.normals();
  // Face 0: cross((0,2,0),(4,0,0)) = (0,0,-8); face 1: cross((4,0,0),(0,0,1)) = (0,-4,0).
  EXPECT_EQ(n[0], (Vector3{0, -4, -8}.normalized()));
  EXPECT_EQ(n[1], (Vector3{0, -4, -8}.normalized()));
  // Vertices 2 and 3 belong to one face each and take that face's direction unchanged.
  EXPECT_EQ(n[2], (Vector3{0, 0, -1}));
  EXPECT_EQ(n[3], (Vector3{0, -1, 0}));
  // Its sum is zero, and the result must stay zero instead of being divided by a zero length.
  EXPECT_EQ(n[4], (Vector3{0, 0, 0}));

  // A degenerate triangle adds nothing and breaks nothing.
  Mesh flat;
  // The three points lie on one line, so the cross product of the edges is zero. Dividing by that
  // length would produce NaN.
  flat.set_vertices({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  flat.set_triangles({0, 1, 2});
  flat.RecalculateNormals();
  for (Vector3 v : flat.normals()) EXPECT_FALSE(std::isnan(v.x));
}

}  // namespace
