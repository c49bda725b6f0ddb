// Engine classes in the script state: scene objects by their own class, value types, and
// destroyed objects reading as missing.
#include <gtest/gtest.h>

#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/type_registry.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using namespace engine::lua;

// A component no script class is registered for, and one that has its own.
class Plain : public engine::MonoBehaviour {};
class Special : public engine::MonoBehaviour {
 public:
  int hits = 0;
};

void RegisterSpecial(ClassRegistry& r) {
  EngineClass<Special>(r, "Test.Special").Base<engine::MonoBehaviour>().Method("Hit", [](CallContext& c) {
    return c.Push(++c.Self<Special>().hits);
  });
}

class LuaEngineClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LuaState& s = LuaClient::CreateMainState();
    std::vector<RegisterFunction> list = EngineBindList();
    list.push_back(&RegisterSpecial);
    s.Register(list);
    s.OpenLibraries();
  }
  void TearDown() override { LuaClient::DisposeMainState(); }
  LuaState& state() { return *LuaClient::MainState(); }
  std::vector<LuaValue> Run(const std::string& code) {
    auto r = state().DoString(code, "test");
    EXPECT_TRUE(r.has_value()) << code;
    return r.value_or(std::vector<LuaValue>{});
  }
  static std::string Str(const LuaValue& v) { return v.As<std::string>() ? *v.As<std::string>() : "<?>"; }

  testsupport::FrameDriver driver;
  testsupport::LogCapture capture;
};

TEST_F(LuaEngineClassesTest, ScriptsMakeAndMoveSceneObjects) {
  auto r = Run(R"(
    local parent = engine.GameObject('Parent')
    local go = engine.GameObject('Made')
    go.transform:SetParent(parent.transform)
    go.transform.localPosition = engine.Vector3(1, 2, 3)
    go.tag = 'Player'
    return go.transform.localPosition.y, go.transform.gameObject == go, go.transform.parent.gameObject.name,
           parent.transform.childCount, parent.transform:Find('Made').gameObject.name, tostring(go.transform),
           engine.GameObject.Find('Made'):CompareTag('Player'))");
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0], LuaValue(2.0));
  EXPECT_EQ(r[1], LuaValue(true));
  EXPECT_EQ(Str(r[2]), "Parent");
  EXPECT_EQ(r[3], LuaValue(1));
  EXPECT_EQ(Str(r[4]), "Made");
  EXPECT_EQ(Str(r[5]), "engine.Transform");
  EXPECT_EQ(r[6], LuaValue(true));
  engine::GameObject* made = engine::GameObject::Find("Made");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform()->localPosition(), engine::Vector3(1, 2, 3));
}

TEST_F(LuaEngineClassesTest, ObjectsArePushedAsTheirMostDerivedRegisteredClass) {
  engine::GameObject* go = engine::GameObject::Create("Holder");
  auto* plain = go->AddComponent<Plain>();
  auto* special = go->AddComponent<Special>();
  state().SetGlobal("plain", ObjectValue(static_cast<engine::Object*>(plain)));
  state().SetGlobal("special", ObjectValue(static_cast<engine::Component*>(special)));
  auto r = Run(R"(
    return tostring(plain), plain.enabled, plain.gameObject.name, tostring(special), special:Hit(),
           special.enabled, special.gameObject == plain.gameObject)");
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(Str(r[0]), "engine.MonoBehaviour");
  EXPECT_EQ(r[1], LuaValue(true));
  EXPECT_EQ(Str(r[2]), "Holder");
  EXPECT_EQ(Str(r[3]), "Test.Special");
  EXPECT_EQ(r[4], LuaValue(1));
  EXPECT_EQ(r[5], LuaValue(true));
  EXPECT_EQ(r[6], LuaValue(true));
  EXPECT_EQ(special->hits, 1);
  EXPECT_EQ(ToEngineObject(state().GetGlobal("special")), special);
}

TEST_F(LuaEngineClassesTest, ADestroyedObjectReadsAsMissing) {
  engine::GameObject* go = engine::GameObject::Create("Doomed");
  auto* behaviour = go->AddComponent<Plain>();
  state().SetGlobal("g", ObjectValue(go));
  state().SetGlobal("b", ObjectValue(behaviour));
  Run("engine.Object.Destroy(g)");
  // Destruction waits for the end of the frame.
  EXPECT_EQ(Str(Run("return g.name")[0]), "Doomed");
  driver.Step();
  EXPECT_TRUE(state().GetGlobal("g").IsNil());
  EXPECT_TRUE(state().GetGlobal("b").IsNil());
  EXPECT_EQ(ToEngineObject(state().GetGlobal("g")), nullptr);
  auto r = Run(R"(
    local ok, err = pcall(function() return g.name end)
    local okB = pcall(function() return b.enabled end)
    engine.Object.Destroy(g)  -- already gone: nothing
    return ok, err, okB, tostring(g), g == nil)");
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], LuaValue(false));
  EXPECT_NE(Str(r[1]).find("has been destroyed"), std::string::npos) << Str(r[1]);
  EXPECT_EQ(r[2], LuaValue(false));
  EXPECT_EQ(Str(r[3]), "null");
  EXPECT_EQ(r[4], LuaValue(false));  // still a value in the script; only the object is gone
  EXPECT_TRUE(ObjectValue(static_cast<engine::Object*>(nullptr)).IsNil());
}

TEST_F(LuaEngineClassesTest, VectorsAndColoursAreValues) {
  auto r = Run(R"(
    local a = engine.Vector3(1, 2, 3) + engine.Vector3(1, 1, 1)
    local s = engine.Vector2(1, 2) * 2
    return a, a == engine.Vector3(2, 3, 4), a == engine.Vector3(2, 3, 4.1), tostring(a), s,
           engine.Color(1, 0, 0), engine.Vector3() - engine.Vector3(1, 1, 1))");
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0], LuaValue(Vector3{2, 3, 4}));
  EXPECT_EQ(r[1], LuaValue(true));
  EXPECT_EQ(r[2], LuaValue(false));
  EXPECT_EQ(Str(r[3]), "(2.00, 3.00, 4.00)");
  EXPECT_EQ(r[4], LuaValue(Vector2{2, 4}));
  EXPECT_EQ(r[5], LuaValue(Color{1, 0, 0, 1}));
  EXPECT_EQ(r[6], LuaValue(Vector3{-1, -1, -1}));
}

TEST_F(LuaEngineClassesTest, ClocksAreReadable) {
  driver.Step(3, 0.5);
  auto r = Run("return engine.Time.frameCount, engine.Time.time, engine.Time.deltaTime");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], LuaValue(3));
  EXPECT_EQ(r[1], LuaValue(1.5));
  EXPECT_EQ(r[2], LuaValue(0.5));
}

}  // namespace

ENGINE_REGISTER_TYPE(Plain, "Test.Plain", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(Special, "Test.Special", engine::MonoBehaviour, )
