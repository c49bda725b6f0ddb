/*
 * Converts meshes to and from JSON text. Reading goes in two stages: the document is first
 * unpacked into flat number lists and index lists, with an exception at the first fault, and only
 * then is a Mesh created and filled through its setters. The order matters because those setters
 * log and ignore bad input instead of throwing. Writing flattens the channels back into the same
 * layout, and a static initializer registers the reader for mesh assets.
 */
#include "platform/render/mesh_file.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {
namespace {

using nlohmann::json;

// A flat list of numbers in groups of `width`; empty when the key is absent.
std::vector<float> Numbers(const json& doc, const char* key, std::size_t width) {
  std::vector<float> out;
  auto it = doc.find(key);
  if (it == doc.end()) return out;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list of numbers");
  // Seven numbers in groups of 3 are refused here, so later divisions by the width leave no
  // remainder.
  if (it->size() % width != 0)
    throw std::runtime_error(std::string("\"") + key + "\" does not hold groups of " + std::to_string(width));
  out.reserve(it->size());
  for (const auto& v : *it) {
    if (!v.is_number())
      throw std::runtime_error(std::string("\"") + key + "\" holds a value that is not a number");
    out.push_back(v.get<float>());
  }
  return out;
}

// Zero groups means the channel is absent or empty, which is allowed. Six uv numbers make 3
// groups, which is an error for 4 vertices.
void CheckCount(std::size_t groups, std::size_t vertices, const char* key) {
  if (groups != 0 && groups != vertices)
    throw std::runtime_error(std::string("\"") + key + "\" has " + std::to_string(groups) + " entries for " +
                             std::to_string(vertices) + " vertices");
}

// The sub-mesh number serves only to name the culprit in error messages.
std::vector<int> Triangles(const json& list, std::size_t vertexCount, std::size_t subMesh) {
  const std::string what = "sub-mesh " + std::to_string(subMesh);
  if (!list.is_array()) throw std::runtime_error(what + " is not a list of indices");
  if (list.size() % 3 != 0) throw std::runtime_error(what + " does not hold whole triangles");
  std::vector<int> out;
  out.reserve(list.size());
  for (const auto& v : list) {
    // A number written as 1.0 is parsed as floating point and refused, even though its value is
    // whole.
    if (!v.is_number_integer()) throw std::runtime_error(what + " holds an index that is not an integer");
    // Read as 64 bits so that the range check sees the full value; 4294967296 narrowed to 32 bits
    // first would pass as vertex 0.
    const auto index = v.get<std::int64_t>();
    if (index < 0 || static_cast<std::uint64_t>(index) >= vertexCount)
      throw std::runtime_error(what + " points at vertex " + std::to_string(index) + " of " +
                               std::to_string(vertexCount));
    out.push_back(static_cast<int>(index));
  }
  return out;
}

// Calls make with a pointer to each run of width floats. The list must hold whole groups, which
// Numbers has ensured, or the last call would read past the end.
template <class T, class Make>
std::vector<T> Group(const std::vector<float>& flat, std::size_t width, Make make) {
  std::vector<T> out;
  out.reserve(flat.size() / width);
  for (std::size_t i = 0; i < flat.size(); i += width) out.push_back(make(&flat[i]));
  return out;
}

}  // namespace

