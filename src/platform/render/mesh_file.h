#pragma once
// Mesh assets: a mesh stored in a bundle as JSON channels, every channel a flat list of numbers.
//
//   {"vertices": [x, y, z, ...], "normals": [...], "tangents": [x, y, z, w, ...],
//    "uv": [u, v, ...], "uv2": [...], "colors": [r, g, b, a, ...],
//    "subMeshes": [[0, 1, 2, ...], ...], "indexFormat": "UInt16" | "UInt32"}
//
// Only "vertices" is required; "triangles" may stand for a single sub-mesh. Without
// "indexFormat", 32-bit indices are used when the vertices need them. A file the mesh would
// refuse (a channel not matching the vertices, triangles not in threes or pointing past the
// vertices, 16-bit indices for more than 65,535 vertices) is not read at all, so a damaged file
// never gives a half-filled mesh.
#include <memory>
#include <string>

#include "platform/render/mesh.h"

namespace engine {

// Throws std::runtime_error naming the first fault.
std::shared_ptr<Mesh> ReadMeshFile(const std::string& name, const std::string& json);
// The file of a mesh, read back by ReadMeshFile to an equal mesh (bounds are recomputed).
std::string WriteMeshFile(const Mesh& mesh);

}  // namespace engine
