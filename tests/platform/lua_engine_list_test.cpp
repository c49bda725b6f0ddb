// The engine list walked from a script: every class and enumeration is reachable by its full
// name, in the list's order, and the members the scripts use answer from the platform behind them.
#include <gtest/gtest.h>

#include <array>
#include <lua.hpp>
#include <string>

#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/core/system_info.h"
#include "platform/input/input.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_bind_list.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/lua_coroutine_task.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render_settings.h"
#include "platform/render/static_batching.h"
#include "platform/scene/mono_behaviour.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine::lua;

// The expected full names, compared by position with the rows of EngineBindTable, so adding,
// moving or renaming a row there needs the same change here. The element count belongs to the
// type: one name too many does not compile, while one too few leaves a null pointer in the last
// place that no row's name can equal. A nested class such as engine.ParticleSystem.MainModule has
// a row of its own, after that of its outer class.
constexpr std::array<const char*, 86> kGoldenNames = {
    "engine.Application",
    "engine.SystemInfo",
    "engine.Debug",
    "engine.Object",
    "engine.GameObject",
    "engine.Component",
    "engine.Behaviour",
    "engine.MonoBehaviour",
    "engine.Transform",
    "engine.Camera",
    "engine.Display",
    "engine.Screen",
    "engine.RenderSettings",
    "engine.QualitySettings",
    "engine.Mesh",
    "engine.MeshFilter",
    "engine.Renderer",
    "engine.MeshRenderer",
    "engine.SkinnedMeshRenderer",
    "engine.ParticleSystemRenderer",
    "engine.TrailRenderer",
    "engine.LineRenderer",
    "engine.Material",
    "engine.MaterialPropertyBlock",
    "engine.Shader",
    "engine.Texture",
    "engine.Texture2D",
    "engine.RenderTexture",
    "engine.Font",
    "engine.TextMesh",
    "engine.ParticleSystem",
    "engine.ParticleSystem.MainModule",
    "engine.ParticleSystem.EmissionModule",
    "engine.ParticleSystem.MinMaxCurve",
    "engine.ParticleSystem.MinMaxGradient",
    "engine.ParticleSystemCurveMode",
    "engine.ParticleSystemGradientMode",
    "engine.Collider",
    "engine.BoxCollider",
    "engine.RaycastHit",
    "engine.Physics",
    "engine.Animator",
    "engine.Animation",
    "engine.AnimationClip",
    "engine.AnimationState",
    "engine.PlayMode",
    "engine.QueueMode",
    "engine.AudioSource",
    "engine.Light",
    "engine.NavMeshAgent",
    "engine.PlayableDirector",
    "engine.Input",
    "engine.KeyCode",
    "engine.TouchPhase",
    "engine.PlayerPrefs",
    "engine.Random",
    "engine.Resources",
    "engine.AssetBundle",
    "engine.Time",
    "engine.WaitForSeconds",
    "engine.WaitForFixedUpdate",
    "engine.WaitForEndOfFrame",
    "engine.Vector2",
    "engine.Vector3",
    "engine.Vector4",
    "engine.Quaternion",
    "engine.Color",
    "engine.Rect",
    "engine.Plane",
    "engine.Ray",
    "engine.Mathf",
    "engine.StaticBatchingUtility",
    "engine.WrapMode",
    "engine.TextAnchor",
    "engine.RenderMode",
    "engine.ScaleMode",
    "engine.Space",
    "engine.RuntimePlatform",
    "engine.SystemLanguage",
    "engine.DeviceType",
    "engine.ThreadPriority",
    "engine.Resolution",
    "engine.ScreenOrientation",
    "engine.FilterMode",
    "engine.TextureWrapMode",
    "engine.TextureFormat",
};

// Helpers every member case may use.
constexpr const char* kPrelude = R"(
  local function near(a, b) return math.abs(a - b) < 1e-4 end
  local function fails(f, text)
    local ok, err = pcall(f)
    return not ok and (text == nil or tostring(err):find(text, 1, true) ~= nil)
  end
)";

