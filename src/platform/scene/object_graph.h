#pragma once
// Object graphs: the JSON form of scenes and object templates, and their instantiation through the
// type registry.
//
// Format (UTF-8 JSON; every key except "objects" and "name" is optional):
//
//   {
//     "objects": [ <object>, ... ]          root objects in order; a template has exactly one
//   }
//   <object> = {
//     "id": 1,                              local id, unique within the file; needed only when referred to
//     "name": "Main",                       default "GameObject"
//     "active": true, "layer": 0, "tag": "Untagged",
//     "transform": { "id": 2, "position": [x, y, z], "rotation": [x, y, z, w] | "euler": [x, y, z],
//                    "scale": [x, y, z] },   local placement
//     "components": [ { "id": 3, "type": "MarchSimulator.PathDrawer", "enabled": true,
//                       "fields": { "<field>": <value>, ... } } ],
//     "children": [ <object>, ... ]
//   }
//   <value> = number | "string" | true/false | null | [ <value>, ... ]
//           | {"local": id}          an object, transform or component of the same file
//           | {"asset": "path"}      an asset, through the caller's AssetResolver
//           | {"builtin": "name"}    a built-in resource, through the caller's AssetResolver
//           | {"x": .., "y": .., "z": .., "w": ..} | {"r": .., "g": .., "b": .., "a": ..}
// Vectors, quaternions and colours may also be written as number arrays; the field's type decides.
// Integers and fractions stay apart (1 is an int, 1.0 a float; both fit a float field).
//
// Loading rules: component types are resolved by registered name (unknown types are logged and
// skipped); fields missing from the file keep the constructor's defaults; unknown fields are
// ignored; a value that does not fit its field is logged and the default kept; "local"
// references are remapped to the new objects. After all fields are set each component gets
// OnAfterDeserialize, and only then do Awake / OnEnable run for objects active in the hierarchy.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/game_object.h"

namespace engine {

// Supplies assets and built-in resources named by a graph; the bundle layer provides one.
class AssetResolver {
 public:
  virtual ~AssetResolver() = default;
  // Null when there is no such asset (the reference then reads as missing, with a warning).
  virtual std::shared_ptr<Object> ResolveAsset(const std::string& path) = 0;
  virtual std::shared_ptr<Object> ResolveBuiltin(const std::string& name) = 0;
};

// A parsed scene or template; an asset in its own right (bundles hold them).
class ObjectGraph : public Object {
 public:
  // Null with a message in `error` when the text is not a well-formed graph.
  static std::shared_ptr<ObjectGraph> Parse(std::string_view json, std::string name = {},
                                            std::string* error = nullptr);
  // The graph of a live object and its subtree (as Instantiate of a live object copies it).
  // References to objects outside the subtree and to assets are kept as they are.
  static std::shared_ptr<ObjectGraph> FromObject(GameObject* root);

  std::string typeName() const override { return "ObjectGraph"; }
  const nlohmann::json& json() const { return json_; }
  std::string Dump() const { return json_.dump(); }
  std::size_t rootCount() const { return json_["objects"].size(); }

 private:
  friend class GraphBuilder;
  nlohmann::json json_;
  // Referents of a graph taken from live objects, by instance id ({"instance": id} values).
  std::map<int, std::shared_ptr<Object>> heldAssets_;
  std::map<int, Ref<Object>> heldObjects_;
};

struct InstantiateOptions {
  std::optional<Vector3> position;     // world position of the root
  std::optional<Quaternion> rotation;  // world rotation of the root
  Transform* parent = nullptr;         // the root's local placement is kept under it
  AssetResolver* resolver = nullptr;
};

// Makes a copy of a one-root graph (its first root); the copy's root is named "<name>(Clone)".
// Null (logged) when the graph has no root.
GameObject* Instantiate(const ObjectGraph& graph, const InstantiateOptions& options = {});
// Copies a live object with its subtree (fields through the type registry).
GameObject* Instantiate(GameObject* original, const InstantiateOptions& options = {});
// Every root of the graph into the given scene, names unchanged (scene loading).
std::vector<GameObject*> InstantiateRoots(const ObjectGraph& graph, Scene scene, AssetResolver* resolver);

}  // namespace engine
