// Mesh assets: the JSON channel file read back exactly, and damaged files refused whole.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/render/mesh_file.h"

namespace {

using engine::IndexFormat;
using engine::Mesh;

// Writes a mesh out and reads it back with exact comparison. Values such as 0.1, 3e7 and 1e-7
// would come back changed if the writer printed too few digits.
TEST(MeshFileTest, EveryChannelAndSubMeshReadsBackExactly) {
  Mesh mesh("quad");
  // Four vertices would get 16-bit indices by default. Asking for 32 shows that the format is
  // carried by the file and not worked out again on reading.
  mesh.set_indexFormat(IndexFormat::UInt32);
  mesh.set_vertices({{0.1f, -2.5f, 3e7f}, {1e-7f, 4, 5}, {-6, 7.25f, 8}, {9, 10, -11}});
  mesh.set_normals({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}});
  mesh.set_tangents({{1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, -1}});
  mesh.set_uv({{0, 0}, {0, 1}, {1, 1}, {0.333333f, 0}});
  mesh.set_uv2({{0.5f, 0.5f}, {1, 0}, {0, 1}, {0.25f, 0.75f}});
  mesh.set_colors({{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 1}, {0.1f, 0.2f, 0.3f, 0.4f}});
  mesh.set_subMeshCount(2);
  mesh.SetTriangles({0, 1, 2}, 0);
  // The two sub-meshes differ in length, three indices and six, so the split between them has to
  // survive as well as the indices.
  mesh.SetTriangles({0, 2, 3, 3, 2, 1}, 1);

  // Through the asset kind's reader, as a bundle reads it.
  auto read = std::dynamic_pointer_cast<Mesh>(
      engine::DecodeAsset(engine::AssetKind::Mesh, "quad", engine::WriteMeshFile(mesh)));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name(), "quad");
  EXPECT_EQ(read->kind(), engine::AssetKind::Mesh);
  EXPECT_EQ(read->indexFormat(), IndexFormat::UInt32);
  EXPECT_EQ(read->vertices(), mesh.vertices());
  EXPECT_EQ(read->normals(), mesh.normals());
  EXPECT_EQ(read->tangents(), mesh.tangents());
  EXPECT_EQ(read->uv(), mesh.uv());
  EXPECT_EQ(read->uv2(), mesh.uv2());
  EXPECT_EQ(read->colors(), mesh.colors());
  ASSERT_EQ(read->subMeshCount(), 2);
  EXPECT_EQ(read->GetTriangles(0), mesh.GetTriangles(0));
  EXPECT_EQ(read->GetTriangles(1), mesh.GetTriangles(1));
  EXPECT_TRUE(read->bounds() == mesh.bounds());
}

TEST(MeshFileTest, TheIndexFormatFollowsTheVertexCountUnlessGiven) {
  auto small = engine::ReadMeshFile("a", R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,2]})");
  EXPECT_EQ(small->indexFormat(), IndexFormat::UInt16);
  EXPECT_EQ(small->triangles(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(small->normals().empty());

  // Vertex i is (0, 0, i), and the text is left open inside the vertex list so that two different
  // endings can be attached to it.
  std::string many = R"({"vertices": [)";
  for (int i = 0; i < 65536; ++i) many += (i ? ",0,0," : "0,0,") + std::to_string(i);
  auto big = engine::ReadMeshFile("b", many + R"(], "triangles": [0, 1, 65535]})");
  EXPECT_EQ(big->vertexCount(), 65536);
  // 65536 vertices already select the wide format, although their highest index, 65535, would
  // still fit into 16 bits.
  EXPECT_EQ(big->indexFormat(), IndexFormat::UInt32);
  // Asking for 16 bits with this many vertices is an error. The reader does not quietly widen the
  // format.
  EXPECT_THROW(engine::ReadMeshFile("c", many + R"(], "indexFormat": "UInt16"})"), std::runtime_error);
}

TEST(MeshFileTest, DamagedFilesAreRefusedNamingTheFault) {
  struct Case {
    const char* file;
    const char* fault;
  };
  // Each file has one fault, and the second text must occur in the error message. Counts are in
  // entries, not numbers: six uv numbers make 3 entries for 2 vertices. Indices start at 0, so
  // index 3 with three vertices is reported as vertex 3 of 3, and a bad index in the second list
  // is reported under sub-mesh 1.
  const Case cases[] = {
      {R"([1, 2, 3])", "JSON object"},
      {R"({"normals": []})", "\"vertices\""},
      {R"({"vertices": [0, 0]})", "groups of 3"},
      {R"({"vertices": [0, 0, "x"]})", "not a number"},
      {R"({"vertices": [0,0,0, 1,1,1], "normals": [0,1,0]})", "1 entries for 2 vertices"},
      {R"({"vertices": [0,0,0, 1,1,1], "uv": [0,0, 1,1, 2,2]})", "3 entries for 2 vertices"},
      {R"({"vertices": [0,0,0, 1,1,1, 2,2,2], "triangles": [0, 1]})", "whole triangles"},
      {R"({"vertices": [0,0,0, 1,1,1, 2,2,2], "triangles": [0, 1, 3]})", "vertex 3 of 3"},
      {R"({"vertices": [0,0,0, 1,1,1, 2,2,2], "triangles": [0, 1, -1]})", "vertex -1"},
      {R"({"vertices": [0,0,0, 1,1,1, 2,2,2], "triangles": [0, 1, 1.5]})", "not an integer"},
      {R"({"vertices": [0,0,0, 1,1,1, 2,2,2], "subMeshes": [[0,1,2], [2,1,7]]})", "sub-mesh 1"},
      {R"({"vertices": [0,0,0], "subMeshes": []})", "\"subMeshes\""},
      {R"({"vertices": [0,0,0], "triangles": [], "subMeshes": [[]]})", "not both"},
      {R"({"vertices": [0,0,0], "indexFormat": "UInt8"})", "\"indexFormat\""},
      {R"({"vertices": [0,0,0], )", "parse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The message has to be examined, so the exception is caught by hand. Catching the base type
    // covers the JSON parser's errors along with the reader's own. A file that is accepted reaches
    // ADD_FAILURE, and the loop goes on with the next case.
    try {
      engine::DecodeAsset(engine::AssetKind::Mesh, "bad", c.file);
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
}

}  // namespace
