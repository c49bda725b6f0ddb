#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/core/main_thread.h"
#include "platform/lua/lua_error.h"
#include "platform/lua/lua_state.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine::lua;

// Native classes that know nothing of Lua.
class Animal {
 public:
  explicit Animal(std::string name) : name_(std::move(name)) {}
  virtual ~Animal() = default;
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  virtual std::string Sound() const { return "..."; }

 private:
  std::string name_;
};

class Dog : public Animal {
 public:
  using Animal::Animal;
  std::string Sound() const override { return "woof"; }
  int barks = 0;
};

// A scene stand-in: objects live while their id is in the set.
std::set<std::uint64_t> liveIds;
Dog sceneDog("scene");

// The wrapper file's part.
void RegisterAnimals(ClassRegistry& r) {
  r.Class<Animal>("Zoo.Animal")
      .Alive([](const ObjectHandle& h) { return h.id == 0 || liveIds.count(h.id) > 0; })
      .Property(
          "name", [](CallContext& c) { return c.Push(c.Self<Animal>().name()); },
          [](CallContext& c) {
            c.Self<Animal>().set_name(c.String(2));
            return 0;
          })
      .Method("Sound", [](CallContext& c) { return c.Push(c.Self<Animal>().Sound()); })
      .Method("IsNull", [](CallContext& c) { return c.Push(c.Object<Animal>(1) == nullptr); })
      .Method("IsNullObject", [](CallContext& c) { return c.Push(c.IsNullObject(1)); });
  r.Class<Dog>("Zoo.Pets.Dog")
      .Base<Animal>()
      .Constructor([](CallContext& c) { return c.PushOwned(std::make_shared<Dog>(c.String(1))); })
      .Method("Bark",
              [](CallContext& c) {
                Dog& dog = c.Self<Dog>();
                ++dog.barks;
                return c.Push(static_cast<double>(dog.barks));
              })
      .Method("Scene", [](CallContext& c) { return c.PushObject(&sceneDog, 7); })
      .Method("Fail", [](CallContext&) -> int { throw std::runtime_error("kaput"); })
      .Property("broken", [](CallContext&) -> int { throw std::out_of_range("no such"); })
      .StaticProperty("count", [](CallContext& c) { return c.Push(42); });
}

class LuaBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    liveIds = {7};
    state.OpenLibraries();
    state.Register({&RegisterAnimals});
  }
  std::vector<LuaValue> Run(const std::string& code, const std::string& name = "test") {
    auto results = state.DoString(code, name);
    EXPECT_TRUE(results.has_value()) << code;
    return results.value_or(std::vector<LuaValue>{});
  }
  LuaState state;
};

TEST_F(LuaBindingTest, ClassesLiveUnderNamespacesWithBaseMembersAndConstructors) {
  auto r = Run(R"(
    local d = Zoo.Pets.Dog("rex")
    local e = Zoo.Pets.Dog.New("max")
    d.name = "rex2"
    d:Bark(); d:Bark()
    return d.name, d:Sound(), d:Bark(), e.name, Zoo.Pets.Dog.count, type(Zoo.Pets), tostring(d)
  )");
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(*r[0].As<std::string>(), "rex2");  // base class property through the derived class
  EXPECT_EQ(*r[1].As<std::string>(), "woof");  // base method, virtual dispatch in native code
  EXPECT_EQ(*r[2].As<double>(), 3.0);
  EXPECT_EQ(*r[3].As<std::string>(), "max");
  EXPECT_EQ(*r[4].As<double>(), 42.0);
  EXPECT_EQ(*r[5].As<std::string>(), "table");
  EXPECT_EQ(*r[6].As<std::string>(), "Zoo.Pets.Dog");
}

TEST_F(LuaBindingTest, RegistrationWithAnUnknownBaseIsRefusedAndLogged) {
  testsupport::LogCapture capture;
  state.Classes().StaticClass("Zoo.Orphan").Base("Zoo.Missing");
  EXPECT_TRUE(capture.contains("Zoo.Orphan not registered"));
  EXPECT_TRUE(Run("return Zoo.Orphan")[0].IsNil());
}