// Gives each case a new main script state holding the engine list, over platform statics that were
// just reset. Those statics are shared by the whole process, so a value one test sets would
// otherwise reach the next. The data path and the built-in resources path both point into a
// temporary folder, where the cases put their archives. Cases talk to the script through
// ExpectTrue or state(), and move time forward with driver.
class LuaEngineListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the two path setters, so it cannot undo them.
    engine::Application::Reset();
    engine::Application::setPersistentDataPath(dir.str());
    engine::Application::setBuiltinResourcesPath(dir.str());
    engine::Resources::Reset();
    // Drops preferences still in memory from an earlier test; without this, a key such as 'level'
    // could be answered from a previous run instead of the current store.
    engine::PlayerPrefs::Unload();
    engine::SystemInfo::Reset();
    engine::QualitySettings::Reset();
    engine::RenderSettings::Reset();
    engine::StaticBatchingUtility::Reset();
    // LuaClient holds this state and hands it out through MainState(), so the reference is good
    // until TearDown disposes of it.
    LuaState& s = LuaClient::CreateMainState();
    // The classes go in before the standard libraries here, while the package tests open the
    // libraries first, so registration has to work in either order.
    s.Register(EngineBindList());
    s.OpenLibraries();
  }
  // Runs before the fixture's members are destroyed, so the temporary folder still exists while
  // preferences and resources are unloaded.
  void TearDown() override {
    // The script state goes first, so no script value is left holding platform objects when the
    // statics below are reset.
    LuaClient::DisposeMainState();
    engine::PlayerPrefs::Unload();
    engine::Resources::Reset();
    engine::Application::Reset();
    engine::SystemInfo::Reset();
    engine::QualitySettings::Reset();
    engine::RenderSettings::Reset();
  }
  // Dereferences the main state without a check, so it may be called only between SetUp and
  // TearDown.
  LuaState& state() { return *LuaClient::MainState(); }
  // Runs a case that ends in `return true`; a failed assert shows the script's error.
  void ExpectTrue(const std::string& name, const std::string& code) {
    // Leaves only the messages of this run in the capture, so the failure text below does not show
    // errors from earlier cases.
    capture.clear();
    // The prelude joins the same chunk because its helpers are locals, which a separate DoString
    // could not see. It takes up six lines, so the line numbers in a script error are six higher
    // than in the case's own text. Its fails helper searches for the message as plain text, so
    // dots and brackets in it need no escaping.
    auto r = state().DoString(std::string(kPrelude) + code, name);
    // A failed ASSERT leaves this helper but not the calling test, so a loop over cases goes on to
    // the next one.
    ASSERT_TRUE(r.has_value()) << name << ": " << ::testing::PrintToString(capture.messages());
    ASSERT_EQ(r->size(), 1u) << name;
    // Compares with the boolean itself: a case that ends in a number or a string fails even though
    // Lua would take that value as true.
    EXPECT_EQ((*r)[0], LuaValue(true)) << name;
  }

  // Declared first and therefore destroyed last, after the driver and the log capture.
  testsupport::TempDir dir;
  // Runs frames on request: Step() runs one, and Step(n, seconds) runs n frames of the given
  // length.
  testsupport::FrameDriver driver;
  // Collects logged messages; ExpectTrue prints them on failure, because the script's error text
  // arrives there and not in the empty result.
  testsupport::LogCapture capture;
};

