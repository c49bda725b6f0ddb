/*
 * Parses comma-separated integers into fixed-size groups, prepares an object to show a mesh, and
 * appends quads to growing vertex and index lists. ReadGroups passes each token to ReadInt, and
 * one bad token rejects the whole text. AppendQuad finds its place from the last index alone, so
 * the lists it extends should be filled by it from empty.
 */
#include "worldmap/minimap_mesh.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"

namespace MiniMapMesh {

namespace {

int ReadInt(std::string_view token) {
  std::size_t b = 0, e = token.size();
  while (b < e && (token[b] == ' ' || token[b] == '\t' || token[b] == '\r' || token[b] == '\n')) ++b;
  while (e > b &&
         (token[e - 1] == ' ' || token[e - 1] == '\t' || token[e - 1] == '\r' || token[e - 1] == '\n'))
    --e;
  int value = 0;
  const char* first = token.data() + b;
  const char* last = token.data() + e;
  // std::from_chars accepts a minus sign but no plus sign, so a plus is stepped over here.
  if (first != last && *first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, value);
  // A blank token fails too, so an empty text or a comma at the end throws. So does a number
  // beyond the range of int.
  if (b == e || error != std::errc() || end != last)
    throw std::invalid_argument("not an integer: \"" + std::string(token) + "\"");
  return value;
}

}  // namespace

std::vector<std::vector<int>> ReadGroups(std::string_view text, std::size_t group) {
  std::vector<int> numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view token =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    numbers.push_back(ReadInt(token));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::vector<std::vector<int>> groups;
  // group must not be 0, or i would never advance. Seven numbers in groups of 4 fail at i = 4,
  // because 4 + 4 is more than 7.
  for (std::size_t i = 0; i < numbers.size(); i += group) {
    if (i + group > numbers.size()) throw std::invalid_argument("the last group of numbers is cut short");
    groups.emplace_back(numbers.begin() + static_cast<std::ptrdiff_t>(i),
                        numbers.begin() + static_cast<std::ptrdiff_t>(i + group));
  }
  return groups;
}

std::shared_ptr<engine::Mesh> MakeMesh(engine::GameObject& object, engine::MeshFilter*& filter,
                                       engine::MeshRenderer*& renderer) {
  filter = object.GetComponent<engine::MeshFilter>();
  if (!filter) filter = object.AddComponent<engine::MeshFilter>();
  renderer = object.GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = object.AddComponent<engine::MeshRenderer>();
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->MarkDynamic();
  mesh->set_indexFormat(engine::IndexFormat::UInt32);
  filter->sharedMesh = mesh;
  return mesh;
}

void AppendQuad(std::vector<engine::Vector3>& vertices, std::vector<engine::Vector2>& uvs,
                std::vector<int>& triangles, const engine::Vector3 (&corners)[4],
                const engine::Vector2 (&cornerUvs)[4]) {
  vertices.insert(vertices.end(), std::begin(corners), std::end(corners));
  uvs.insert(uvs.end(), std::begin(cornerUvs), std::end(cornerUvs));
  // A quad's last index is also its last vertex. The first quad gives 0, 2, 1, 1, 2, 3; the second
  // continues from a = 3 with 4, 6, 5, 5, 6, 7.
  const int a = triangles.empty() ? -1 : triangles.back();
  triangles.insert(triangles.end(), {a + 1, a + 3, a + 2, a + 2, a + 3, a + 4});
}

}  // namespace MiniMapMesh
