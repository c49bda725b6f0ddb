/*
 * Stores vertex channels and triangle lists, checking each new value before it replaces the old
 * one. Positions come first: they set the length the other channels are checked against and the
 * range that triangle indices must stay within. Changing them resizes the channels in use and
 * recomputes the bounds, but leaves the triangle lists alone. The copying and moving setters for
 * positions and sub-mesh triangles share one forwarding template each, so both follow the same
 * checks.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cstring>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// A limit on the count, not on the index: 65535 vertices use indices 0 to 65534.
constexpr std::size_t kMaxUInt16Vertices = 65535;

// An empty channel means absent and stays so. With 3 normals and a count of 5, two fills are
// appended; with a count of 2, the last normal is dropped.
template <class T>
void Fit(std::vector<T>& channel, std::size_t count, T fill) {
  if (!channel.empty()) channel.resize(count, fill);
}

}  // namespace

template <class T>
bool Mesh::CheckChannel(const std::vector<T>& v, const char* name) const {
  if (v.empty() || v.size() == vertices_.size()) return true;
  Debug::LogError(
      Format("Mesh.{0} is out of bounds. The supplied array needs to be the same size as the "
             "Mesh.vertices array.",
             name));
  return false;
}

// Returns false after logging, so callers must test the result before they assign. An empty list
// passes.
bool Mesh::IndicesFit(const std::vector<int>& triangles, const char* what) const {
  if (triangles.size() % 3 != 0) {
    Debug::LogError(
        Format("Failed setting {0}. The number of supplied triangle indices must be a multiple of 3.", what));
    return false;
  }
  // One branch-free pass (an index list is as long as a big mesh's vertices), then the error.
  int lowest = 0, highest = -1;
  // Seeded from the first index, so the range covers real entries only.
  if (!triangles.empty()) lowest = highest = triangles[0];
  for (int i : triangles) {
    lowest = std::min(lowest, i);
    highest = std::max(highest, i);
  }
  // Once lowest is known not to be negative, highest is not either, and the cast keeps its value.
  // With 4 vertices, index 3 passes and index 4 is refused.
  if (!triangles.empty() && (lowest < 0 || static_cast<std::size_t>(highest) >= vertices_.size())) {
    Debug::LogError(
        Format("Failed setting {0}. Some indices are referencing out of bounds vertices. IndexCount: {1}, "
               "VertexCount: {2}",
               what, triangles.size(), vertices_.size()));
    return false;
  }
  return true;
}

void Mesh::Clear(bool) {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  uv_.clear();
  uv2_.clear();
  colors_.clear();
  // Shrinking to one list and then clearing it keeps that list's buffer; the lists of further
  // sub-meshes are released. The index format and the dynamic flag are untouched.
  subMeshes_.resize(1);
  subMeshes_[0].clear();
  bounds_ = {};
}

void Mesh::set_indexFormat(IndexFormat format) {
  if (format == IndexFormat::UInt16 && vertices_.size() > kMaxUInt16Vertices) {
    Debug::LogError(Format("Mesh has {0} vertices: 16-bit indices reach only 65535.", vertices_.size()));
    return;
  }
  indexFormat_ = format;
}

// V is deduced as a const reference for a copy and as a plain vector for a move, so std::forward
// picks the matching assignment.
template <class V>
void Mesh::SetVertices(V&& v) {
  if (indexFormat_ == IndexFormat::UInt16 && v.size() > kMaxUInt16Vertices) {
    Debug::LogError(
        Format("Mesh.vertices is too large. A mesh with 16-bit indices may not have more than "
               "65535 vertices ({0} given).",
               v.size()));
    return;
  }
  vertices_ = std::forward<V>(v);
  // Counted from the member, since v may have been moved from.
  std::size_t n = vertices_.size();
  Fit(normals_, n, Vector3{});
  Fit(tangents_, n, Vector4{});
  Fit(uv_, n, Vector2{});
  Fit(uv2_, n, Vector2{});
  Fit(colors_, n, Color::white());
  RecalculateBounds();
}

void Mesh::set_vertices(const std::vector<Vector3>& v) { SetVertices(v); }
void Mesh::set_vertices(std::vector<Vector3>&& v) { SetVertices(std::move(v)); }

// A copy from a caller's array reuses the channel's storage (vector assignment keeps a large
// enough buffer); a moved array is taken over.
void Mesh::set_normals(const std::vector<Vector3>& v) {
  // An empty array passes the check and removes the channel. The same holds for the setters below.
  if (CheckChannel(v, "normals")) normals_ = v;
}
void Mesh::set_normals(std::vector<Vector3>&& v) {
  if (CheckChannel(v, "normals")) normals_ = std::move(v);
}
void Mesh::set_tangents(const std::vector<Vector4>& v) {
  if (CheckChannel(v, "tangents")) tangents_ = v;
}
void Mesh::set_tangents(std::vector<Vector4>&& v) {
  if (CheckChannel(v, "tangents")) tangents_ = std::move(v);
}
void Mesh::set_uv(const std::vector<Vector2>& v) {
  if (CheckChannel(v, "uv")) uv_ = v;
}
void Mesh::set_uv(std::vector<Vector2>&& v) {
  if (CheckChannel(v, "uv")) uv_ = std::move(v);
}
void Mesh::set_uv2(const std::vector<Vector2>& v) {
  if (CheckChannel(v, "uv2")) uv2_ = v;
}
void Mesh::set_uv2(std::vector<Vector2>&& v) {
  if (CheckChannel(v, "uv2")) uv2_ = std::move(v);
}
void Mesh::set_colors(const std::vector<Color>& v) {
  if (CheckChannel(v, "colors")) colors_ = v;
}
void Mesh::set_colors(std::vector<Color>&& v) {
  if (CheckChannel(v, "colors")) colors_ = std::move(v);
}

void Mesh::set_subMeshCount(int count) {
  if (count < 1) {
    Debug::LogError(Format("Mesh.subMeshCount cannot be {0}: at least one sub-mesh.", count));
    return;
  }
  subMeshes_.resize(static_cast<std::size_t>(count));
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    Debug::LogError(Format("Failed getting triangles. Submesh index {0} is out of bounds.", subMesh));
    return {};
  }
  return subMeshes_[static_cast<std::size_t>(subMesh)];
}

// Both checks run before the assignment, so a refused list leaves the old triangles in place. The
// bounds depend on the positions alone; passing false for calculateBounds preserves a box given
// through set_bounds.
template <class V>
void Mesh::SetTrianglesOf(V&& triangles, int subMesh, bool calculateBounds) {
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    Debug::LogError(Format("Failed setting triangles. Submesh index {0} is out of bounds.", subMesh));
    return;
  }
  if (!IndicesFit(triangles, "triangles")) return;
  subMeshes_[static_cast<std::size_t>(subMesh)] = std::forward<V>(triangles);
  if (calculateBounds) RecalculateBounds();
}

void Mesh::SetTriangles(const std::vector<int>& triangles, int subMesh, bool calculateBounds) {
  SetTrianglesOf(triangles, subMesh, calculateBounds);
}
void Mesh::SetTriangles(std::vector<int>&& triangles, int subMesh, bool calculateBounds) {
  SetTrianglesOf(std::move(triangles), subMesh, calculateBounds);
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  // Indices are joined unchanged, as all sub-meshes share one set of vertices.
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

void Mesh::set_triangles(std::vector<int> triangles) {
  if (!IndicesFit(triangles, "triangles")) return;
  // Replaces every sub-mesh, so the count drops to 1.
  subMeshes_.assign(1, std::move(triangles));
  RecalculateBounds();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> sums(vertices_.size());
  for (const auto& tris : subMeshes_)
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      // Indices were checked when set, but the positions may have shrunk since.
      auto a = static_cast<std::size_t>(tris[i]), b = static_cast<std::size_t>(tris[i + 1]),
           c = static_cast<std::size_t>(tris[i + 2]);
      if (a >= sums.size() || b >= sums.size() || c >= sums.size()) continue;
      // Left unnormalised on purpose: the cross product is twice as long as the triangle's area,
      // which gives the area weighting. For (0,0,0), (0,1,0), (1,0,0) it is (0,0,-1), length 1 for
      // an area of 0.5.
      Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      sums[a] += face;
      sums[b] += face;
      sums[c] += face;
    }
  for (auto& n : sums) n = n.normalized();
  // Creates the channel if the mesh had no normals, one entry per vertex.
  normals_ = std::move(sums);
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Four vertices (twelve floats, three 4-float vectors) per step, each float against its own
  // lane; lane j of the twelve holds component j % 3. A big dynamic mesh is re-bounded on every
  // upload, and a plain loop over the components stays scalar.
  static_assert(sizeof(Vector3) == 3 * sizeof(float));
  using Lanes = float __attribute__((vector_size(16)));
  const Vector3& first = vertices_[0];
  // The lanes repeat x, y, z across the three vectors, so the seeds follow the same pattern.
  // Vector 1, lane 2 is float 6 of the twelve, and 6 % 3 = 0 makes it an x.
  Lanes lo[3] = {{first.x, first.y, first.z, first.x},
                 {first.y, first.z, first.x, first.y},
                 {first.z, first.x, first.y, first.z}};
  Lanes hi[3] = {lo[0], lo[1], lo[2]};
  const std::size_t n = vertices_.size();
  std::size_t k = 0;
  // Stops while four whole vertices remain, so the copy stays inside the array. With 10 vertices,
  // k takes 0 and 4, and vertices 8 and 9 are left to the last loop.
  for (; k + 4 <= n; k += 4) {
    Lanes c[3];
    // Copying puts no alignment demand on the vertex array, and the size assertion above rules out
    // padding between the components.
    std::memcpy(c, &vertices_[k], sizeof c);
    for (int j = 0; j < 3; ++j) {
      // Compares and selects lane by lane. A NaN compares false, so the lane keeps its earlier
      // bound.
      lo[j] = c[j] < lo[j] ? c[j] : lo[j];
      hi[j] = hi[j] < c[j] ? c[j] : hi[j];
    }
  }
  Vector3 min = first, max = first;
  auto take = [&](float low, float high, int component) {
    float& m = component == 0 ? min.x : component == 1 ? min.y : min.z;
    float& M = component == 0 ? max.x : component == 1 ? max.y : max.z;
    m = std::min(m, low);
    M = std::max(M, high);
  };
  // Folds the twelve lanes into three components. With fewer than four vertices the lanes still
  // hold the first vertex, which changes nothing.
  for (int j = 0; j < 12; ++j) take(lo[j / 4][j % 4], hi[j / 4][j % 4], j % 3);
  for (; k < n; ++k)
    for (int component = 0; component < 3; ++component) {
      const float v = component == 0 ? vertices_[k].x : component == 1 ? vertices_[k].y : vertices_[k].z;
      take(v, v, component);
    }
  bounds_ = Bounds::FromMinMax(min, max);
}

}  // namespace engine
