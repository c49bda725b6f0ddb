#include "platform/render/mesh.h"

#include <algorithm>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace engine {
namespace {

constexpr std::size_t kMaxUInt16Vertices = 65535;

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

bool Mesh::IndicesFit(const std::vector<int>& triangles, const char* what) const {
  if (triangles.size() % 3 != 0) {
    Debug::LogError(
        Format("Failed setting {0}. The number of supplied triangle indices must be a multiple of 3.", what));
    return false;
  }
  for (int i : triangles)
    if (i < 0 || static_cast<std::size_t>(i) >= vertices_.size()) {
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
  subMeshes_.assign(1, {});
  bounds_ = {};
}

void Mesh::set_indexFormat(IndexFormat format) {
  if (format == IndexFormat::UInt16 && vertices_.size() > kMaxUInt16Vertices) {
    Debug::LogError(Format("Mesh has {0} vertices: 16-bit indices reach only 65535.", vertices_.size()));
    return;
  }
  indexFormat_ = format;
}

void Mesh::set_vertices(std::vector<Vector3> v) {
  if (indexFormat_ == IndexFormat::UInt16 && v.size() > kMaxUInt16Vertices) {
    Debug::LogError(
        Format("Mesh.vertices is too large. A mesh with 16-bit indices may not have more than "
               "65535 vertices ({0} given).",
               v.size()));
    return;
  }
  vertices_ = std::move(v);
  std::size_t n = vertices_.size();
  Fit(normals_, n, Vector3{});
  Fit(tangents_, n, Vector4{});
  Fit(uv_, n, Vector2{});
  Fit(uv2_, n, Vector2{});
  Fit(colors_, n, Color::white());
  RecalculateBounds();
}

void Mesh::set_normals(std::vector<Vector3> v) {
  if (CheckChannel(v, "normals")) normals_ = std::move(v);
}
void Mesh::set_tangents(std::vector<Vector4> v) {
  if (CheckChannel(v, "tangents")) tangents_ = std::move(v);
}
void Mesh::set_uv(std::vector<Vector2> v) {
  if (CheckChannel(v, "uv")) uv_ = std::move(v);
}
void Mesh::set_uv2(std::vector<Vector2> v) {
  if (CheckChannel(v, "uv2")) uv2_ = std::move(v);
}
void Mesh::set_colors(std::vector<Color> v) {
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

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds) {
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    Debug::LogError(Format("Failed setting triangles. Submesh index {0} is out of bounds.", subMesh));
    return;
  }
  if (!IndicesFit(triangles, "triangles")) return;
  subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
  if (calculateBounds) RecalculateBounds();
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

void Mesh::set_triangles(std::vector<int> triangles) {
  if (!IndicesFit(triangles, "triangles")) return;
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
      Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      sums[a] += face;
      sums[b] += face;
      sums[c] += face;
    }
  for (auto& n : sums) n = n.normalized();
  normals_ = std::move(sums);
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const auto& v : vertices_) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