// Checks the list from three sides: the row names against the golden names, the class registry,
// and the tables a script reaches from _G. A name can be right in the row and still be registered
// elsewhere, which the last two checks catch.
TEST_F(LuaEngineListTest, EveryEntryResolvesByItsFullNameInTheListsOrder) {
  const auto& table = EngineBindTable();
  // Stops here on a difference in size, since the loop indexes the golden names with the table's
  // positions.
  ASSERT_EQ(table.size(), kGoldenNames.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Adds the row's name to failures raised inside ExpectTrue, whose own file position is the
    // same for every row.
    SCOPED_TRACE(kGoldenNames[i]);
    EXPECT_STREQ(table[i].name, kGoldenNames[i]) << "entry " << i;
    // The row's function registers the row's own name.
    EXPECT_NE(state().Classes().Find(table[i].name), nullptr);
    // The pattern splits the name at its dots and steps one table deeper per part:
    // engine.ParticleSystem.MainModule goes from _G to engine, then ParticleSystem, then
    // MainModule. A missing last part gives type 'nil' and returns false; a missing part before it
    // makes the next index raise an error. Both fail the case.
    ExpectTrue(std::string("walk ") + table[i].name, "local t = _G\nfor part in ('" +
                                                         std::string(table[i].name) +
                                                         "'):gmatch('[^.]+') do t = t[part] end\n"
                                                         "return type(t) == 'table'");
  }
  // EngineBindList is what the fixtures register, so it must have as many entries as the table
  // that was just walked.
  EXPECT_EQ(EngineBindList().size(), kGoldenNames.size());
  // Each row leaves the stack as it found it (the binding step checks the whole lists' balance).
  lua_State* L = luaL_newstate();
  {
    // The block ends the registry's life before lua_close, since the registry was built on L and
    // must not outlive it.
    ClassRegistry fresh(L);
    for (const EngineBindEntry& entry : table) {
      // The height is taken again for each row, so an unbalanced row is reported under its own
      // name and does not make the following rows fail as well.
      const int top = lua_gettop(L);
      entry.registerClass(fresh);
      EXPECT_EQ(lua_gettop(L), top) << entry.name;
    }
  }
  lua_close(L);
  EXPECT_FALSE(capture.contains("not registered")) << ::testing::PrintToString(capture.messages());
}