TEST_F(LuaBindingTest, NativeExceptionsBecomeErrorsAtTheScriptLine) {
  auto r =
      Run("local ok, e = pcall(function()\n  local d = Zoo.Pets.Dog('a')\n  d:Fail()\nend)\n"
          "return ok, e",
          "Game/Thrower");
  EXPECT_EQ(*r[0].As<bool>(), false);
  EXPECT_EQ(*r[1].As<std::string>(), "Game/Thrower:3: kaput");
  auto getter =
      Run("local d = Zoo.Pets.Dog('a')\nreturn pcall(function()\n  return d.broken\nend)", "Game/Getter");
  EXPECT_EQ(*getter[1].As<std::string>(), "Game/Getter:3: no such");

  testsupport::LogCapture capture;
  auto failed = state.DoString("\nZoo.Pets.Dog('b'):Bark('x', 1)\nZoo.Pets.Dog.Bark(nil)", "Game/Bad");
  EXPECT_FALSE(failed.has_value());
  EXPECT_TRUE(capture.contains("Game/Bad:3: method called on a missing or destroyed object"));
  EXPECT_TRUE(capture.contains("stack traceback"));
  auto typed = Run("return pcall(function() local d = Zoo.Pets.Dog(nil) end)");
  EXPECT_NE(typed[1].As<std::string>()->find("bad argument #1 (string expected, got nil)"),
            std::string::npos);
}

TEST_F(LuaBindingTest, DestroyedObjectsReadAsMissing) {
  LuaFunction get = state.GetFunction("Zoo.Pets.Dog.Scene");
  ASSERT_TRUE(get.Valid());
  auto before = get.Call().value();
  ASSERT_TRUE(before[0].Is<NativeObject>());
  EXPECT_EQ(before[0].As<NativeObject>()->handle.object, &sceneDog);
  Run("held = Zoo.Pets.Dog.Scene()");
  EXPECT_EQ(*Run("return held == Zoo.Pets.Dog.Scene(), Zoo.Animal.IsNull(held)")[1].As<bool>(), false);

  liveIds.clear();  // the scene destroys the object
  EXPECT_TRUE(state.GetGlobal("held").IsNil());
  auto r = Run("return Zoo.Animal.IsNull(held), tostring(held), pcall(function() return held.name end)");
  auto generic =
      Run("return Zoo.Animal.IsNullObject(held), Zoo.Animal.IsNullObject(nil), "
          "Zoo.Animal.IsNullObject(Zoo.Pets.Dog('x')), Zoo.Animal.IsNullObject({})");
  EXPECT_EQ(*generic[0].As<bool>(), true);
  EXPECT_EQ(*generic[1].As<bool>(), true);
  EXPECT_EQ(*generic[2].As<bool>(), false);
  EXPECT_EQ(*generic[3].As<bool>(), false);
  EXPECT_EQ(*r[0].As<bool>(), true);
  EXPECT_EQ(*r[1].As<std::string>(), "null");
  EXPECT_EQ(*r[2].As<bool>(), false);
  EXPECT_NE(r[3].As<std::string>()->find("destroyed"), std::string::npos);
}

TEST_F(LuaBindingTest, ScriptOwnedObjectsLiveAsLongAsTheScriptHoldsThem) {
  static int alive = 0;
  struct Counted : Dog {
    explicit Counted(std::string n) : Dog(std::move(n)) { ++alive; }
    ~Counted() override { --alive; }
  };
  state.Classes().Class<Counted>("Zoo.Counted").Base<Dog>().Constructor([](CallContext& c) {
    return c.PushOwned(std::make_shared<Counted>(c.String(1)));
  });
  Run("keep = Zoo.Counted('k') do local tmp = Zoo.Counted('t') end");
  EXPECT_EQ(alive, 2);
  state.FullGC();
  EXPECT_EQ(alive, 1);
  auto kept = state.GetGlobal("keep");
  ASSERT_TRUE(kept.Is<NativeObject>());
  EXPECT_EQ(static_cast<Counted*>(kept.As<NativeObject>()->handle.object)->name(), "k");
  Run("keep = nil");
  state.FullGC();
  EXPECT_EQ(alive, 1);  // the native value still shares ownership
  kept = LuaValue{};
  EXPECT_EQ(alive, 0);
  Run("local a = Zoo.Pets.Dog.Scene() local b = Zoo.Pets.Dog.Scene() same = rawequal(a, b)");
  EXPECT_EQ(*state.GetGlobal("same").As<bool>(), true);
}

