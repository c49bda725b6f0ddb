#pragma once
// What the three static minimap meshes share: reading their number texts and making their mesh.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {
class GameObject;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace MiniMapMesh {

// Decimal integers separated by ",", white space around each allowed, read in groups of
// `group` from the start. Throws std::invalid_argument for a token that is not an integer or a
// trailing group that is cut short.
std::vector<std::vector<int>> ReadGroups(std::string_view text, std::size_t group);

// The object's mesh filter and renderer (added when missing) and a new dynamic mesh as the
// filter's shared mesh.
std::shared_ptr<engine::Mesh> MakeMesh(engine::GameObject& object, engine::MeshFilter*& filter,
                                       engine::MeshRenderer*& renderer);

// Appends one quad: corners v1..v4, UVs uv1..uv4, and the indices a + 1, a + 3, a + 2, a + 2,
// a + 3, a + 4 with a the last index so far (-1 for none).
void AppendQuad(std::vector<engine::Vector3>& vertices, std::vector<engine::Vector2>& uvs,
                std::vector<int>& triangles, const engine::Vector3 (&corners)[4],
                const engine::Vector2 (&cornerUvs)[4]);

}  // namespace MiniMapMesh