// Each case reads the properties and calls the members scripts use; the platform behind them
// is set or read on the native side where it shows that the script sees the real thing.
TEST_F(LuaEngineListTest, MembersAnswerFromThePlatform) {
  // Taller than wide, which the screen case reads back as Portrait; the case then sets 1920 by
  // 1080 itself and expects LandscapeLeft.
  engine::Screen::setResolution(1080, 1920);
  // Only the RGBA variant is switched on, so the script's check that ASTC_RGB_4x4 is unsupported
  // shows that the two formats are kept apart.
  engine::SystemInfo::setTextureFormatSupported(engine::TextureFormat::ASTC_RGBA_4x4, true);
  engine::SystemInfo::setDeviceModel("Pixel Test");
  // One script run: the name serves as the chunk name and as the label in failures.
  struct Case {
    const char* name;
    // Has to finish by returning the boolean true. Checks before that use assert, so that a
    // failure carries the script's own line.
    const char* code;
  };
  // The cases run in this order on one script state and one platform, so what a case leaves behind
  // stays for the later ones and for the native checks after the loop. The wall of the ray cast
  // case, for example, stays in the scene. Keep the frame rate of 30 and the stored 'level' of 7
  // untouched in new cases, or the checks at the end fail.
  const Case cases[] = {
      {"application", R"(
        local A = engine.Application
        assert(A.platform == engine.RuntimePlatform.Android and A.isMobilePlatform)
        assert(A.version ~= '' and A.identifier ~= '' and A.persistentDataPath ~= '')
        assert(A.systemLanguage == engine.SystemLanguage.English)
        A.targetFrameRate = 30
        assert(A.targetFrameRate == 30 and A.internetReachability == 2)
        return true)"},
      {"device information", R"(
        local S = engine.SystemInfo
        assert(S.deviceModel == 'Pixel Test' and S.deviceType == engine.DeviceType.Handheld)
        assert(S.processorCount >= 1 and S.systemMemorySize > 0 and S.operatingSystem ~= '')
        assert(S.SupportsTextureFormat(engine.TextureFormat.ASTC_RGBA_4x4))
        assert(not S.SupportsTextureFormat(engine.TextureFormat.ASTC_RGB_4x4))
        assert(not S.SupportsTextureFormat(engine.TextureFormat.RGBA32))
        return true)"},
      {"screen and display", R"(
        local S = engine.Screen
        assert(S.width == 1080 and S.height == 1920 and S.orientation == engine.ScreenOrientation.Portrait)
        local r = S.currentResolution
        assert(r.width == 1080 and r.height == 1920 and r.refreshRate > 0)
        S.sleepTimeout = -1
        S.SetResolution(1920, 1080)
        assert(S.orientation == engine.ScreenOrientation.LandscapeLeft and S.sleepTimeout == -1)
        assert(engine.Display.main.systemWidth == 1920 and #engine.Display.displays == 1)
        assert(fails(function() S.SetResolution(0, 10) end, 'not a screen size'))
        local made = engine.Resolution(800, 600)
        return made.width == 800 and made.height == 600)"},
      {"render and quality settings", R"(
        local Q = engine.QualitySettings
        assert(#Q.names == 3 and Q.GetQualityLevel() == 2 and Q.antiAliasing == 4)
        Q.SetQualityLevel(0)
        assert(Q.GetQualityLevel() == 0 and Q.antiAliasing == 0 and Q.masterTextureLimit == 1)
        Q.SetQualityLevel(99)
        assert(Q.GetQualityLevel() == 2)
        engine.RenderSettings.fog = true
        engine.RenderSettings.fogColor = engine.Color(1, 0, 0, 1)
        return engine.RenderSettings.fog and engine.RenderSettings.fogColor == engine.Color(1, 0, 0, 1))"},
      {"math functions", R"(
        local M = engine.Mathf
        assert(M.Round(2.5) == 2 and M.Round(3.5) == 4 and M.RoundToInt(-2.5) == -2)
        assert(M.Clamp(5, 0, 3) == 3 and M.Clamp01(-1) == 0 and near(M.Lerp(0, 10, 0.25), 2.5))
        assert(M.Approximately(1000000, 1000000.05) and not M.Approximately(1, 1.001))
        assert(near(M.PI, math.pi) and near(M.Deg2Rad * 180, math.pi) and M.Max(1, 7, 3) == 7)
        assert(near(M.Repeat(7, 5), 2) and near(M.PingPong(7, 5), 3) and M.MoveTowards(0, 10, 3) == 3)
        return M.Sign(-2) == -1 and M.Sign(0) == 1 and M.FloorToInt(-0.5) == -1)"},
      {"quaternions, planes and rays", R"(
        local q = engine.Quaternion.Euler(0, 90, 0)
        local v = q * engine.Vector3(0, 0, 1)
        assert(near(v.x, 1) and near(v.z, 0))
        assert(near(q.eulerAngles.y, 90) and q * engine.Quaternion.identity == q)
        assert(near(engine.Quaternion.Angle(engine.Quaternion.identity, q), 90))
        local plane = engine.Plane(engine.Vector3(0, 2, 0), engine.Vector3(0, 1, 0))
        local hit, enter = plane:Raycast(engine.Ray(engine.Vector3(0, 11, 0), engine.Vector3(0, -3, 0)))
        assert(hit and near(enter, 10) and plane:GetSide(engine.Vector3(0, 5, 0)))
        local away = plane:Raycast(engine.Ray(engine.Vector3(0, 11, 0), engine.Vector3(0, 1, 0)))
        assert(not away and near(plane:GetDistanceToPoint(engine.Vector3(0, -1, 0)), -2))
        local ray = engine.Ray(engine.Vector3(1, 0, 0), engine.Vector3(0, 0, 5))
        local p = ray:GetPoint(2)
        local w = engine.Vector4(1, 2, 3, 4) + engine.Vector4(1, 1, 1, 1)
        return near(p.z, 2) and near(p.x, 1) and w.w == 5 and fails(function() engine.Quaternion.Inverse(5) end))"},
      {"enumerations", R"(
        assert(engine.Space.Self == 1 and engine.KeyCode.Space == 32 and engine.KeyCode.A == 97)
        assert(engine.TextAnchor.MiddleCenter == 4 and engine.WrapMode.Loop == 2)
        assert(engine.FilterMode.Bilinear == 1 and engine.TextureWrapMode.Clamp == 1)
        assert(engine.ThreadPriority.High == 4 and engine.ScaleMode.ScaleToFit == 2)
        assert(engine.RenderMode.WorldSpace == 2 and engine.TouchPhase.Ended == 3)
        return engine.PlayMode.StopAll == 4 and engine.QueueMode.PlayNow == 2)"},
      {"preference store", R"(
        local P = engine.PlayerPrefs
        P.SetInt('level', 7)
        P.SetFloat('volume', 0.5)
        P.SetString('name', 'ana')
        assert(P.GetInt('level') == 7 and near(P.GetFloat('volume'), 0.5) and P.GetString('name') == 'ana')
        assert(P.GetInt('missing', 3) == 3 and P.GetString('level', 'x') == 'x' and P.HasKey('name'))
        P.DeleteKey('name')
        return not P.HasKey('name') and P.Save())"},
      {"particles", R"(
        local go = engine.GameObject('Sparks')
        local ps = go:AddComponent('ParticleSystem')
        local main = ps.main
        main.startSpeed = 3
        main.startLifetime = engine.ParticleSystem.MinMaxCurve(1, 2)
        main.startColor = engine.ParticleSystem.MinMaxGradient(engine.Color(1, 0, 0, 1), engine.Color(0, 0, 1, 1))
        assert(main.startSpeed.constant == 3 and main.startLifetime.mode == engine.ParticleSystemCurveMode.TwoConstants)
        assert(main.startLifetime.constantMax == 2 and ps.startColor == engine.Color(0, 0, 1, 1))
        assert(main.startColor.mode == engine.ParticleSystemGradientMode.TwoColors)
        ps.emission.enabled = false
        ps.emission.rateOverTime = 25
        ps:Play()
        assert(ps.isPlaying and not ps.emission.enabled and ps.emission.rateOverTime.constant == 25)
        assert(fails(function() main.startSpeed = 'fast' end))
        engine.Object.DestroyImmediate(go)
        return fails(function() return main.duration end, 'destroyed'))"},
      {"colliders and ray casts", R"(
        local go = engine.GameObject('Wall')
        go.transform.position = engine.Vector3(0, 0, 10)
        local box = go:AddComponent('BoxCollider')
        box.size = engine.Vector3(4, 4, 2)
        box.isTrigger = false
        local hit, info = engine.Physics.Raycast(engine.Ray(engine.Vector3(0, 0, 0), engine.Vector3(0, 0, 1)), 100)
        assert(hit and near(info.distance, 9) and info.collider == box and info.transform == go.transform)
        local b = info.collider.bounds
        assert(near(b.min.z, 9) and near(b.size.x, 4))
        local none = engine.RaycastHit()
        assert(none.distance == 0 and none.collider == nil)
        return not engine.Physics.Raycast(engine.Vector3(0, 0, 0), engine.Vector3(0, 0, -1)))"},
      {"static batching and text", R"(
        local root = engine.GameObject('Batch')
        local child = engine.GameObject('Piece')
        child.transform:SetParent(root.transform)
        child:AddComponent('MeshRenderer')
        child:AddComponent('MeshFilter').sharedMesh = engine.Mesh()
        root:AddComponent('MeshRenderer')  -- no mesh: stays out
        assert(engine.StaticBatchingUtility.Combine(root) == 1)
        assert(engine.StaticBatchingUtility.Combine(root) == 0)
        local label = root:AddComponent('TextMesh')
        label.text = 'Gate'
        return label.text == 'Gate')"},
      {"navigation agents", R"(
        local agent = engine.GameObject('Walker'):AddComponent('NavMeshAgent')
        agent.speed = 6
        assert(agent.speed == 6 and near(agent.radius, 0.5) and not agent.isOnNavMesh)
        return agent.hasPath == false and agent.remainingDistance == 0)"},
      {"vector helpers", R"(
        local V = engine.Vector3
        assert(V.Distance(V(0, 0, 0), V(3, 4, 0)) == 5 and V.Dot(V(1, 2, 3), V(1, 1, 1)) == 6)
        assert(V.Cross(V.right, V.up) == V.forward and V.Lerp(V.zero, V(10, 0, 0), 0.5) == V(5, 0, 0))
        assert(V.Normalize(V(0, 0, 9)) == V.forward and V.Magnitude(V(0, 3, 4)) == 5)
        return V.MoveTowards(V.zero, V(10, 0, 0), 2) == V(2, 0, 0) and V.Scale(V.one, V(2, 3, 4)) == V(2, 3, 4))"},
      {"transforms turn", R"(
        local t = engine.GameObject('Turner').transform
        t.rotation = engine.Quaternion.Euler(0, 90, 0)
        return near(t.forward.x, 1) and near(t.eulerAngles.y, 90) and near(t.localRotation.w, t.rotation.w))"},
  };
  // Some expected numbers need working out. Halves round to the even neighbour, so 2.5 gives 2 and
  // 3.5 gives 4. The plane takes a normal and a point, so it lies at y = 1; a ray from y = 11
  // enters at 10 although its direction has length 3, because distance is measured along the unit
  // direction. The wall is centred at z = 10 and 2 deep, so its near face is at 9. Quality level
  // 99 is held to 2, the last of three levels.
  for (const Case& c : cases) ExpectTrue(c.name, c.code);
  // The first case assigned this from the script; reading it natively shows that the assignment
  // reached the platform and not just a field of the Lua table.
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  // The preference case ended with P.Save(), which must have written the file by now.
  EXPECT_TRUE(std::filesystem::exists(engine::PlayerPrefs::FilePath()));
  // Forgets the values held in memory, so the read below cannot be answered from what the script
  // set.
  engine::PlayerPrefs::Unload();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("level"), 7);  // saved, read back from the file
}

// Both archives are written to disk before the script runs, so loading goes through the same file
// reading as in the running program.
TEST_F(LuaEngineListTest, ResourcesAndBundlesLoadFromRealArchives) {
  // Goes into the fixture's folder, which SetUp made the built-in resources path. The script asks
  // for 'Text/greeting' while the entry is resources/text/greeting.txt: the lookup adds the
  // resources folder, ignores case and does without the extension.
  testsupport::BundleBuilder("builtin")
      .Add("resources/text/greeting.txt", "hello")
      .WriteTo(dir / engine::kBuiltinArchiveName);
  testsupport::BundleBuilder("ui_main").Add("assets/ui/title.txt", "title").WriteTo(dir / "ui_main");
  // Handed over as a global value instead of being pasted into the script text, where a backslash
  // in a path would be read as an escape.
  state().SetGlobal("bundlePath", LuaValue((dir / "ui_main").string()));
  // Two kinds of failure are kept apart: an asset or bundle that does not exist gives nil, while
  // an asset kind that does not exist raises an error. Inside a bundle, names keep their folder
  // and extension but still match in any case, and the loaded asset's own name is just 'title'.
  ExpectTrue("resources and bundles", R"(
    local text = engine.Resources.Load('Text/greeting', 'TextAsset')
    assert(text ~= nil and text.name == 'greeting')
    assert(engine.Resources.Load('Text/missing') == nil)
    assert(fails(function() engine.Resources.Load('Text/greeting', 'Spaceship') end, 'not an asset kind'))
    local bundle = engine.AssetBundle.LoadFromFile(bundlePath)
    assert(bundle ~= nil and bundle.name == 'ui_main' and bundle:Contains('Assets/UI/Title.txt'))
    local names = bundle:GetAllAssetNames()
    assert(#names == 1 and names[1] == 'assets/ui/title.txt')
    assert(bundle:LoadAsset('assets/ui/title.txt').name == 'title')
    assert(#engine.AssetBundle.GetAllLoadedAssetBundles() >= 1)
    bundle:Unload(false)
    return engine.AssetBundle.LoadFromFile(bundlePath .. '.missing') == nil)");
}

// Input is what the frame sampled: a key goes down in one frame and is held in the next; an
// injected finger begins, then stands still.
TEST_F(LuaEngineListTest, InputReadsTheFramesSample) {
  // Input set here is not visible to scripts until the next Step samples it, so everything for the
  // first frame is prepared before that call.
  engine::Input::SetKey(engine::KeyCode::Space, true);
  engine::Input::SetMousePosition({5, 6, 0});
  engine::Touch finger;
  finger.fingerId = 3;
  finger.position = {10, 20};
  // No phase is given; the sampling works it out, Began for a finger that is new and Stationary
  // for one that has not moved since the last frame.
  engine::Input::InjectTouches({finger});
  driver.Step();
  // GetTouch takes a position in the frame's touch list, not a finger id: the finger with id 3 is
  // touch 0, and 1 is already out of range.
  ExpectTrue("first frame", R"(
    local I = engine.Input
    assert(I.GetKeyDown(engine.KeyCode.Space) and I.GetKey(engine.KeyCode.Space) and I.anyKeyDown)
    assert(not I.GetKey(engine.KeyCode.A) and I.mousePosition == engine.Vector3(5, 6, 0))
    local t = I.GetTouch(0)
    assert(I.touchCount == 1 and t.fingerId == 3 and t.phase == engine.TouchPhase.Began)
    assert(t.position == engine.Vector2(10, 20) and fails(function() I.GetTouch(1) end, 'out of range'))
    return I.GetAxis('Mouse ScrollWheel') == 0)");
  // Nothing is set between the two steps, so the key is still held and the finger still rests at
  // the same place.
  driver.Step();
  ExpectTrue("next frame", R"(
    local I = engine.Input
    return not I.GetKeyDown(engine.KeyCode.Space) and I.GetKey(engine.KeyCode.Space) and
           I.GetTouch(0).phase == engine.TouchPhase.Stationary)");
}

// A script coroutine yields the engine's waits and resumes when a native task would.
TEST_F(LuaEngineListTest, ScriptCoroutinesYieldTheFrameTaskWaits) {
  // Coroutines run on a behaviour, so the script's function needs a host object in the scene.
  engine::GameObject* go = engine::GameObject::Create("Host");
  auto* host = go->AddComponent<engine::MonoBehaviour>();
  // The chunk only creates the global marks table and returns the function; nothing of the body
  // has run yet. Each mark is added after a wait ends, so the list shows how far the coroutine has
  // come.
  auto r = state().DoString(R"(
    marks = {}
    return function()
      marks[#marks + 1] = 'start'
      coroutine.yield(engine.WaitForSeconds(1))
      marks[#marks + 1] = 'after second ' .. engine.Time.frameCount
      coroutine.yield(engine.WaitForFixedUpdate())
      marks[#marks + 1] = 'after step ' .. engine.Time.frameCount
      coroutine.yield(engine.WaitForEndOfFrame())
      marks[#marks + 1] = 'end of frame ' .. engine.Time.frameCount
    end)",
                            "waits");
  ASSERT_TRUE(r.has_value() && r->size() == 1);
  // Points into the value held by r, so r has to stay alive while body is used.
  const auto* body = (*r)[0].As<LuaFunction>();
  ASSERT_NE(body, nullptr);
  // Runs the body up to its first yield at once, which is why 'start' is expected below before any
  // frame was stepped.
  host->StartCoroutine(ScriptCoroutineTask(*body));
  // Reads the global table afresh on each call. If the script fails or returns something other
  // than one string, the fallback text matches none of the searched marks and shows up in the
  // failure message.
  auto marks = [&] {
    auto v = state().DoString("return table.concat(marks, ', ')", "marks");
    const std::string* text = v && v->size() == 1 ? (*v)[0].As<std::string>() : nullptr;
    return text ? *text : std::string("<no marks>");
  };
  EXPECT_NE(marks().find("start"), std::string::npos);
  driver.Step(3, 0.25);  // 0.75 s: still waiting
  EXPECT_EQ(marks().find("after second"), std::string::npos) << marks();
  // Brings the total to 1.25 s, past the one-second wait with a frame to spare, so the check does
  // not hang on rounding at exactly 1 s.
  driver.Step(2, 0.25);
  const std::string text = marks();
  EXPECT_NE(text.find("after second"), std::string::npos) << text;
  // The two remaining waits, for a fixed step and for the end of a frame, both have to pass within
  // these two frames.
  driver.Step(2, 0.25);
  EXPECT_NE(marks().find("end of frame"), std::string::npos) << marks();
}

// Legacy animation: a clip plays to its end on scaled time, a queued one follows, and a state
// held by the script reads the live clock.
TEST_F(LuaEngineListTest, LegacyAnimationsPlayAndQueueClips) {
  // anim and openState are globals on purpose, since each ExpectTrue is a separate chunk and its
  // locals are gone afterwards. Playing a clip that does not exist returns false and leaves 'open'
  // running, as the final line of the script confirms.
  ExpectTrue("set up", R"(
    anim = engine.GameObject('Door'):AddComponent('Animation')
    anim.playAutomatically = false
    anim:AddClip(engine.AnimationClip('open', 0.5, false), 'open')
    anim:AddClip(engine.AnimationClip('idle', 1, true), 'idle')
    assert(anim:GetClipCount() == 2 and anim:Play('open'))
    assert(anim:PlayQueued('idle', engine.QueueMode.CompleteOthers).name == 'idle')
    openState = anim:GetState('open')
    assert(openState.length == 0.5 and not anim:Play('missing'))
    return anim:IsPlaying('open') and not anim:IsPlaying('idle'))");
  // A quarter of a second into the half-second clip gives the normalized time of 0.5 expected
  // next.
  driver.Step(1, 0.25);
  // openState was fetched before the step, so this holds only if the state reads the running clip
  // and is not a snapshot.
  ExpectTrue("half way", "return near(openState.normalizedTime, 0.5) and anim:IsPlaying('open')");
  // At 0.75 s in all, 'open' has passed its end at 0.5 s and the queued 'idle' has taken over.
  driver.Step(2, 0.25);
  ExpectTrue("queued follows", R"(
    assert(not anim:IsPlaying('open') and anim:IsPlaying('idle'))
    local idle = anim:GetState('idle')
    idle.speed = 2
    return anim.isPlaying)");
  // One second at the speed of 2 set above moves 'idle' on by 2 s, twice its length.
  driver.Step(4, 0.25);  // looping: keeps playing past its length
  // The time of a looping state keeps counting instead of wrapping at the clip's length, hence the
  // check for more than 1. Removing 'open' leaves the script with a state whose clip is gone, and
  // reading it must raise an error instead of returning an old time.
  ExpectTrue("loops", R"(
    assert(anim:IsPlaying('idle') and anim:GetState('idle').time > 1)
    anim:Stop()
    anim:RemoveClip('open')
    return not anim.isPlaying and fails(function() return openState.time end, 'no clip'))");
}

}  // namespace