TEST_F(LuaBindingTest, ValuesRoundTrip) {
  Run("function echo(...) return ... end");
  LuaFunction echo = state.GetFunction("echo");
  std::string zeros("a\0b\0", 4);
  auto r = echo.Call({true, 2.5, "text", Bytes{zeros}, Vector3{1, 2, 3}, Color{0.5f, 0, 1, 1}, LuaValue{},
                      Vector2{4, 5}})
               .value();
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(*r[7].As<Vector2>(), (Vector2{4, 5}));
  EXPECT_EQ(*r[0].As<bool>(), true);
  EXPECT_EQ(*r[1].As<double>(), 2.5);
  EXPECT_EQ(*r[2].As<std::string>(), "text");
  EXPECT_EQ(*r[3].As<std::string>(), zeros);
  EXPECT_EQ(*r[4].As<Vector3>(), (Vector3{1, 2, 3}));
  EXPECT_EQ(*r[5].As<Color>(), (Color{0.5f, 0, 1, 1}));
  EXPECT_TRUE(r[6].IsNil());
  Run("function len(b) return #b, b:byte(2) end");
  auto len = state.GetFunction("len").Call({Bytes{zeros}}).value();
  EXPECT_EQ(*len[0].As<double>(), 4.0);
  EXPECT_EQ(*len[1].As<double>(), 0.0);
}

TEST_F(LuaBindingTest, LongArgumentListsGrowTheStackOrAreRefused) {
  Run("function count(...) return select('#', ...) end");
  LuaFunction count = state.GetFunction("count");
  EXPECT_EQ(*count.Call(std::vector<LuaValue>(500, 1))->front().As<double>(), 500.0);
  EXPECT_THROW(count.Call(std::vector<LuaValue>(100000, 1)), LuaException);
  EXPECT_EQ(*count.Call({1, 2})->front().As<double>(), 2.0);  // the stack is back in order
}

TEST_F(LuaBindingTest, ChunksDropTheByteOrderMarkAndRaiseCompileErrors) {
  EXPECT_EQ(*Run("\xEF\xBB\xBFreturn 5")[0].As<double>(), 5.0);
  try {
    state.DoString("return +", "Broken");
    FAIL() << "no error";
  } catch (const LuaException& e) {
    EXPECT_NE(std::string(e.what()).find("Broken:1:"), std::string::npos);
  }
}

// The compiled chunk is reused, so what each run builds must still be its own.
TEST_F(LuaBindingTest, ChunksRunAgainBuildEverythingAnew) {
  const std::string module =
      "local runs = 0 runs = runs + 1 "
      "made = made or {} made[#made + 1] = {} total = (total or 0) + runs "
      "setfenv(1, {}) return runs";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(*Run(module, "M")[0].As<double>(), 1.0);
  EXPECT_EQ(*Run("return total")[0].As<double>(), 2.0);  // the second run saw the globals again
  EXPECT_EQ(*Run("return made[1] ~= made[2]")[0].As<bool>(), true);
  EXPECT_EQ(*Run("return 'new'", "M")[0].As<std::string>(), "new");
  EXPECT_THROW(state.DoString("return +", "M"), LuaException);
  EXPECT_EQ(*Run("return 'new'", "M")[0].As<std::string>(), "new");
  for (int i = 0; i < static_cast<int>(ChunkCache::kMaxChunks) + 2; ++i)
    Run("return 1", "one-off " + std::to_string(i));
  EXPECT_EQ(*Run(module, "M")[0].As<double>(), 1.0);
}

TEST_F(LuaBindingTest, GlobalLookupWalksDottedNames) {
  Run("A = { B = { f = function() return 1 end, n = 3 } }");
  EXPECT_TRUE(state.GetFunction("A.B.f").Valid());
  EXPECT_FALSE(state.GetFunction("A.B.g").Valid());
  EXPECT_FALSE(state.GetFunction("A.X.f").Valid());
  EXPECT_THROW(state.GetFunction("A.B.n"), LuaException);
  EXPECT_TRUE(state.GetTable("A.B").Valid());
}

