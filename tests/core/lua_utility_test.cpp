// The scripts' utility class "Lua", called from real scripts: hosting modules, the null test,
// objects from templates, sprites with a fallback, texture rescaling, collider fitting, random
// numbers, switches, vibration and quitting.
#include "core/lua_utility.h"

#include <gtest/gtest.h>

#include "core/anim_callback_behaviour.h"
#include "core/anim_callback_behaviour_lua.h"
#include "core/lua_utility_lua.h"
#include "lua_behaviour_fixture.h"
#include "platform/assets/texture_scale.h"
#include "platform/core/application.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/services/services.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_sprite.h"

namespace {

using engine::GameObject;
using engine::lua::LuaValue;

// Counts its Awake calls in a global and stores the count in the instance, so two hosts of the
// same module can be told apart: the first has mine = 1, the second 2.
constexpr const char* kCounter = R"(
local M = {}
function M.Awake(self) awakes = (awakes or 0) + 1; self.mine = awakes end
return M
)";
// Reads self.gameObject inside Awake, so it works only if the host fills that field before it
// calls Awake.
constexpr const char* kOther = R"(
local M = {}
function M.Awake(self) otherAwake = self.gameObject.name end
return M
)";
// Collects the callbacks in a global list in the order they arrive, with the kind in front of the
// value. The list is created when the module is loaded, so it has to be read after the module was
// attached.
constexpr const char* kAnim = R"(
local M = {}
heard = {}
function M.OnAnimCallbackInt(self, v) heard[#heard + 1] = 'int=' .. v end
function M.OnAnimCallbackStr(self, v) heard[#heard + 1] = 'str=' .. v end
function M.OnAnimCallbackFloat(self, v) heard[#heard + 1] = 'float=' .. v end
return M
)";

// Fixture for the utility class outside rendering. It offers three small modules to host and
// clears the engine's static state around each test, since physics, services, the Arabic flag and
// the quit request outlive a single test.
class LuaUtilityTest : public testsupport::LuaBehaviourFixture {
 protected:
  // The export list is set before Scripts supplies the modules. Physics and the service records
  // are reset as well, so a check such as exactly one Vibrate call starts counting from nothing.
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    LuaManager::SetExportList([] {
      return std::vector<engine::lua::RegisterFunction>{&RegisterAnimCallbackBehaviour, &RegisterLua};
    });
    Scripts({{"Counter", kCounter}, {"Other", kOther}, {"Anim", kAnim}});
    engine::Physics::Reset();
    engine::services::Services::Reset();
  }
  // Several tests install services whose functions capture local variables by reference. Those
  // locals no longer exist here, so the services are emptied first. The rest undoes what the
  // switches test changes, such as the Arabic flag and the quit request.
  void TearDown() override {
    Lua::SetServices({});
    LuaManager::SetExportList(nullptr);
    engine::Physics::Reset();
    engine::UILabel::Arabic = false;
    engine::Application::Reset();
    LuaBehaviourFixture::TearDown();
  }
  static void SetGlobal(const std::string& name, engine::Object* object) {
    LuaManager::Instance().GetMainState()->SetGlobal(name, engine::lua::ObjectValue(object));
  }
  // Holds the values the chunk returned, or is empty when the chunk raised an error. A chunk
  // without a return statement gives a list with no values, which still tests as true.
  static std::optional<std::vector<LuaValue>> Run(const std::string& text) {
    return LuaManager::Instance().GetMainState()->DoString(text, "test");
  }
  // Strict on purpose: the global must hold the boolean true. A nil, or a number that Lua itself
  // would treat as true, counts as false.
  static bool True(const std::string& global) {
    LuaValue v = Global(global);
    return v.Is<bool>() && *v.As<bool>();
  }
};

// The results are gathered in one table and compared in order. Anything that is not an engine
// object counts as null, as does a table whose gameObject field is dead or no object at all. A
// component such as a transform counts as live.
TEST_F(LuaUtilityTest, IsNullIsFalseOnlyForLiveObjectsAndTablesHoldingOne) {
  GameObject* live = GameObject::Create("live");
  GameObject* gone = GameObject::Create("gone");
  SetGlobal("live", live);
  SetGlobal("gone", gone);
  // Destroyed only after it was handed to the script, so the global holds a reference to a dead
  // object and not nil. This is the case a plain comparison with nil in a script would not cover.
  engine::Object::DestroyImmediate(gone);
  ASSERT_TRUE(Run(R"(
    results = {
      Lua.IsNull(nil), Lua.IsNull(3), Lua.IsNull('x'), Lua.IsNull({}), Lua.IsNull(gone),
      Lua.IsNull({gameObject = gone}), Lua.IsNull({gameObject = 'x'}),
      Lua.IsNull(live), Lua.IsNull({gameObject = live}), Lua.IsNull(live.transform) }
  )"));
  const bool expected[] = {true, true, true, true, true, true, true, false, false, false};
  // Turns the ten results into a string of T and F, so a single global carries them back. The
  // expected string is TTTTTTTFFF.
  ASSERT_TRUE(Run("r = ''; for i = 1, 10 do r = r .. (results[i] and 'T' or 'F') end"));
  std::string got = Text(Global("r"));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(got[static_cast<std::size_t>(i)] == 'T', expected[i]) << "case " << i + 1;
}

// AttachLua adds a new host each time, GetLua returns the table of the first host, and SetLua puts
// another module on an existing host without creating one. A missing object or host gives nil and
// not a script error.
TEST_F(LuaUtilityTest, HostingModulesOnObjects) {
  GameObject* holder = GameObject::Create("holder");
  GameObject* bare = GameObject::Create("bare");
  SetGlobal("holder", holder);
  SetGlobal("bare", bare);
  // The order matters: the first two calls create the tables that are compared, and SetLua comes
  // last because it changes the first host's module.
  ASSERT_TRUE(Run(R"(
    first = Lua.AttachLua('Counter', holder)
    second = Lua.AttachLua('Counter', holder)
    sameAsFirst = rawequal(Lua.GetLua(holder), first)
    distinct = not rawequal(first, second) and first.mine == 1 and second.mine == 2
    noHost = Lua.GetLua(bare) == nil and Lua.SetLua('Other', bare) == nil and Lua.GetLua(nil) == nil
    missing = Lua.AttachLua('Counter', nil) == nil
    rebound = Lua.SetLua('Other', holder) ~= nil
  )"));
  EXPECT_EQ(holder->GetComponents<LuaBehaviour>().size(), 2u);  // two hosts, each its own table
  EXPECT_TRUE(True("sameAsFirst"));
  EXPECT_TRUE(True("distinct"));
  EXPECT_TRUE(True("noHost"));
  EXPECT_TRUE(True("missing"));
  EXPECT_TRUE(True("rebound"));
  EXPECT_EQ(Text(Global("otherAwake")), "holder");  // the new module's Awake ran
  // GetComponent finds the first of the two hosts, so that is the one SetLua has rebound.
  EXPECT_EQ(holder->GetComponent<LuaBehaviour>()->lua, "Other");
  EXPECT_TRUE(capture.contains("LuaBehaviour.SetLua error! No LuaBehaviour in:bare"));
  // Has to be checked before the next step, which does add a host to this object. Here it shows
  // that the failed SetLua added none.
  EXPECT_EQ(bare->GetComponent<LuaBehaviour>(), nullptr);

  // A module that does not exist leaves the new host without a table.
  ASSERT_TRUE(Run("none = Lua.AttachLua('Missing/Module', bare) == nil"));
  EXPECT_TRUE(True("none"));
}

// Follows a value from an animation event through the host component into the module's Lua
// function. The names differ on the two sides: OnAnimCallback reaches OnAnimCallbackInt, and
// OnAnimCallbackString reaches OnAnimCallbackStr.
TEST_F(LuaUtilityTest, AnimationEventsReachTheCallbackHostsModule) {
  GameObject* animated = GameObject::Create("animated");
  SetGlobal("animated", animated);
  ASSERT_TRUE(Run("t = Lua.AttachCallBackLua('Anim', animated)"));
  auto* host = animated->GetComponent<AnimCallbackBehaviour>();
  // Fatal when it fails, because the pointer is used directly further down.
  ASSERT_NE(host, nullptr);
  animated->SendMessage("OnAnimCallback", engine::Value(7));
  animated->SendMessage("OnAnimCallbackString", engine::Value("hit"));
  // Called on the component itself, while the two above go through SendMessage by name.
  host->OnAnimCallbackFloat(0.5f);
  ASSERT_TRUE(Run("joined = table.concat(heard, ',')"));
  EXPECT_EQ(Text(Global("joined")), "int=7,str=hit,float=0.5");
}

// The utility class gets its templates from an exchangeable service, so the test can supply one
// and note the requests. An unknown name gives nil without a script error.
TEST_F(LuaUtilityTest, ObjectsFromTemplatesThroughTheAssetService) {
  auto templ = std::make_shared<engine::JsonAsset>(engine::AssetKind::Prefab, "Tower",
                                                   R"({"objects": [{"name": "Tower"}]})");
  std::vector<std::string> asked;
  Lua::Services services;
  services.getAsset = [&](std::string_view name, engine::AssetKind kind) -> std::shared_ptr<engine::Asset> {
    // Noted before the lookup, so a request that finds nothing is in the list too.
    asked.emplace_back(name);
    EXPECT_EQ(kind, engine::AssetKind::Prefab);
    return name == "Tower.prefab" ? templ : nullptr;
  };
  Lua::SetServices(std::move(services));
  // The position is an engine vector while the rotation is a plain table with x, y, z and w, so
  // the second function has to accept such a table.
  ASSERT_TRUE(Run(R"(
    plain = Lua.CreateGoFromRes('Tower.prefab')
    placed = Lua.CreateGoFromRes2('Tower.prefab', engine.Vector3(1, 2, 3), {x = 0, y = 0, z = 0, w = 1})
    none = Lua.CreateGoFromRes('Nothing.prefab') == nil
    plainName = plain.name
    placedX = placed.transform.position.x
    parentless = plain.transform.parent == nil
  )"));
  // The instance takes the template's name with the usual suffix for clones.
  EXPECT_EQ(Text(Global("plainName")), "Tower(Clone)");
  EXPECT_EQ(*Global("placedX").As<double>(), 1.0);
  EXPECT_TRUE(True("none"));
  EXPECT_TRUE(True("parentless"));
  // Tower.prefab appears twice, so the second creation asked the service again.
  EXPECT_EQ(asked, (std::vector<std::string>{"Tower.prefab", "Tower.prefab", "Nothing.prefab"}));
}

// When no atlas is found for a name, the lookup is repeated with the fallback name. If that fails
// too, it stops and leaves the sprite as it was.
TEST_F(LuaUtilityTest, ASpriteWithoutAtlasFallsBackOnceToTheUnknownIcon) {
  GameObject* atlasObject = GameObject::Create("atlas");
  auto* atlas = atlasObject->AddComponent<engine::UIAtlas>();
  // Captured by reference below, so a name inserted later is known to the service without
  // installing it again.
  std::set<std::string> known{"icon_a"};
  Lua::Services services;
  services.getUIAtlas = [&](std::string_view name) -> engine::UIAtlas* {
    return known.count(std::string(name)) ? atlas : nullptr;
  };
  Lua::SetServices(std::move(services));
  auto* sprite = GameObject::Create("sprite")->AddComponent<engine::UISprite>();

  Lua::SetUISprite(sprite, "icon_a");
  EXPECT_EQ(sprite->spriteName, "icon_a");
  EXPECT_EQ(sprite->atlas.get(), atlas);

  // The first error is for icon_b, the second for the fallback itself. A count of exactly two also
  // shows that the successful call before logged no error and that the fallback is not tried
  // again.
  Lua::SetUISprite(sprite, "icon_b");  // neither it nor the fallback: unchanged, two errors
  EXPECT_EQ(sprite->spriteName, "icon_a");
  EXPECT_EQ(Lines(engine::LogType::Error).size(), 2u);
  EXPECT_TRUE(capture.contains("No atlas for: icon_b Use default name instead: icon_unknow"));
  EXPECT_TRUE(capture.contains("No atlas for: icon_unknow Use default name instead: icon_unknow"));

  // From here on the fallback has an atlas, so the unknown icon_c ends up as icon_unknow.
  known.insert("icon_unknow");
  SetGlobal("sprite", sprite);
  ASSERT_TRUE(Run("Lua.SetUISprite(sprite, 'icon_c')"));
  EXPECT_EQ(sprite->spriteName, "icon_unknow");
  EXPECT_FALSE(Run("Lua.SetUISprite(nil, 'icon_a')"));  // a missing sprite is a script error
}

// Turns a list of plain numbers into bytes, four for each pixel. The values must lie in 0..255,
// since the cast would wrap others: 256 would become 0.
std::vector<std::uint8_t> Rgba(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Both functions change the size and the pixels of the texture they are given. Point scaling
// repeats whole pixels, while bilinear scaling mixes neighbours.
TEST_F(LuaUtilityTest, TexturesAreRescaledInPlace) {
  // 2x1: red, blue.
  engine::Texture2D point("t", 2, 1, "rgba32", Rgba({255, 0, 0, 255, 0, 0, 255, 255}));
  // Twice as wide and twice as high: red and blue each cover two columns, and the single row
  // appears twice.
  Lua::PointScaleTexture(&point, 4, 2);
  EXPECT_EQ(point.width(), 4);
  EXPECT_EQ(point.height(), 2);
  const auto row = Rgba({255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255});
  std::vector<std::uint8_t> both(row);
  both.insert(both.end(), row.begin(), row.end());
  EXPECT_EQ(point.pixels(), both);

  // 2x1 grey ramp 0..200 to 4x1: centres at -0.25, 0.25, 0.75, 1.25 old pixels, clamped.
  engine::Texture2D ramp("r", 2, 1, "rgba32", Rgba({0, 0, 0, 255, 200, 200, 200, 255}));
  // Position 0.25 gives a quarter of 200, which is 50, and 0.75 gives 150. The outer two fall
  // outside the old centres and are clamped to 0 and 200.
  Lua::BilinearScaleTexture(&ramp, 4, 1);
  EXPECT_EQ(ramp.pixels(), Rgba({0, 0, 0, 255, 50, 50, 50, 255, 150, 150, 150, 255, 200, 200, 200, 255}));
  // The texture is four pixels wide by now. The new centre falls at 0.5 * 4 - 0.5 = 1.5, midway
  // between 50 and 150, which gives 100.
  Lua::BilinearScaleTexture(&ramp, 1, 1);  // down to one pixel: the centre
  EXPECT_EQ(ramp.pixels(), Rgba({100, 100, 100, 255}));

  // Three bytes cannot be the pixels of an 8x8 image, and the raw format has no pixel layout to
  // scale, so it is refused.
  engine::Texture2D raw("jpg", 8, 8, "raw", Rgba({1, 2, 3}));
  EXPECT_THROW(Lua::PointScaleTexture(&raw, 4, 4), std::invalid_argument);
  EXPECT_THROW(Lua::BilinearScaleTexture(&point, 0, 4), std::invalid_argument);
  // One above the permitted side length. Like a zero size or a null texture, it raises an
  // exception.
  EXPECT_THROW(Lua::PointScaleTexture(&point, engine::kMaxTextureSide + 1, 1), std::invalid_argument);
  EXPECT_EQ(point.width(), 4);  // unchanged by the refusals
  EXPECT_THROW(Lua::PointScaleTexture(nullptr, 4, 4), std::invalid_argument);
}

// The box encloses the mesh and skinned mesh renderers below the object. Their joint bounds have
// centre (1, 1.5, 0) and size (2, 3, 1); less the object's position this gives the centre (0, 1.5,
// 0). The size is divided by the scale: with (2, 0, 0.5) it becomes 1 in x and 2 in z, and y stays
// 3 because its scale is zero.
TEST_F(LuaUtilityTest, ACollidersBoxFitsTheMeshesBelowIt) {
  // The collider starts with 9 in each component, a value no fitted box here has, so an untouched
  // collider is easy to recognise.
  struct Case {
    const char* what;
    bool ownRenderer;
    engine::Vector3 scale;
    bool sprite;
    engine::Vector3 center, size;
  };
  // Children: a mesh at x in [0, 2], a skinned mesh at y in [1, 3], a plain renderer far away
  // (ignored); the object sits at (1, 0, 0).
  const Case cases[] = {
      {"own renderer: unchanged", true, {1, 1, 1}, false, {9, 9, 9}, {9, 9, 9}},
      {"meshes enclosed", false, {1, 1, 1}, false, {0, 1.5f, 0}, {2, 3, 1}},
      {"scaled; a zero axis keeps the box size", false, {2, 0, 0.5f}, false, {0, 1.5f, 0}, {1, 3, 2}},
      {"map sprite bounds", false, {1, 1, 1}, true, {4, 0, 0}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    Lua::Services services;
    if (c.sprite)
      services.mapSpriteBounds = [](GameObject&) {
        // The sprite's bounds replace those of the meshes: centre 5 less the position 1 gives 4,
        // and the height stays 2 although the meshes reach up to 3.
        return std::optional<engine::Bounds>({{5, 0, 0}, {2, 2, 2}});
      };
    // Installed anew on each pass, with the sprite function left empty in the cases that do not
    // use it.
    Lua::SetServices(std::move(services));
    GameObject* object = GameObject::Create("object");
    object->transform()->set_position({1, 0, 0});
    object->transform()->set_localScale(c.scale);
    auto* collider = object->AddComponent<engine::BoxCollider>();
    collider->center = {9, 9, 9};
    collider->size = {9, 9, 9};
    if (c.ownRenderer) object->AddComponent<engine::MeshRenderer>();
    GameObject* mesh = GameObject::Create("mesh");
    mesh->transform()->SetParent(object->transform());
    mesh->AddComponent<engine::MeshRenderer>()->bounds = {{1, 0.5f, 0}, {2, 1, 1}};
    GameObject* skinned = GameObject::Create("skinned");
    // Placed below the mesh and not directly below the object, so the search has to go deeper than
    // the direct children.
    skinned->transform()->SetParent(mesh->transform());
    skinned->AddComponent<engine::SkinnedMeshRenderer>()->bounds = {{1, 2, 0}, {1, 2, 1}};
    GameObject* other = GameObject::Create("other");
    other->transform()->SetParent(object->transform());
    // If this renderer were counted, the box would stretch to about 100 in all three directions.
    other->AddComponent<engine::Renderer>()->bounds = {{100, 100, 100}, {1, 1, 1}};

    Lua::AutoScaleCollider(collider);
    EXPECT_EQ(collider->center, c.center) << c.what;
    EXPECT_EQ(collider->size, c.size) << c.what;
    // Ends the pass by removing the object, so the next case starts with a newly built hierarchy.
    engine::Object::DestroyImmediate(object);
  }
  Lua::AutoScaleCollider(nullptr);  // nothing
}

// Runs the small functions in one chunk, so an error in one of them, such as in SupportEmoji with
// nil, fails the whole run. The upper bound of RandomInt is exclusive: RandomInt(1, 3) yields 1 or
// 2.
TEST_F(LuaUtilityTest, RandomNumbersSwitchesVibrationAndQuitting) {
  auto* label = GameObject::Create("label")->AddComponent<engine::UILabel>();
  SetGlobal("label", label);
  ASSERT_TRUE(Run(R"(
    ints = {}
    for i = 1, 500 do
      local v = Lua.RandomInt(1, 3)
      if v ~= 1 and v ~= 2 then badInt = v end
      ints[v] = true
    end
    bothDrawn = ints[1] and ints[2]
    bools = (not Lua.RandomBool(0)) and Lua.RandomBool(1)
    local f = Lua.RandomFloat(2, 4)
    floatInRange = f >= 2 and f < 4
    Lua.SupportEmoji(label)
    Lua.SupportEmoji(nil)
    Lua.SetArabic(true)
    Lua.SetArabic2(label, true)
    Lua.ActivePhysicsAutoSimulation(false)
    Lua.Vibrate()
    Lua.QuitGame()
  )"));
  // The loop sets this only for a number outside the range, so nil means that all 500 draws were
  // good.
  EXPECT_TRUE(Global("badInt").IsNil());
  // With 500 draws, the chance that an even generator misses one of the two values is negligible.
  EXPECT_TRUE(True("bothDrawn"));
  EXPECT_TRUE(True("bools"));
  EXPECT_TRUE(True("floatInRange"));
  EXPECT_TRUE(label->supportEmoji);
  // SetArabic2 marks this one label, while SetArabic sets the flag shared by the class, which is
  // checked next.
  EXPECT_TRUE(label->isArabic);
  EXPECT_TRUE(engine::UILabel::Arabic);
  EXPECT_FALSE(engine::Physics::autoSimulation());
  EXPECT_EQ(engine::services::Services::Calls("Handheld", "Vibrate").size(), 1u);
  // Quitting only records a request here, so the test goes on and can look at it.
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_TRUE(capture.contains("Quit Game"));

  EXPECT_FALSE(Run("Lua.DontDestroyOnLoad(nil)"));  // a missing object is a script error
}

}  // namespace
