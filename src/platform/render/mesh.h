#pragma once
// Meshes as data: vertex channels, sub-meshes of triangles and the bounding box. Nothing is drawn,
// so a mesh only keeps what it is given, exactly, and checks it as a device would: a channel
// other than the positions must be empty or as long as the positions, triangle lists come in
// threes and point at existing vertices, and 16-bit indices reach at most 65,535 vertices. A
// refused value is one error line and leaves the mesh as it was.
//
//   auto mesh = std::make_shared<engine::Mesh>();
//   mesh->MarkDynamic();
//   mesh->set_indexFormat(engine::IndexFormat::UInt32);
//   mesh->set_vertices(points);
//   mesh->set_subMeshCount(2);
//   mesh->SetTriangles(ground, 0);
//   mesh->SetTriangles(water, 1);
//   mesh->RecalculateNormals();
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/math.h"
#include "platform/render/bounds.h"

namespace engine {

enum class IndexFormat { UInt16, UInt32 };

// A mesh made in code has no name; one read from a bundle is a mesh asset (see mesh_file.h).
// Made shared (make_shared), as renderers and filters hold meshes by shared pointer; as an asset
// it reaches its shared owner through shared_from_this.
class Mesh : public Asset {
 public:
  explicit Mesh(std::string name = {}) : Asset(AssetKind::Mesh, std::move(name)) {}
  std::string typeName() const override { return "Mesh"; }

  // Drops every channel and triangle, one sub-mesh remains, the bounds become empty. With
  // keepVertexLayout the index format stays (it always does here: layouts are not modelled).
  // The storage is kept, so a dynamic mesh refilled every frame from the caller's arrays (the
  // const-reference setters below) copies into the buffers it already has, allocating nothing.
  void Clear(bool keepVertexLayout = true);
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  IndexFormat indexFormat() const { return indexFormat_; }
  // Refused (error) when 16 bits could not index the vertices the mesh has.
  void set_indexFormat(IndexFormat format);

  const std::vector<Vector3>& vertices() const { return vertices_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  // New positions; a different count cuts or pads the other channels (new entries are zero,
  // colours white) and refuses nothing else. Bounds are recalculated, as a device does when the
  // positions change.
  void set_vertices(const std::vector<Vector3>& v);
  void set_vertices(std::vector<Vector3>&& v);
  const std::vector<Vector3>& normals() const { return normals_; }
  void set_normals(const std::vector<Vector3>& v);
  void set_normals(std::vector<Vector3>&& v);
  const std::vector<Vector4>& tangents() const { return tangents_; }
  void set_tangents(const std::vector<Vector4>& v);
  void set_tangents(std::vector<Vector4>&& v);
  const std::vector<Vector2>& uv() const { return uv_; }
  void set_uv(const std::vector<Vector2>& v);
  void set_uv(std::vector<Vector2>&& v);
  const std::vector<Vector2>& uv2() const { return uv2_; }
  void set_uv2(const std::vector<Vector2>& v);
  void set_uv2(std::vector<Vector2>&& v);
  const std::vector<Color>& colors() const { return colors_; }
  void set_colors(const std::vector<Color>& v);
  void set_colors(std::vector<Color>&& v);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Fewer sub-meshes drop the last ones' triangles; more add empty ones. At least 1.
  void set_subMeshCount(int count);
  // Triangles of one sub-mesh (an error and nothing for an index out of range).
  std::vector<int> GetTriangles(int subMesh) const;
  void SetTriangles(const std::vector<int>& triangles, int subMesh, bool calculateBounds = true);
  void SetTriangles(std::vector<int>&& triangles, int subMesh, bool calculateBounds = true);
  // Every sub-mesh's triangles, one after another.
  std::vector<int> triangles() const;
  // Indices of every sub-mesh together (what a draw of the whole mesh submits), without a copy.
  std::size_t indexCount() const {
    std::size_t n = 0;
    for (const auto& s : subMeshes_) n += s.size();
    return n;
  }
  // One sub-mesh holding these triangles.
  void set_triangles(std::vector<int> triangles);

  // Normals of the triangles' faces, weighted by their areas, summed at each vertex and
  // normalised (a vertex no triangle uses gets (0, 0, 0)). Front faces wind clockwise.
  void RecalculateNormals();
  // The box around every vertex; empty (zero) without vertices.
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  void set_bounds(const Bounds& b) { bounds_ = b; }

 private:
  template <class T>
  bool CheckChannel(const std::vector<T>& v, const char* name) const;
  template <class V>
  void SetVertices(V&& v);
  template <class V>
  void SetTrianglesOf(V&& triangles, int subMesh, bool calculateBounds);
  bool IndicesFit(const std::vector<int>& triangles, const char* what) const;

  bool dynamic_ = false;
  IndexFormat indexFormat_ = IndexFormat::UInt16;
  std::vector<Vector3> vertices_, normals_;
  std::vector<Vector4> tangents_;
  std::vector<Vector2> uv_, uv2_;
  std::vector<Color> colors_;
  std::vector<std::vector<int>> subMeshes_ = {{}};
  Bounds bounds_;
};

}  // namespace engine