TEST_F(LuaBindingTest, RequireAsksOnlyTheTextProvider) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "ondisk.lua", "return 'from disk'");
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::vector<std::string> asked;
  state.SetTextProvider([&](const std::string& name) -> std::optional<std::string> {
    asked.push_back(name);
    if (name == "Mod.Sub") return "\xEF\xBB\xBFreturn { name = ... }";
    return std::nullopt;
  });
  auto r = Run(R"(
    local ok, e = pcall(require, "ondisk")
    local ffiOk = pcall(require, "ffi")
    return ok, e, ffiOk, package.loadlib, #package.loaders, require("Mod.Sub").name
  )");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(*r[0].As<bool>(), false);
  EXPECT_NE(r[1].As<std::string>()->find("no script text 'ondisk'"), std::string::npos);
  EXPECT_EQ(*r[2].As<bool>(), false);
  EXPECT_TRUE(r[3].IsNil());
  EXPECT_EQ(*r[4].As<double>(), 2.0);
  EXPECT_EQ(*r[5].As<std::string>(), "Mod.Sub");
  EXPECT_EQ(asked, (std::vector<std::string>{"ondisk", "ffi", "Mod.Sub"}));
  // The chunk carries the module's name.
  state.SetTextProvider([](const std::string&) { return std::string("\nerror('x')"); });
  auto err = Run("return pcall(require, 'Named.Mod')");
  EXPECT_EQ(*err[1].As<std::string>(), "Named.Mod:2: x");
}

TEST_F(LuaBindingTest, CallsFromAnotherThreadAreRefused) {
  Run("function f() return 1 end");
  LuaFunction f = state.GetFunction("f");
  LuaTable globals = state.GetTable("_G");
  std::string callError, lookupError, readError;
  std::thread worker([&] {
    try {
      f.Call();
    } catch (const LuaException& e) {
      callError = e.what();
    }
    try {
      state.GetFunction("f");
    } catch (const LuaException& e) {
      lookupError = e.what();
    }
    try {
      globals.Get("f");
    } catch (const LuaException& e) {
      readError = e.what();
    }
  });
  worker.join();
  EXPECT_NE(callError.find("other than the main thread"), std::string::npos);
  EXPECT_FALSE(lookupError.empty());
  EXPECT_FALSE(readError.empty());
  EXPECT_EQ(*f.Call().value()[0].As<double>(), 1.0);
}

TEST_F(LuaBindingTest, HandlesOutliveTheirState) {
  Run("t = { x = 1 } function f() return 2 end");
  LuaTable t = state.GetTable("t");
  LuaFunction f = state.GetFunction("f");
  LuaTable copy = t;
  std::uint64_t generation = t.Generation();
  state.Dispose();
  EXPECT_FALSE(t.Valid());
  EXPECT_TRUE(t.Get("x").IsNil());
  t.Set("x", 3.0);
  EXPECT_FALSE(f.Call().has_value());
  copy.Dispose();
  t.Dispose();

  LuaState next;  // may reuse the old state's memory
  next.OpenLibraries();
  EXPECT_NE(next.generation(), generation);
  EXPECT_FALSE(f.Valid());
  lua_State* L = next.L();
  EXPECT_THROW(f.Push(L), LuaException);
}

TEST_F(LuaBindingTest, ReleasedReferencesAreReturnedToTheState) {
  Run("t = {}");
  LuaTable t = state.GetTable("t");
  int number = t.RefNumber();
  t.Dispose();
  EXPECT_FALSE(t.Valid());
  EXPECT_EQ(state.GetTable("t").RefNumber(), number);  // the freed slot is taken again
  {
    // A handle dropped on a worker hands its release to the main thread.
    LuaTable other = state.GetTable("t");
    std::thread([moved = std::move(other)]() mutable { moved = LuaTable(); }).join();
    EXPECT_EQ(engine::MainThread::Pending(), 1u);
    engine::MainThread::Drain();
  }
}

}  // namespace