std::shared_ptr<Mesh> ReadMeshFile(const std::string& name, const std::string& text) {
  const json doc = json::parse(text);  // throws on malformed JSON
  if (!doc.is_object()) throw std::runtime_error("a mesh file is a JSON object");
  // Only the key is required: an empty list is accepted and gives a mesh without vertices.
  if (!doc.contains("vertices")) throw std::runtime_error("a mesh file needs \"vertices\"");
  const auto positions = Numbers(doc, "vertices", 3);
  const std::size_t n = positions.size() / 3;
  const auto normals = Numbers(doc, "normals", 3);
  const auto tangents = Numbers(doc, "tangents", 4);
  const auto uv = Numbers(doc, "uv", 2);
  const auto uv2 = Numbers(doc, "uv2", 2);
  const auto colors = Numbers(doc, "colors", 4);
  CheckCount(normals.size() / 3, n, "normals");
  CheckCount(tangents.size() / 4, n, "tangents");
  CheckCount(uv.size() / 2, n, "uv");
  CheckCount(uv2.size() / 2, n, "uv2");
  CheckCount(colors.size() / 4, n, "colors");

  std::vector<std::vector<int>> subMeshes;
  const bool hasSubMeshes = doc.contains("subMeshes"), hasTriangles = doc.contains("triangles");
  if (hasSubMeshes && hasTriangles)
    throw std::runtime_error("a mesh file has \"subMeshes\" or \"triangles\", not both");
  // The key must be known to exist, because operator[] on a const document does not insert a
  // missing one.
  if (hasTriangles) subMeshes.push_back(Triangles(doc["triangles"], n, 0));
  if (hasSubMeshes) {
    const json& list = doc["subMeshes"];
    // An empty outer list is refused, as a mesh has at least one sub-mesh; an empty inner list is
    // fine.
    if (!list.is_array() || list.empty())
      throw std::runtime_error("\"subMeshes\" is not a list of index lists");
    for (std::size_t i = 0; i < list.size(); ++i) subMeshes.push_back(Triangles(list[i], n, i));
  }

  // 65535 vertices still get 16-bit indices, 65536 get 32-bit ones. An explicit format below
  // overrides this choice.
  IndexFormat format = n > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16;
  if (auto it = doc.find("indexFormat"); it != doc.end()) {
    // A value that is not a string equals neither name and ends in the exception below.
    if (*it == "UInt16") {
      if (n > 65535)
        throw std::runtime_error("16-bit indices cannot reach " + std::to_string(n) + " vertices");
      format = IndexFormat::UInt16;
    } else if (*it == "UInt32") {
      format = IndexFormat::UInt32;
    } else {
      throw std::runtime_error("\"indexFormat\" is \"UInt16\" or \"UInt32\"");
    }
  }

  auto mesh = std::make_shared<Mesh>(name);
  mesh->set_indexFormat(format);  // before the vertices, which 16 bits might not reach
  // Positions go in before everything else: the channel setters compare lengths with them and
  // SetTriangles checks indices against them.
  mesh->set_vertices(Group<Vector3>(positions, 3, [](const float* p) { return Vector3{p[0], p[1], p[2]}; }));
  auto v3 = [](const float* p) { return Vector3{p[0], p[1], p[2]}; };
  auto v2 = [](const float* p) { return Vector2{p[0], p[1]}; };
  if (!normals.empty()) mesh->set_normals(Group<Vector3>(normals, 3, v3));
  if (!tangents.empty())
    mesh->set_tangents(Group<Vector4>(tangents, 4, [](const float* p) {
      return Vector4{p[0], p[1], p[2], p[3]};
    }));
  if (!uv.empty()) mesh->set_uv(Group<Vector2>(uv, 2, v2));
  if (!uv2.empty()) mesh->set_uv2(Group<Vector2>(uv2, 2, v2));
  if (!colors.empty())
    mesh->set_colors(Group<Color>(colors, 4, [](const float* p) { return Color{p[0], p[1], p[2], p[3]}; }));
  if (!subMeshes.empty()) {
    // The count must be raised first, because SetTriangles refuses a sub-mesh that does not exist
    // yet. Without either triangle key, the mesh keeps its initial empty sub-mesh.
    mesh->set_subMeshCount(static_cast<int>(subMeshes.size()));
    for (std::size_t i = 0; i < subMeshes.size(); ++i)
      mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
  }
  return mesh;
}

// The name and the dynamic flag are not part of the text; whoever reads it back supplies the name.
// Optional channels are left out when empty.
std::string WriteMeshFile(const Mesh& mesh) {
  json doc = json::object();
  auto flat = [](auto& list, auto... members) {
    json out = json::array();
    // The fold pushes the members of one element in the order given, so (1,2,3) and (4,5,6) become
    // 1,2,3,4,5,6.
    for (const auto& v : list) (out.push_back(v.*members), ...);
    return out;
  };
  // Written even when empty, because ReadMeshFile insists on the key.
  doc["vertices"] = flat(mesh.vertices(), &Vector3::x, &Vector3::y, &Vector3::z);
  if (!mesh.normals().empty()) doc["normals"] = flat(mesh.normals(), &Vector3::x, &Vector3::y, &Vector3::z);
  if (!mesh.tangents().empty())
    doc["tangents"] = flat(mesh.tangents(), &Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w);
  if (!mesh.uv().empty()) doc["uv"] = flat(mesh.uv(), &Vector2::x, &Vector2::y);
  if (!mesh.uv2().empty()) doc["uv2"] = flat(mesh.uv2(), &Vector2::x, &Vector2::y);
  if (!mesh.colors().empty()) doc["colors"] = flat(mesh.colors(), &Color::r, &Color::g, &Color::b, &Color::a);
  json subMeshes = json::array();
  // A mesh without triangles still writes one empty list, which satisfies the reader's rule that
  // the outer list is not empty.
  for (int i = 0; i < mesh.subMeshCount(); ++i) subMeshes.push_back(mesh.GetTriangles(i));
  doc["subMeshes"] = std::move(subMeshes);
  // Always written, so a small mesh set to 32 bits does not come back as 16-bit.
  doc["indexFormat"] = mesh.indexFormat() == IndexFormat::UInt32 ? "UInt32" : "UInt16";
  return doc.dump();
}

namespace {
// Initializing this constant registers the reader; its value is not used.
[[maybe_unused]] const bool kMeshReader = [] {
  SetAssetReader(
      AssetKind::Mesh,
      [](const std::string& name, std::string payload, const AssetRefResolver&) -> std::shared_ptr<Asset> {
        return ReadMeshFile(name, payload);
      });
  return true;
}();
}  // namespace

}  // namespace engine
