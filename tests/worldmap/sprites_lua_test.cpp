// The map sprites, strip meshes and ribbons as the scripts drive them, in a real script state.
#include "worldmap/sprites_lua.h"

#include <gtest/gtest.h>

#include "assets/res_manager.h"
#include "assets/tex_info.h"
#include "movement/strip_path_line_lua.h"
#include "platform/core/main_thread.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "worldmap/my_sprite.h"
#include "worldmap/rects_lua.h"
#include "worldmap/sprite_manager.h"

namespace {

using engine::lua::LuaValue;

class SpritesLua : public ::testing::Test {
 protected:
  void SetUp() override {
    // Binding comes first so that the thread running the test counts as the main thread before the
    // manager and the script state are touched.
    engine::MainThread::BindToCurrentThread();
    SpriteManager::SetInstance(nullptr);
    // The scripts below call pcall and tostring, which come from the standard Lua libraries.
    state.OpenLibraries();
    state.Register({&engine::lua::RegisterEngineVector2, &engine::lua::RegisterEngineVector3,
                    &engine::lua::RegisterEngineColor, &engine::lua::RegisterEngineObject,
                    &engine::lua::RegisterEngineGameObject, &engine::lua::RegisterEngineComponent,
                    &engine::lua::RegisterEngineBehaviour, &engine::lua::RegisterEngineMonoBehaviour,
                    &engine::lua::RegisterEngineTransform, &RegisterImageResGroup, &RegisterMySprite,
                    &RegisterPathLine, &RegisterRectsGroup, &RegisterRectsMesh, &RegisterSequentialSprite,
                    &RegisterSequentialSpriteGroup, &RegisterSpriteManager});
  }
  // Runs a chunk and hands back its return values. A failed chunk is reported with its source and
  // yields an empty vector, because a gtest ASSERT cannot be used in a function that returns a
  // value. Callers that index the result therefore check its size first.
  std::vector<LuaValue> Run(const std::string& code) {
    auto r = state.DoString(code, "sprites");
    EXPECT_TRUE(r.has_value()) << code;
    return r.value_or(std::vector<LuaValue>{});
  }
  // Members are destroyed in reverse order, so the script state closes while the frame driver
  // still exists.
  testsupport::FrameDriver driver;
  engine::lua::LuaState state;
};

TEST_F(SpritesLua, ScriptsMakeAndShapeSprites) {
  // Both bad calls sit inside pcall, which turns the raised error into a false first result and
  // lets the chunk run on to its return line.
  auto r = Run(R"(
    local s = SpriteManager.Instance:CreateSprite()
    s:SetGrids(2, 2)
    s:SetSize(2, 1)
    s.QueueOffset = 4
    s.ShaderName = "Unlit/Texture"
    s.Alpha = 0.5
    local ok, err = pcall(function() s.QueueOffset = -1 end)
    local bad = pcall(function() s:SetGrids(0, 3) end)
    local seq = SpriteManager.Instance:CreateSequentialSpriteGroup(true)
    seq.Sprite.Loop = true
    return s.Segments, s.QueueOffset, s.Alpha, ok, bad, seq.Sprite.TotalCount, seq.Sprite.Width,
           s.gameObject.name, seq.Sprite.gameObject.name)");
  ASSERT_EQ(r.size(), 9u);
  // SetGrids(2, 2) gives 2 x 2 = 4 segments, and the refused SetGrids(0, 3) leaves that count
  // alone.
  EXPECT_EQ(r[0], LuaValue(4));
  // The value is still the 4 set before the refused -1, so a rejected assignment changes nothing.
  EXPECT_EQ(r[1], LuaValue(4));
  EXPECT_EQ(r[2], LuaValue(0.5));
  EXPECT_EQ(r[3], LuaValue(false)) << "a queue offset below 0 is the script's error";
  EXPECT_EQ(r[4], LuaValue(false)) << "so is a grid without cells";
  // No image group was given to the sequence, and -1 marks that state.
  EXPECT_EQ(r[5], LuaValue(-1));
  // The script never sizes this sprite, so 1.0 is the default width, read through a property of
  // the base class.
  EXPECT_EQ(r[6], LuaValue(1.0)) << "a sequential sprite is a MySprite to scripts";
  EXPECT_EQ(r[7], LuaValue("Sprite"));
  EXPECT_EQ(r[8], LuaValue("Seq"));
}

TEST_F(SpritesLua, ScriptsReadAGroupsRowsOfFramesByName) {
  auto* res = engine::GameObject::Create("Main")->AddComponent<ResManager>();
  res->InitiateImageRes({TexInfo("f1.png,8,8,2,0"), TexInfo("f2.png,8,8,2,0"), TexInfo("f4.png,8,8,2,0")});
  // Five names with a count of 2 make two rows of 5 / 2 = 2 frames, and the fifth name is left
  // over. A count of 0 must give no rows and 0 frames instead of dividing by zero.
  auto r = Run(R"(
    local g = ImageResGroup("walk", {"f1.png", "f2.png", "gone.png", "f4.png", "unused.png"}, 2)
    g.name = "run"
    local rows = g.Res
    local empty = ImageResGroup("none", {"f1.png"}, 0)
    return g.name, g.Groups, g.Frames, #rows, rows[1][1], rows[1][2], rows[2][1], rows[2][2],
           #empty.Res, empty.Frames)");
  // The unregistered gone.png comes back as false and keeps its place, so f4.png remains the
  // second frame of row 2. A nil there would leave a hole in the Lua table.
  EXPECT_EQ(r, (std::vector<LuaValue>{"run", 2, 2, 2, "f1.png", "f2.png", false, "f4.png", 0, 0}));
}

TEST_F(SpritesLua, RibbonsAndRectanglesNeedAMaterial) {
  // Both constructors are handed a material name that cannot be found. They must raise a script
  // error, which pcall reports as false, instead of returning an object that has nothing to draw
  // with.
  auto r = Run(R"(
    local ok, err = pcall(PathLine.Create, "no_such.mat", 1, 1, 1)
    local okRect = pcall(RectsMesh, "no_such.mat")
    return ok, okRect, tostring(err))");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], LuaValue(false));
  EXPECT_EQ(r[1], LuaValue(false));
}

}  // namespace

namespace {

TEST_F(SpritesLua, ScriptsInstallAManagerTheyKeptAndNilMakesAFreshOne) {
  // Holding the first manager by shared pointer keeps its address from being reused, so the
  // pointer comparison with the fresh one means something.
  const std::shared_ptr<SpriteManager> first = SpriteManager::Shared();
  // The variable kept is a Lua global, so it outlives this chunk and the second Run can read it
  // from the same state. Assigning nil releases the installed manager but not the kept one.
  Run(R"(
    kept = SpriteManager.Instance
    kept:CreateSprite()
    SpriteManager.Instance = nil)");
  const std::shared_ptr<SpriteManager> fresh = SpriteManager::Shared();
  EXPECT_NE(fresh, first);
  // The kept manager is put back before the two bad assignments, so a refused value that still
  // cleared or replaced it would show in the checks below.
  auto r = Run(R"(
    SpriteManager.Instance = kept
    local wrong = pcall(function() SpriteManager.Instance = 5 end)
    local sprite = pcall(function() SpriteManager.Instance = kept:CreateSprite() end)
    return wrong, sprite)");
  EXPECT_EQ(SpriteManager::Shared(), first) << "the kept manager is installed, not a copy";
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], LuaValue(false)) << "a number is no manager";
  EXPECT_EQ(r[1], LuaValue(false)) << "a sprite is no manager";
  EXPECT_EQ(SpriteManager::Shared(), first) << "a refused value leaves the manager in place";
}

}  // namespace
