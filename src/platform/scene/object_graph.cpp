/*
 * Turns JSON graphs into live objects and live objects back into JSON graphs. ObjectGraph::Parse
 * checks the text before anything is built, and GraphBuilder then makes the objects in three steps
 * that must keep their order: BuildRoot, Finish, Activate. GraphWriter goes the other way,
 * numbering a live tree and writing its fields, while the graph holds on to what the fields refer
 * to outside that tree. Copying a live object is both directions in a row, so a copy takes the
 * same path as a template read from text.
 */
#include "platform/scene/object_graph.h"

#include <set>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/scene/scene_runtime.h"
#include "platform/scene/type_registry.h"

namespace engine {

using nlohmann::json;

namespace {

// Throws to leave the nested checks at once; Parse catches it and turns the text into its error
// message.
void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// An id is optional, but objects, transforms and components of the whole graph share one set,
// because a "local" reference gives a bare number with no kind.
void ValidateId(const json& o, std::set<std::int64_t>& ids, const std::string& where) {
  if (!o.contains("id")) return;
  Require(o["id"].is_number_integer(), where + ": \"id\" must be an integer");
  Require(ids.insert(o["id"].get<std::int64_t>()).second, where + ": duplicate id " + o["id"].dump());
}

void ValidateObject(const json& o, std::set<std::int64_t>& ids) {
  Require(o.is_object(), "an object entry must be a JSON object");
  // Made before "name" is checked, so it tests the type itself and falls back to "?".
  std::string where =
      "object '" + (o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?") + "'";
  ValidateId(o, ids, where);
  if (o.contains("name")) Require(o["name"].is_string(), where + ": \"name\" must be a string");
  if (o.contains("active")) Require(o["active"].is_boolean(), where + ": \"active\" must be a bool");
  if (o.contains("layer")) Require(o["layer"].is_number_integer(), where + ": \"layer\" must be an integer");
  if (o.contains("tag")) Require(o["tag"].is_string(), where + ": \"tag\" must be a string");
  if (o.contains("transform")) {
    const json& t = o["transform"];
    Require(t.is_object(), where + ": \"transform\" must be an object");
    ValidateId(t, ids, where + " transform");
  }
  if (o.contains("components")) {
    Require(o["components"].is_array(), where + ": \"components\" must be an array");
    for (const json& c : o["components"]) {
      Require(c.is_object() && c.contains("type") && c["type"].is_string(),
              where + ": a component needs a \"type\"");
      ValidateId(c, ids, where + " component");
      if (c.contains("fields")) Require(c["fields"].is_object(), where + ": \"fields\" must be an object");
      if (c.contains("enabled")) Require(c["enabled"].is_boolean(), where + ": \"enabled\" must be a bool");
    }
  }
  if (o.contains("children")) {
    Require(o["children"].is_array(), where + ": \"children\" must be an array");
    for (const json& child : o["children"]) ValidateObject(child, ids);
  }
}

// On failure the first elements of out may already be overwritten, so callers use it only after a
// true result.
bool ReadVector(const json& v, float* out, std::size_t count) {
  if (!v.is_array() || v.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

}  // namespace

// Every failure, bad JSON syntax included, ends as null plus a logged message, copied to error
// when that is given. The name is moved only after validation, so the handler can still print it.
std::shared_ptr<ObjectGraph> ObjectGraph::Parse(std::string_view text, std::string name, std::string* error) {
  try {
    nlohmann::json j = nlohmann::json::parse(text);
    Require(j.is_object() && j.contains("objects") && j["objects"].is_array(),
            "a graph needs an \"objects\" array");
    std::set<std::int64_t> ids;
    for (const nlohmann::json& o : j["objects"]) ValidateObject(o, ids);
    auto g = std::shared_ptr<ObjectGraph>(new ObjectGraph());
    g->json_ = std::move(j);
    g->set_name(std::move(name));
    return g;
  } catch (const std::exception& e) {
    std::string message = "Malformed object graph '" + name + "': " + e.what();
    if (error) *error = message;
    Debug::LogError(message);
    return nullptr;
  }
}

// Builds live objects from a graph: objects and components first (inactive), then fields with
// remapped references, then the serialization notice, then activation.
class GraphBuilder {
 public:
  GraphBuilder(const ObjectGraph& g, AssetResolver* resolver) : g_(g), resolver_(resolver) {}

  // The root stays inactive and its wanted state is only noted, which lets the caller parent and
  // place it before Activate.
  GameObject* BuildRoot(const json& o) {
    GameObject* go = BuildObject(o, nullptr);
    roots_.emplace_back(go, o.value("active", true));
    return go;
  }

  // Call once after the last BuildRoot: only then does locals_ know all the ids, so a field may
  // point to an object built later. Handles are read again in each pass because setters and
  // notices can run component code that destroys things.
  void Finish() {
    for (auto& p : pending_) {
      Component* c = p.component.get();
      if (!c || !p.fields) continue;
      const TypeInfo* t = TypeRegistry::Of(*c);
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const FieldInfo* f = t ? t->FindField(it.key()) : nullptr;
        // Keys the type does not list are skipped without a warning.
        if (!f) continue;
        Value v = Convert(it.value());
        if (!f->set(*c, v))
          Debug::LogWarning("Field '" + it.key() + "' of " + t->name + " on '" + c->name() +
                            "' does not take " + it.value().dump());
      }
    }
    // A separate pass, so each component gets the notice with the fields of the others already set
    // too.
    for (auto& p : pending_)
      if (Component* c = p.component.get()) c->OnAfterDeserialize();
    // Children get their own flags while the roots are still off, so nothing below a root becomes
    // active in the hierarchy until Activate.
    for (auto& [ref, active] : children_)
      if (GameObject* go = ref.get()) go->SetActive(active);
  }

  void Activate() {
    for (auto& [ref, active] : roots_)
      if (GameObject* go = ref.get()) go->SetActive(active);
  }

 private:
  // The fields pointer leads into the graph's JSON, so the graph must outlive the builder and stay
  // unchanged meanwhile.
  struct Pending {
    Ref<Component> component;
    const json* fields = nullptr;
  };

  void Remember(const json& o, Object* target) {
    if (o.contains("id")) locals_[o["id"].get<std::int64_t>()] = Ref<Object>(target);
  }

  GameObject* BuildObject(const json& o, Transform* parent) {
    GameObject* go = GameObject::Create(o.value("name", std::string("GameObject")));
    // Switched off before any component is added; otherwise AddComponent would run Awake and
    // OnEnable before the fields are filled in.
    go->SetActive(false);
    if (parent) {
      go->transform()->SetParent(parent, false);
      children_.emplace_back(go, o.value("active", true));
    }
    go->set_layer(o.value("layer", 0));
    go->set_tag(o.value("tag", std::string("Untagged")));
    Remember(o, go);
    if (o.contains("transform")) {
      const json& t = o["transform"];
      Transform* tr = go->transform();
      Remember(t, tr);
      float f[4];
      if (t.contains("position") && ReadVector(t["position"], f, 3))
        tr->set_localPosition({f[0], f[1], f[2]});
      // "rotation" wins over "euler", which is read only when the quaternion is absent or
      // malformed. Values that cannot be read leave the transform as it was.
      if (t.contains("rotation") && ReadVector(t["rotation"], f, 4))
        tr->set_localRotation({f[0], f[1], f[2], f[3]});
      else if (t.contains("euler") && ReadVector(t["euler"], f, 3))
        tr->set_localEulerAngles({f[0], f[1], f[2]});
      if (t.contains("scale") && ReadVector(t["scale"], f, 3)) tr->set_localScale({f[0], f[1], f[2]});
    }
    if (o.contains("components"))
      for (const json& cj : o["components"]) {
        const std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(type);
        // A skipped component is never remembered, so a reference to its id later becomes an empty
        // value with a warning.
        if (!info || !info->factory) {
          Debug::LogWarning("Unknown component type '" + type + "' on '" + go->name() + "' skipped");
          continue;
        }
        Component* c = go->AddComponent(type);
        if (!c) continue;
        // Set while the object is inactive, so a component stored as disabled is already disabled
        // when activation comes.
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->set_enabled(cj.value("enabled", true));
        Remember(cj, c);
        // Queued even without fields, since Finish also takes the OnAfterDeserialize calls from
        // this list.
        pending_.push_back({Ref<Component>(c), cj.contains("fields") ? &cj["fields"] : nullptr});
      }
    if (o.contains("children"))
      for (const json& child : o["children"]) BuildObject(child, go->transform());
    return go;
  }

  Value Convert(const json& v) {
    switch (v.type()) {
      case json::value_t::null: return {};
      case json::value_t::boolean: return Value(v.get<bool>());
      case json::value_t::number_integer: return Value(v.get<std::int64_t>());
      // The JSON parser stores non-negative integers as unsigned, so 5 arrives here and -5 in the
      // case above; both become a signed 64-bit value.
      case json::value_t::number_unsigned: return Value(static_cast<std::int64_t>(v.get<std::uint64_t>()));
      case json::value_t::number_float: return Value(v.get<double>());
      case json::value_t::string: return Value(v.get<std::string>());
      case json::value_t::array: {
        ValueArray a;
        for (const json& e : v) a.push_back(Convert(e));
        return Value(std::move(a));
      }
      case json::value_t::object: return ConvertObject(v);
      default: return {};
    }
  }

  // The kind of object is told by its keys, and the first match wins: local reference, asset or
  // built-in, held instance, color, then vector. Anything else becomes an empty value.
  Value ConvertObject(const json& v) {
    if (v.contains("local")) {
      // A "local" that is not an integer takes the same path as an unknown id.
      auto it = v["local"].is_number_integer() ? locals_.find(v["local"].get<std::int64_t>()) : locals_.end();
      if (it == locals_.end()) {
        Debug::LogWarning("Reference to unknown local id " + v["local"].dump());
        return {};
      }
      return Value(it->second);
    }
    if (v.contains("asset") || v.contains("builtin")) {
      bool builtin = v.contains("builtin");
      const json& key = builtin ? v["builtin"] : v["asset"];
      if (!key.is_string()) return {};
      std::shared_ptr<Object> asset;
      // Without a resolver, each asset or built-in reference counts as not found and is logged.
      if (resolver_)
        asset = builtin ? resolver_->ResolveBuiltin(key.get<std::string>())
                        : resolver_->ResolveAsset(key.get<std::string>());
      if (!asset)
        Debug::LogWarning(std::string(builtin ? "Built-in resource" : "Asset") +
                          " not found: " + key.get<std::string>());
      return asset ? Value(std::move(asset)) : Value();
    }
    // These ids lead to the maps filled by FromObject; Parse leaves them empty, so in a graph read
    // from text such a reference gives an empty value.
    if (v.contains("instance") && v["instance"].is_number_integer()) {
      int id = v["instance"].get<int>();
      if (auto a = g_.heldAssets_.find(id); a != g_.heldAssets_.end()) return Value(a->second);
      if (auto o = g_.heldObjects_.find(id); o != g_.heldObjects_.end()) return Value(o->second);
      return {};
    }
    if (v.contains("r") && v.contains("g") && v.contains("b"))
      return Value(Color(v.value("r", 0.0f), v.value("g", 0.0f), v.value("b", 0.0f), v.value("a", 1.0f)));
    // {"x": 1, "y": 2, "z": 3} becomes the array [1, 2, 3], the same form Write uses for vectors.
    if (v.contains("x") && v.contains("y")) {
      ValueArray a{Value(v.value("x", 0.0)), Value(v.value("y", 0.0))};
      if (v.contains("z")) a.push_back(Value(v.value("z", 0.0)));
      if (v.contains("w")) a.push_back(Value(v.value("w", 0.0)));
      return Value(std::move(a));
    }
    return {};
  }

  const ObjectGraph& g_;
  AssetResolver* resolver_;
  std::map<std::int64_t, Ref<Object>> locals_;
  std::vector<Pending> pending_;
  std::vector<std::pair<Ref<GameObject>, bool>> roots_;
  std::vector<std::pair<Ref<GameObject>, bool>> children_;
};

// Builds only the first entry of "objects"; InstantiateRoots handles them all.
GameObject* Instantiate(const ObjectGraph& graph, const InstantiateOptions& options) {
  const json& roots = graph.json()["objects"];
  if (roots.empty()) {
    Debug::LogError("Instantiate: the template '" + graph.name() + "' has no object");
    return nullptr;
  }
  GraphBuilder b(graph, options.resolver);
  GameObject* root = b.BuildRoot(roots[0]);
  Ref<GameObject> ref(root);
  b.Finish();
  // Setters and deserialize notices have run by now and may have destroyed the root, so the raw
  // pointer is used only past this check.
  if (!ref) return nullptr;
  root->set_name(root->name() + "(Clone)");
  // Parent and pose are set before activation, so Awake and OnEnable already see the final
  // placement.
  if (options.parent) root->transform()->SetParent(options.parent, false);
  if (options.position) root->transform()->set_position(*options.position);
  if (options.rotation) root->transform()->set_rotation(*options.rotation);
  b.Activate();
  // Read through the handle again, because activation may destroy the new object; the caller then
  // gets null.
  return ref.get();
}

// All roots share one builder, so fields can refer across roots, and none is activated until every
// root has its fields. Roots destroyed on the way are left out, so the result can be shorter than
// the "objects" array.
std::vector<GameObject*> InstantiateRoots(const ObjectGraph& graph, Scene scene, AssetResolver* resolver) {
  GraphBuilder b(graph, resolver);
  std::vector<Ref<GameObject>> made;
  for (const json& o : graph.json()["objects"]) {
    GameObject* go = b.BuildRoot(o);
    SceneRuntime::MoveToScene(go, scene.handle);
    made.emplace_back(go);
  }
  b.Finish();
  b.Activate();
  std::vector<GameObject*> out;
  for (auto& r : made)
    if (GameObject* go = r.get()) out.push_back(go);
  return out;
}

namespace {

// The two maps are references into the graph being made, so what Write puts there lives on with
// the graph after the writer is gone.
struct GraphWriter {
  std::map<const Object*, int> ids;
  std::map<int, std::shared_ptr<Object>>& assets;
  std::map<int, Ref<Object>>& objects;
  int next = 1;

  // Must cover the whole tree before WriteObject starts, since a field may refer to an object
  // further down. An object with one extra component and one child gets 1, its transform 2, the
  // component 3, the child 4 and the child's transform 5.
  void Number(GameObject* go) {
    ids[go] = next++;
    ids[go->transform()] = next++;
    for (const auto& c : go->components())
      if (c.get() != go->transform()) ids[c.get()] = next++;
    for (Transform* child : go->transform()->children()) Number(child->gameObject());
  }

  json Write(const Value& v) {
    switch (v.kind()) {
      case ValueKind::None: return nullptr;
      case ValueKind::Bool: return *v.as<bool>();
      case ValueKind::Int: return *v.as<std::int64_t>();
      case ValueKind::Float: return *v.as<double>();
      case ValueKind::String: return v.string();
      case ValueKind::Vector2: {
        auto p = *v.as<Vector2>();
        return json::array({p.x, p.y});
      }
      case ValueKind::Vector3: {
        auto p = *v.as<Vector3>();
        return json::array({p.x, p.y, p.z});
      }
      case ValueKind::Vector4: {
        auto p = *v.as<Vector4>();
        return json::array({p.x, p.y, p.z, p.w});
      }
      case ValueKind::Quaternion: {
        auto p = *v.as<Quaternion>();
        return json::array({p.x, p.y, p.z, p.w});
      }
      case ValueKind::Color: {
        auto c = *v.as<Color>();
        return json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
      }
      case ValueKind::Object: {
        Object* o = v.object();
        if (!o) return nullptr;
        // A target inside the copied tree is written by number, so the copy refers to its own
        // part. A target outside is written by instance id, and the copy shares it with the
        // original.
        if (auto it = ids.find(o); it != ids.end()) return json{{"local", it->second}};
        objects[o->GetInstanceID()] = Ref<Object>(o);
        return json{{"instance", o->GetInstanceID()}};
      }
      case ValueKind::Asset: {
        const auto& a = *v.as<std::shared_ptr<Object>>();
        if (!a) return nullptr;
        // Assets are held by shared pointer and stay alive with the graph, while scene objects
        // above get only a weak handle.
        assets[a->GetInstanceID()] = a;
        return json{{"instance", a->GetInstanceID()}};
      }
      case ValueKind::Array: {
        json arr = json::array();
        for (const Value& e : v.array()) arr.push_back(Write(e));
        return arr;
      }
    }
    return nullptr;
  }

  json WriteObject(GameObject* go) {
    Transform* t = go->transform();
    Vector3 p = t->localPosition(), s = t->localScale();
    Quaternion q = t->localRotation();
    json o{{"id", ids[go]},
           {"name", go->name()},
           {"active", go->activeSelf()},
           {"layer", go->layer()},
           {"tag", go->tag()},
           {"transform",
            {{"id", ids[t]},
             {"position", {p.x, p.y, p.z}},
             {"rotation", {q.x, q.y, q.z, q.w}},
             {"scale", {s.x, s.y, s.z}}}}};
    json comps = json::array();
    for (const auto& cp : go->components()) {
      Component* c = cp.get();
      // The transform already has its own key, and the builder does not expect it among the
      // components.
      if (c == t) continue;
      const TypeInfo* info = TypeRegistry::Of(*c);
      if (!info) {
        Debug::LogWarning("Copy of '" + go->name() + "': an unregistered component type is left out");
        continue;
      }
      // Runs on the original component before its fields are read, so that it can first bring them
      // up to date.
      c->OnBeforeSerialize();
      json fields = json::object();
      for (const FieldInfo* f : info->AllFields()) fields[f->name] = Write(f->get(*c));
      json cj{{"id", ids[c]}, {"type", info->name}, {"fields", fields}};
      if (auto* b = dynamic_cast<Behaviour*>(c)) cj["enabled"] = b->enabled();
      comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    json kids = json::array();
    for (Transform* child : t->children()) kids.push_back(WriteObject(child->gameObject()));
    o["children"] = std::move(kids);
    return o;
  }
};

}  // namespace

// The writer numbers first and writes second; the other order would store 0 for ids not yet given.
std::shared_ptr<ObjectGraph> ObjectGraph::FromObject(GameObject* root) {
  if (!root) return nullptr;
  auto g = std::shared_ptr<ObjectGraph>(new ObjectGraph());
  g->set_name(root->name());
  GraphWriter w{{}, g->heldAssets_, g->heldObjects_};
  w.Number(root);
  g->json_ = nlohmann::json{{"objects", nlohmann::json::array({w.WriteObject(root)})}};
  return g;
}

// The temporary graph lasts until the copy is finished, which keeps held assets and the builder's
// JSON pointers valid. The active flag is copied too, so an inactive original gives an inactive
// copy.
GameObject* Instantiate(GameObject* original, const InstantiateOptions& options) {
  auto graph = ObjectGraph::FromObject(original);
  if (!graph) {
    Debug::LogError("Instantiate: the object to copy is missing");
    return nullptr;
  }
  return Instantiate(*graph, options);
}

}  // namespace engine
