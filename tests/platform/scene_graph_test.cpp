/*
 * Builds object trees from JSON text and from live objects, then compares the result with what was
 * described. ObjectGraph::Parse turns a text into a reusable graph, or into null with a reason,
 * and Instantiate makes a new tree from it. The test component is registered by name so that the
 * loader can find its fields, and its Awake records what was already in place. Assets come from a
 * resolver passed in the options. No test here steps the frame driver, so all that is checked
 * happens inside the Instantiate call.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/type_registry.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// A bare named Object, neither a GameObject nor a component, so it can be held by shared_ptr and
// used for both asset and built-in references.
class Material : public engine::Object {
 public:
  explicit Material(std::string n) { set_name(std::move(n)); }
};

enum class Mode { Off = 0, On = 1, Auto = 2 };

class Authored : public engine::MonoBehaviour {
 public:
  // The defaults differ from the values in kTemplate, so a field the loader skipped is noticed: hp
  // would stay 10 instead of becoming 42.
  int hp = 10;
  float speed = 1.5f;
  std::string title = "untitled";
  bool flag = false;
  Mode mode = Mode::Off;
  Vector3 offset{1, 2, 3};
  Color tint = Color::white();
  std::vector<int> levels;
  Ref<Transform> target;
  GameObject* other = nullptr;
  Authored* peer = nullptr;
  std::shared_ptr<Material> material;
  std::shared_ptr<Material> font;

  // What Awake saw: fields must be set before creation notices run.
  int hpAtAwake = -1;
  std::string targetAtAwake;
  bool afterLoad = false;

 protected:
  void Awake() override {
    hpAtAwake = hp;
    // The target of the template lies in the child object, so a name here proves that the child
    // exists and the references are resolved before the parent's Awake.
    targetAtAwake = target ? target->name() : "";
  }

 public:
  void OnAfterDeserialize() override { afterLoad = true; }
};

// The JSON finds the type and its fields by these strings, so they must match the text in
// kTemplate. The fields that record what Awake and the load hook saw are not registered, so
// loading cannot set them.
ENGINE_REGISTER_TYPE(Authored, "Tests.Authored", engine::MonoBehaviour,
                     .Field("hp", &Authored::hp)
                         .Field("speed", &Authored::speed)
                         .Field("title", &Authored::title)
                         .Field("flag", &Authored::flag)
                         .Field("mode", &Authored::mode)
                         .Field("offset", &Authored::offset)
                         .Field("tint", &Authored::tint)
                         .Field("levels", &Authored::levels)
                         .Field("target", &Authored::target)
                         .Field("other", &Authored::other)
                         .Field("peer", &Authored::peer)
                         .Field("material", &Authored::material)
                         .Field("font", &Authored::font))

class Resolver : public engine::AssetResolver {
 public:
  std::map<std::string, std::shared_ptr<Material>> assets, builtins;
  std::shared_ptr<engine::Object> ResolveAsset(const std::string& p) override {
    // Using find keeps a lookup from adding an empty entry; an unknown path gives null, which the
    // loader reports as a missing asset.
    auto it = assets.find(p);
    return it == assets.end() ? nullptr : it->second;
  }
  std::shared_ptr<engine::Object> ResolveBuiltin(const std::string& n) override {
    auto it = builtins.find(n);
    return it == builtins.end() ? nullptr : it->second;
  }
};

// Ids are local to the template: "target" 5 is the child's transform, "other" 4 the child object
// and "peer" 6 the child's component. All three point forward to something described later in the
// text. "notAField" and "Tests.NoSuchType" match nothing registered and must not stop the rest
// from loading.
constexpr const char* kTemplate = R"({
  "objects": [{
    "id": 1, "name": "Tower", "layer": 5, "tag": "InPack",
    "transform": {"id": 2, "position": [1, 0, 0], "scale": [2, 2, 2]},
    "components": [{
      "id": 3, "type": "Tests.Authored",
      "fields": {
        "hp": 42, "speed": 3, "title": "gate", "flag": true, "mode": 2,
        "offset": {"x": 0, "y": 5, "z": 0}, "tint": [1, 0, 0, 0.5], "levels": [1, 2, 3],
        "target": {"local": 5}, "other": {"local": 4}, "peer": {"local": 6},
        "material": {"asset": "assets/hotres/mat/stone.mat"}, "font": {"builtin": "Arial.ttf"},
        "notAField": 99
      }
    }, {"type": "Tests.NoSuchType"}],
    "children": [{
      "id": 4, "name": "Muzzle", "active": false,
      "transform": {"id": 5, "position": [0, 1, 0]},
      "components": [{"id": 6, "type": "Tests.Authored", "enabled": false}]
    }]
  }]
})";

class SceneGraph : public ::testing::Test {
 protected:
  testsupport::FrameDriver driver;
  Resolver resolver;
  void SetUp() override {
    // These keys must equal the asset path and built-in name in kTemplate, or the material and
    // font would load as null.
    resolver.assets["assets/hotres/mat/stone.mat"] = std::make_shared<Material>("stone");
    resolver.builtins["Arial.ttf"] = std::make_shared<Material>("Arial");
  }
};

TEST_F(SceneGraph, TemplateInstantiatesWithFieldsAndRemappedLocalReferences) {
  testsupport::LogCapture log;
  auto graph = engine::ObjectGraph::Parse(kTemplate, "Tower.prefab");
  ASSERT_NE(graph, nullptr);
  engine::InstantiateOptions opts;
  opts.resolver = &resolver;
  GameObject* a = engine::Instantiate(*graph, opts);
  // The second copy comes from the same graph and so from the same ids; it shows that
  // instantiating leaves the graph reusable and that ids are mapped anew for each copy.
  GameObject* b = engine::Instantiate(*graph, opts);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->name(), "Tower(Clone)");
  EXPECT_EQ(a->layer(), 5);
  EXPECT_EQ(a->tag(), "InPack");
  // The options give neither a parent nor a position, so the authored position is used.
  EXPECT_EQ(a->transform()->position(), (Vector3{1, 0, 0}));

  auto* c = a->GetComponent<Authored>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->hp, 42);
  EXPECT_FLOAT_EQ(c->speed, 3.0f);
  EXPECT_EQ(c->title, "gate");
  EXPECT_TRUE(c->flag);
  // Enums are written as numbers: 2 becomes Mode::Auto.
  EXPECT_EQ(c->mode, Mode::Auto);
  EXPECT_EQ(c->offset, (Vector3{0, 5, 0}));
  EXPECT_EQ(c->tint, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(c->levels, (std::vector<int>{1, 2, 3}));
  // This compares the shared pointers, so the field must hold the resolver's own object and not a
  // copy of it.
  EXPECT_EQ(c->material, resolver.assets["assets/hotres/mat/stone.mat"]);
  EXPECT_EQ(c->font->name(), "Arial");
  EXPECT_TRUE(c->afterLoad);
  EXPECT_EQ(c->hpAtAwake, 42);
  EXPECT_EQ(c->targetAtAwake, "Muzzle");

  // References point into each copy's own objects.
  Transform* muzzleA = a->transform()->Find("Muzzle");
  ASSERT_NE(muzzleA, nullptr);
  EXPECT_EQ(c->target.get(), muzzleA);
  EXPECT_EQ(c->other, muzzleA->gameObject());
  EXPECT_EQ(c->peer, muzzleA->GetComponent<Authored>());
  EXPECT_EQ(b->GetComponent<Authored>()->target.get(), b->transform()->Find("Muzzle"));
  EXPECT_NE(b->GetComponent<Authored>()->target.get(), muzzleA);

  // The inactive child and the disabled component keep their defaults and their state.
  EXPECT_FALSE(muzzleA->gameObject()->activeSelf());
  auto* inner = muzzleA->GetComponent<Authored>();
  EXPECT_FALSE(inner->enabled());
  // The child is inactive, so Awake has not run for it, although the parent's component already
  // refers to it.
  EXPECT_FALSE(inner->awakened());
  EXPECT_EQ(inner->hp, 10);
  EXPECT_EQ(inner->title, "untitled");
  EXPECT_TRUE(log.contains("Tests.NoSuchType"));
}

TEST_F(SceneGraph, PlacementOptionsAndBadValues) {
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->set_position({0, 10, 0});
  auto graph = engine::ObjectGraph::Parse(
      R"({"objects": [{"name": "P", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "Tests.Authored", "fields": {"hp": "many", "levels": [1, "x"]}}]}]})");
  ASSERT_NE(graph, nullptr);
  testsupport::LogCapture log;
  engine::InstantiateOptions underParent;
  underParent.parent = holder->transform();
  GameObject* local = engine::Instantiate(*graph, underParent);
  EXPECT_EQ(local->transform()->parent(), holder->transform());
  // The authored position is taken as local to the given parent: 10 from the holder plus 1 from
  // the graph gives 11.
  EXPECT_EQ(local->transform()->position(), (Vector3{0, 11, 0}));
  EXPECT_EQ(local->GetComponent<Authored>()->hp, 10);  // "many" does not fit an int
  // One bad element rejects the whole list: the valid 1 before "x" is not kept.
  EXPECT_TRUE(local->GetComponent<Authored>()->levels.empty());
  EXPECT_TRUE(log.contains("'hp'"));
  // Missing assets read as missing, with a warning.
  auto withAsset = engine::ObjectGraph::Parse(
      R"({"objects": [{"name": "Q", "components": [{"type": "Tests.Authored", "fields": {"material": {"asset": "gone.mat"}}}]}]})");
  engine::InstantiateOptions placed;
  // A position in the options replaces the authored one.
  placed.position = Vector3{5, 5, 5};
  placed.rotation = engine::Quaternion::Euler(0, 90, 0);
  placed.resolver = &resolver;
  GameObject* q = engine::Instantiate(*withAsset, placed);
  EXPECT_EQ(q->transform()->position(), (Vector3{5, 5, 5}));
  // A quarter turn about the y axis takes forward from (0, 0, 1) to (1, 0, 0).
  EXPECT_EQ(q->transform()->forward(), (Vector3{1, 0, 0}));
  EXPECT_EQ(q->GetComponent<Authored>()->material, nullptr);
  EXPECT_TRUE(log.contains("Asset not found: gone.mat"));
}

// Each reason is a piece of text that the error must contain, so the messages may be reworded
// around it. The cases are cut-off JSON, a missing object list, a repeated id, a component without
// a type, and children that are not an array.
TEST_F(SceneGraph, MalformedGraphsAreRejectedWithAReason) {
  testsupport::LogCapture log;
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"{", "parse"},
      {R"({"roots": []})", "\"objects\""},
      {R"({"objects": [{"id": 1}, {"id": 1}]})", "duplicate id"},
      {R"({"objects": [{"components": [{"fields": {}}]}]})", "\"type\""},
      {R"({"objects": [{"children": {}}]})", "\"children\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(engine::ObjectGraph::Parse(c.text, "bad", &error), nullptr) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // An empty object list is a valid graph, unlike the cases above, but there is no root to return,
  // so Instantiate gives null.
  auto empty = engine::ObjectGraph::Parse(R"({"objects": []})");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(engine::Instantiate(*empty), nullptr);
}

TEST_F(SceneGraph, CopyOfALiveObjectRemapsInnerReferencesAndKeepsOuterOnes) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = GameObject::Create("Unit");
  GameObject* eye = GameObject::Create("Eye");
  eye->transform()->SetParent(root->transform(), false);
  auto* c = root->AddComponent<Authored>();
  c->hp = 7;
  c->target = eye->transform();
  // This object is outside the copied tree, so the copy must keep pointing at the same one; the
  // eye is inside it, so that reference must move to the copied eye.
  c->other = outside;
  c->material = std::make_shared<Material>("shared");
  c->set_enabled(false);
  GameObject* copy = engine::Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Unit(Clone)");
  auto* cc = copy->GetComponent<Authored>();
  EXPECT_EQ(cc->hp, 7);
  EXPECT_FALSE(cc->enabled());
  EXPECT_EQ(cc->target.get(), copy->transform()->Find("Eye"));
  EXPECT_EQ(cc->other, outside);
  // Assets are shared between original and copy, not duplicated.
  EXPECT_EQ(cc->material, c->material);
}

}  // namespace
