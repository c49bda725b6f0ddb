// The UI toolkit as scripts see it: the toolkit list's names and order, the members scripts use,
// and the toolkit's behaviour driven from Lua on the hand-stepped frame clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/input/input.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_client.h"
#include "platform/lua/ui_bind_list.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_widget.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"

namespace {

using namespace engine::lua;

// The expected toolkit list, written out by hand so that the binding table is compared with
// something not derived from it. The comparison is by position as well as by name, so adding,
// dropping or moving an entry in the table needs the same edit here, and the count of 77 in the
// test must follow.
const std::vector<std::string> kGoldenUiList = {
    "UIRect",
    "UIWidget",
    "UIWidget.Pivot",
    "UIWidget.AspectRatioSource",
    "UIGeometry",
    "UILabel",
    "UILabel.Overflow",
    "UILabel.Effect",
    "UISprite",
    "UISprite.Type",
    "UISprite.FillDirection",
    "UITexture",
    "UIPanel",
    "UIPanel.Clipping",
    "UIAnchor",
    "UIAnchor.Side",
    "UIStretch",
    "UIStretch.Style",
    "UIRoot",
    "UIRoot.Scaling",
    "UIButton",
    "UIButtonColor",
    "UIButtonColor.State",
    "UIButtonScale",
    "UIToggle",
    "UIToggledObjects",
    "UIProgressBar",
    "UIProgressBar.FillDirection",
    "UISlider",
    "UIScrollView",
    "UIScrollView.Movement",
    "UIScrollView.DragEffect",
    "UIScrollView.ShowCondition",
    "UIScrollBar",
    "UIGrid",
    "UIGrid.Arrangement",
    "UIGrid.Sorting",
    "UITable",
    "UITable.Direction",
    "UITable.Sorting",
    "UIWrapContent",
    "UICenterOnChild",
    "UIInput",
    "UIInput.InputType",
    "UIInput.Validation",
    "UIInput.KeyboardType",
    "UIEventListener",
    "UIEventTrigger",
    "UIDragDropItem",
    "UIDragDropItem.Restriction",
    "SpringPanel",
    "SpringPosition",
    "UICamera",
    "UICamera.EventType",
    "UIAtlas",
    "UIFont",
    "UISpriteData",
    "BMSymbol",
    "UISpriteAnimation",
    "UITweener",
    "UITweener.Method",
    "UITweener.Style",
    "TweenAlpha",
    "TweenColor",
    "TweenWidth",
    "TweenHeight",
    "TweenPosition",
    "TweenRotation",
    "TweenScale",
    "TweenTransform",
    "UIPlayTween",
    "UIPlayTween.Trigger",
    "UIPlayTween.Direction",
    "UIPlayTween.EnableCondition",
    "UIPlayTween.DisableCondition",
    "EventDelegate",
    "UITools",
};

// Fixture for driving the toolkit through scripts. It builds a main Lua state for each test, and
// the helpers chain on one another: Num and Str call One, which calls Run. Globals a script sets
// stay readable by later scripts of the same test, which is how the tests below split one scenario
// over several Run calls, and they go when TearDown disposes of the state.
class LuaUiClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hooks are static on UICamera and so outlive a single test. They are reset on both sides
    // of the test, so neither an earlier test's hooks nor this one's carry over.
    engine::UICamera::ResetHooks();
    LuaState& s = LuaClient::CreateMainState();
    s.Register(EngineBindList());
    s.Register(UiBindList());
    s.OpenLibraries();
  }
  void TearDown() override {
    LuaClient::DisposeMainState();
    engine::UICamera::ResetHooks();
  }
  // Dereferences the main state pointer, so it may be called only between SetUp and TearDown.
  LuaState& state() { return *LuaClient::MainState(); }
  // Runs a chunk and hands back its return values. A script that fails to compile or run is
  // recorded as a test failure with its source and the captured log, but the test goes on with an
  // empty vector, because an ASSERT cannot be used in a function that returns a value.
  std::vector<LuaValue> Run(const std::string& code) {
    auto r = state().DoString(code, "test");
    EXPECT_TRUE(r.has_value()) << code << "\n" << Log();
    return r.value_or(std::vector<LuaValue>{});
  }
  // The first return value, or an empty LuaValue if there is none. An empty LuaValue also stands
  // for nil, so a failed script looks like nil here, and only the failure recorded in Run tells
  // the two apart.
  LuaValue One(const std::string& code) {
    auto r = Run(code);
    return r.empty() ? LuaValue{} : r[0];
  }
  // A result that is not a number becomes -1e9, a value far from those the tests expect, so a nil
  // or a string makes the comparison fail instead of passing as 0.
  double Num(const std::string& code) {
    LuaValue v = One(code);
    return v.As<double>() ? *v.As<double>() : -1e9;
  }
  // Returns a marker text for a result of another type. Many tests expect an empty string for
  // success, so falling back to an empty string would hide a script that returned nothing.
  std::string Str(const std::string& code) {
    LuaValue v = One(code);
    return v.As<std::string>() ? *v.As<std::string>() : "<not a string>";
  }
  std::string Log() const {
    std::string all;
    for (const std::string& m : capture.messages()) all += m + "\n";
    return all;
  }

  // Both members are constructed before SetUp runs, so the capture is already listening while the
  // bind lists are registered. The search for "not registered" in the log depends on that.
  testsupport::FrameDriver driver;
  testsupport::LogCapture capture;
};

TEST_F(LuaUiClassesTest, TheListHoldsItsSeventySevenNamesInOrderAndEachResolves) {
  std::vector<std::string> names;
  for (const UiBindEntry& e : UiBindTable()) names.push_back(e.fullName);
  EXPECT_EQ(names.size(), 77u);
  EXPECT_EQ(names, kGoldenUiList);
  const std::vector<RegisterFunction> list = UiBindList();
  // The sizes must match before the loop starts, since it indexes both containers with the same i.
  ASSERT_EQ(list.size(), UiBindTable().size());
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], UiBindTable()[i].registration) << i;

  // Every full dotted name walks to a table from the globals, and nothing was refused.
  std::string script = "local names = {";
  // Builds a Lua table constructor from the names; the comma left after the last one is legal Lua.
  // The script then splits a name such as UIWidget.Pivot at the dot and goes from _G to UIWidget
  // to Pivot. It uses rawget so that a metatable cannot answer for an absent entry, and once a
  // step finds no table, t stays nil for the remaining parts.
  for (const std::string& n : kGoldenUiList) script += "'" + n + "',";
  script += R"(}
    local missing = {}
    for _, name in ipairs(names) do
      local t = _G
      for part in string.gmatch(name, '[^.]+') do t = type(t) == 'table' and rawget(t, part) or nil end
      if type(t) ~= 'table' then missing[#missing + 1] = name end
    end
    return table.concat(missing, ','))";
  // The script returns the unresolved names joined by commas, so a failure names each of them at
  // once and an empty string means they were found.
  EXPECT_EQ(Str(script), "");
  EXPECT_FALSE(capture.contains("not registered")) << Log();
  // Enumerations read as the numbers the native enums hold.
  auto r = Run("return UIWidget.Pivot.BottomRight, UIPlayTween.Direction.Reverse, UITweener.Style.PingPong");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], LuaValue(8));
  // The negative value shows that enumeration numbers keep their sign on the way into Lua.
  EXPECT_EQ(r[1], LuaValue(-1));
  EXPECT_EQ(r[2], LuaValue(2));
}

// Each class added to an object from a script, then the members scripts use read on it: a
// property must read without error (and not as nil unless marked "?"), a method (a capitalised
// name, but for the static switch "Arabic") as a function.
TEST_F(LuaUiClassesTest, TheMembersScriptsUseAreReadableAndCallable) {
  // Each row pairs a class name with a space-separated member list, and a row is checked on a
  // component newly added to its own object. The gsub call strips a trailing "?" and also returns
  // how many it replaced: "atlas?" gives the name "atlas" and 1, so nil is allowed, while "width"
  // gives 0 and nil is a failure. Reads go through pcall, so a getter that raises adds an entry to
  // the failure list and the rest are still checked. The second table holds types built by calling
  // them, which are not added as components.
  EXPECT_EQ(Str(R"(
    local checks = {
      {'UISprite', 'width height alpha pivot color depth keepAspectRatio aspectRatio localCorners atlas? spriteName type fillAmount fillDirection invert SetDimensions MakePixelPerfect enabled gameObject'},
      {'UILabel', 'text fontName fontSize trueTypeFont? overflowMethod effectStyle effectColor supportEmoji isArabic processedText Arabic ProcessText'},
      {'UITexture', 'mainTexture? uvRect MakePixelPerfect'},
      {'UIPanel', 'depth alpha clipping baseClipRegion clipOffset clipSoftness finalClipRegion'},
      {'UIAnchor', 'container? side relativeOffset pixelOffset runOnlyOnce Apply'},
      {'UIStretch', 'container? style relativeSize initialSize borderPadding runOnlyOnce Apply'},
      {'UIRoot', 'scalingStyle manualWidth manualHeight minimumHeight maximumHeight fitWidth fitHeight activeHeight pixelSizeAdjustment UpdateScale'},
      {'UIButton', 'isEnabled onClick current? OnClick'},
      {'UIButtonColor', 'tweenTarget? hover pressed disabledColor defaultColor state SetState'},
      {'UIButtonScale', 'tweenTarget? hover pressed'},
      {'UIToggle', 'group startsActive optionCanBeNone activeSprite? onChange value current? Set GetActiveToggle OnClick'},
      {'UIToggledObjects', 'Toggle'},
      {'UIProgressBar', 'value foregroundWidget? backgroundWidget? fillDirection numberOfSteps onChange current? ForceUpdate enabled'},
      {'UISlider', 'value foregroundWidget? backgroundWidget? fillDirection numberOfSteps onChange thumb? current? ForceUpdate'},
      {'UIScrollBar', 'value barSize ForceUpdate'},
      {'UIScrollView', 'movement dragEffect showScrollBars customMovement restrictWithinPanel horizontalScrollBar? verticalScrollBar? onDragStarted onDragFinished panel? bounds MoveRelative SetDragAmount ResetPosition RestrictWithinBounds UpdateScrollbars Drag Press'},
      {'UIGrid', 'arrangement sorting maxPerLine cellWidth cellHeight hideInactive repositionNow onReposition? GetChildList Reposition'},
      {'UITable', 'columns direction sorting padding hideInactive repositionNow onReposition? Reposition'},
      {'UIWrapContent', 'itemSize cullContent minIndex maxIndex onInitializeItem? SortBasedOnScrollMovement WrapContent'},
      {'UICenterOnChild', 'springStrength onFinished onCenter? centeredObject? CenterOn Recenter'},
      {'UIInput', 'value label? defaultText inputType validation keyboardType characterLimit onChange onSubmit current? Insert Submit'},
      {'UIEventListener', 'onClick? onPress? onHover? onDrag? onDrop? Get'},
      {'UIEventTrigger', 'onHoverOver onHoverOut onPress onRelease onClick onDragStart onDragEnd onDrop current?'},
      {'UIDragDropItem', 'restriction isDragging surface? OnDragStart OnDrag OnDragEnd OnDragDropRelease'},
      {'SpringPanel', 'target strength onFinished Begin'},
      {'SpringPosition', 'target strength onFinished Begin'},
      {'UICamera', 'eventType depth eventReceiverMask nearClipPlane farClipPlane lastEventPosition dragThreshold IsOverUI Raycast Click FindCameraForLayer WorldToScreenPoint ScreenToWorldPoint'},
      {'UIAtlas', 'texture? width height GetSprite GetListOfSprites AddSprite'},
      {'UIFont', 'atlas? spriteName defaultSize symbolCount AddSymbol RemoveSymbol MatchSymbol'},
      {'UISpriteAnimation', 'framesPerSecond namePrefix loop snap isPlaying frames frameIndex Play Pause ResetToBeginning RebuildSpriteList'},
      {'TweenAlpha', 'from to method style delay duration ignoreTimeScale tweenGroup onFinished tweenFactor direction current? PlayForward PlayReverse Play ResetToBeginning Sample SetOnFinished AddOnFinished Begin'},
      {'TweenColor', 'from to Begin'}, {'TweenWidth', 'from to Begin'}, {'TweenHeight', 'from to Begin'},
      {'TweenPosition', 'from to Begin'}, {'TweenRotation', 'from to Begin'}, {'TweenScale', 'from to Begin'},
      {'TweenTransform', 'from? to? Begin'},
      {'UIPlayTween', 'tweenTarget? tweenGroup trigger playDirection resetOnPlay includeChildren ifDisabledOnPlay disableWhenFinished onFinished isPlaying current? Play'},
    }
    local values = {
      {UIGeometry(), 'hasVertices vertexCount Fill Clear GetVertex'},
      {UISpriteData('a'), 'name x y width height paddingLeft paddingRight paddingTop paddingBottom'},
      {BMSymbol(':)', 'smile'), 'sequence spriteName scale validated uvRect width height advance length Validate'},
      {EventDelegate(function() end), 'isValid methodName target? Execute Add Set Remove'},
    }
    local failures = {}
    local function check(label, object, members)
      for member in string.gmatch(members, '%S+') do
        local name, optional = member:gsub('%?$', '')
        local ok, v = pcall(function() return object[name] end)
        if not ok then failures[#failures + 1] = label .. '.' .. name .. ' (' .. tostring(v) .. ')'
        elseif v == nil and optional == 0 then failures[#failures + 1] = label .. '.' .. name .. ' is nil'
        elseif name:match('^%u') and name ~= 'Arabic' and type(v) ~= 'function' and optional == 0 then
          failures[#failures + 1] = label .. '.' .. name .. ' is not a function'
        end
      end
    end
    for _, c in ipairs(checks) do
      local go = engine.GameObject(c[1])
      local component = go:AddComponent(c[1])
      if component == nil then failures[#failures + 1] = c[1] .. ' not added'
      else check(c[1], component, c[2]) end
    end
    for _, v in ipairs(values) do check(tostring(v[1]), v[1], v[2]) end
    check('UITools', UITools, 'SetActive AddToParent AddChild')
    return table.concat(failures, '; '))"),
            "");
}

// Each tween kind from a script: half way after half its time, at its end value once its time is
// over (finish delegate run once, tween switched off), and back at the start when played in reverse.
TEST_F(LuaUiClassesTest, TweensReachTheirEndValuesOnTheFrameClock) {
  // One tween to run. The begin text is pasted after "tween = " and the read text after "return ",
  // so both are Lua expressions and may use the globals go and w that the setup script creates.
  struct Case {
    const char* begin;
    const char* read;
    double start, middle, end;
  };
  // The Begin calls name just the duration and the end value, so the tween has to take its start
  // from the object. Width and height start at the 100 the script sets; the other starts are what
  // a new sprite and transform hold. The middle is the plain average, for example (100 + 300) / 2
  // = 200 for the width.
  const Case cases[] = {
      {"TweenAlpha.Begin(go, 1, 0.2)", "w.alpha", 1, 0.6, 0.2},
      {"TweenColor.Begin(go, 1, engine.Color(0, 1, 1, 1))", "w.color.r", 1, 0.5, 0},
      {"TweenWidth.Begin(go, 1, 300)", "w.width", 100, 200, 300},
      {"TweenHeight.Begin(go, 1, 20)", "w.height", 100, 60, 20},
      {"TweenPosition.Begin(go, 1, engine.Vector3(40, 0, 0))", "go.transform.localPosition.x", 0, 20, 40},
      {"TweenScale.Begin(go, 1, engine.Vector3(3, 3, 3))", "go.transform.localScale.y", 1, 2, 3},
      {"TweenRotation.Begin(go, 1, engine.Vector3(0, 0, 90))", "go.transform.localEulerAngles.z", 0, 45, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.begin);
    // The variables are globals on purpose: the later Run and Num calls are separate chunks and
    // could not see locals of this one.
    Run(std::string(R"(
      go = engine.GameObject('Tweened')
      w = go:AddComponent('UISprite')
      w.width, w.height = 100, 100
      finished = 0
      tween = )") +
        c.begin + R"(
      EventDelegate.Add(tween, 'onFinished', function() finished = finished + 1 end))");
    const std::string read = std::string("return ") + c.read;
    EXPECT_NEAR(Num(read), c.start, 1e-3);
    driver.StepSeconds(0.5);
    // The tolerance is 5 percent of the distance travelled, so it scales with the case: 10 units
    // around 200 for the width, but 0.04 around 0.6 for the alpha.
    EXPECT_NEAR(Num(read), c.middle, std::abs(c.end - c.start) * 0.05);
    // Together with the half second above this makes 1.1 seconds, past the duration of 1, so the
    // end value must be held and not overshot.
    driver.StepSeconds(0.6);
    EXPECT_NEAR(Num(read), c.end, 1e-3);
    EXPECT_EQ(Num("return finished"), 1);
    EXPECT_EQ(One("return tween.enabled"), LuaValue(false));
    // Playing in reverse has to switch the finished tween on again. The delegate is still in its
    // list, so arriving back at the start raises the count from 1 to 2.
    Run("tween:PlayReverse()");
    driver.StepSeconds(1.1);
    EXPECT_NEAR(Num(read), c.start, 1e-3);
    EXPECT_EQ(Num("return finished"), 2);
    // Removes the object and runs a frame before the next case assigns the same globals, so this
    // tween is not left running beside the next one.
    Run("engine.Object.Destroy(go)");
    driver.Step();
  }
}

TEST_F(LuaUiClassesTest, AGridLaysOutItsChildrenInCellsAlongItsArrangement) {
  // The arrangement is pasted after "UIGrid.Arrangement." in the script, so it must be spelled as
  // the enumeration entry is.
  struct Case {
    const char* arrangement;
    const char* expected;
  };
  // Five children, two per line, cells of 100 by 50, with y going down. For the last child, index
  // 4, the line is 4 / 2 = 2 and the place in it is 0: Horizontal counts lines downwards and gives
  // 0,-100, while Vertical counts them to the right and gives 200,0.
  const Case cases[] = {
      {"Horizontal", "0,0 100,0 0,-50 100,-50 0,-100"},
      {"Vertical", "0,0 0,-50 100,0 100,-50 200,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrangement);
    // The children start at 7,7, a position the layout does not produce, so one the grid skipped
    // would show in the output. The reposition callback must run exactly once, or the text gains a
    // suffix and no longer matches. The parent is destroyed inside the script, which leaves
    // nothing for the second case.
    EXPECT_EQ(Str(std::string(R"(
      local parent = engine.GameObject('Grid')
      local grid = parent:AddComponent('UIGrid')
      for i = 1, 5 do UITools.AddChild(parent, 'c' .. i).transform.localPosition = engine.Vector3(7, 7, 0) end
      grid.arrangement = UIGrid.Arrangement.)") +
                  c.arrangement + R"(
      grid.maxPerLine, grid.cellWidth, grid.cellHeight = 2, 100, 50
      local repositioned = 0
      grid.onReposition = function() repositioned = repositioned + 1 end
      grid:Reposition()
      local out = {}
      for _, t in ipairs(grid:GetChildList()) do
        out[#out + 1] = string.format('%d,%d', t.localPosition.x, t.localPosition.y)
      end
      engine.Object.DestroyImmediate(parent)
      return table.concat(out, ' ') .. (repositioned == 1 and '' or ' (no notice)'))"),
              c.expected);
  }
}

TEST_F(LuaUiClassesTest, ATableSizesItsRowsAndColumnsToTheLargestCell) {
  // Two columns; widgets of 40x20, 60x10, 30x30 centred on their objects, padding 5.
  EXPECT_EQ(Str(R"(
    local parent = engine.GameObject('Table')
    local tbl = parent:AddComponent('UITable')
    local sizes = {{40, 20}, {60, 10}, {30, 30}}
    for i, s in ipairs(sizes) do
      local w = UITools.AddChild(parent, 'cell' .. i):AddComponent('UISprite')
      w.width, w.height = s[1], s[2]
    end
    tbl.columns, tbl.padding = 2, engine.Vector2(5, 5)
    tbl:Reposition()
    local out = {}
    for i = 0, 2 do
      local p = parent.transform:GetChild(i).localPosition
      out[#out + 1] = string.format('%d,%d', p.x, p.y)
    end
    return table.concat(out, ' '))"),
            // Column widths 50 and 70, row heights 30 and 40: cells start at x 0 / 50, y 0 / -30,
            // and each widget's top-left corner sits at its cell's corner inside the padding.
            "25,-15 85,-10 20,-50");
}

TEST_F(LuaUiClassesTest, AToggleGroupKeepsExactlyOneOn) {
  // Three toggles share group 4 and one counter, so a switch from one to another counts twice. The
  // loner is given no group and its value is not written, which leaves its starting state to be
  // applied later by the frame step.
  Run(R"(
    changes = 0
    toggles = {}
    for i = 1, 3 do
      local t = engine.GameObject('toggle' .. i):AddComponent('UIToggle')
      t.group = 4
      EventDelegate.Add(t, 'onChange', function() changes = changes + 1 end)
      toggles[i] = t
    end
    loner = engine.GameObject('loner'):AddComponent('UIToggle')
    loner.startsActive = true
    toggles[1].value = true)");
  // Reads the three toggles as a string of digits, so "010" means that just the second is on.
  auto states = [&] {
    return Str("local s = '' for i = 1, 3 do s = s .. (toggles[i].value and '1' or '0') end return s");
  };
  EXPECT_EQ(states(), "100");
  Run("toggles[2]:OnClick()");
  EXPECT_EQ(states(), "010");
  EXPECT_EQ(One("return UIToggle.GetActiveToggle(4) == toggles[2]"), LuaValue(true));
  Run("toggles[2]:OnClick()");  // the active one stays on
  EXPECT_EQ(states(), "010");
  EXPECT_EQ(Num("return changes"), 3);  // on, then off and on
  // With optionCanBeNone set, clicking the active toggle turns it off, where the same click above
  // did nothing. This is the one way the test reaches a group with none on, and GetActiveToggle
  // then returns nil.
  Run("toggles[2].optionCanBeNone = true; toggles[2]:OnClick()");
  EXPECT_EQ(states(), "000");
  EXPECT_EQ(One("return UIToggle.GetActiveToggle(4)"), LuaValue{});
  driver.Step();  // a toggle nobody set takes its starting state on its first frame
  EXPECT_EQ(One("return loner.value"), LuaValue(true));
}

TEST_F(LuaUiClassesTest, BarsClampSnapAndNotifyOnlyOnChange) {
  // The foreground is 200 wide when assigned, which stands for a full bar, so 0.25 makes it 50.
  // Writing 0.25 again notifies nobody, and 7 is clamped to 1. Five steps allow 0, 0.25, 0.5, 0.75
  // and 1, so 0.3 snaps to 0.25. The final width is 50 again, which shows that it is worked out
  // from the full 200 and not from the current width. The callback gets no argument here and finds
  // its bar through UIProgressBar.current.
  EXPECT_EQ(Str(R"(
    local go = engine.GameObject('Bar')
    local fg = UITools.AddChild(go, 'fg'):AddComponent('UISprite')
    fg.width = 200
    local bar = go:AddComponent('UISlider')
    bar.foregroundWidget = fg
    local seen = {}
    EventDelegate.Add(bar, 'onChange', function() seen[#seen + 1] = string.format('%.2f', UIProgressBar.current.value) end)
    bar.value = 0.25
    local width = fg.width
    bar.value = 0.25
    bar.value = 7
    bar.numberOfSteps = 5
    bar.value = 0.3
    return table.concat(seen, ' ') .. ' / ' .. width .. ' ' .. fg.width)"),
            "0.25 1.00 0.25 / 50 50");
}

TEST_F(LuaUiClassesTest, AScrollViewMovesItsContentUnderAFixedWindow) {
  // Ten rows of 100x40 from y 0 down to y -360 under a 100x100 window: content spans 20 .. -380.
  Run(R"(
    local go = engine.GameObject('Scroll')
    panel = go:AddComponent('UIPanel')
    panel.baseClipRegion = {x = 0, y = 0, z = 100, w = 100}
    view = go:AddComponent('UIScrollView')
    view.movement = UIScrollView.Movement.Vertical
    for i = 0, 9 do
      local w = UITools.AddChild(go, 'row' .. i):AddComponent('UISprite')
      w.width, w.height = 100, 40
      w.transform.localPosition = engine.Vector3(0, -40 * i, 0)
    end
    local barGo = engine.GameObject('Bar')
    local bg = barGo:AddComponent('UISprite')
    bg.width, bg.height = 10, 200
    bar = barGo:AddComponent('UIScrollBar')
    bar.backgroundWidget = bg
    bar.foregroundWidget = UITools.AddChild(barGo, 'thumb'):AddComponent('UISprite')
    bar.fillDirection = UIProgressBar.FillDirection.TopToBottom
    view.verticalScrollBar = bar
    function window()
      local c = panel.finalClipRegion
      return string.format('%d..%d at %d', c.y - c.w / 2, c.y + c.w / 2, view.transform.localPosition.y)
    end)");
  // In the bounds, y is the lowest and w the highest edge. The last row is centred at -360 and is
  // 40 high, hence -380.
  EXPECT_EQ(Str("local b = view.bounds return string.format('%d %d', b.y, b.w)"), "-380 20");
  Run("view:ResetPosition()");
  // The window starts at -50..50. Bringing its top from 50 to the content's top at 20 lowers it by
  // 30 and raises the view by 30.
  EXPECT_EQ(Str("return window()"), "-80..20 at 30");
  // An amount of 1 is the far end. The content is 400 high and the window 100, which leaves 300 to
  // travel, so the view goes from 30 to 330. The bar's size is the visible share, 100 / 400 =
  // 0.25.
  Run("view:SetDragAmount(0, 1)");
  EXPECT_EQ(Str("return window()"), "-380..-280 at 330");
  EXPECT_NEAR(Num("return bar.value"), 1, 1e-4);
  EXPECT_NEAR(Num("return bar.barSize"), 0.25, 1e-4);
  Run("view:MoveRelative(engine.Vector3(50, -1000, 0))");  // sideways is not a move of this view
  // 330 - 1000 = -670, so MoveRelative itself does not hold the view within its content; that is
  // left to RestrictWithinBounds.
  EXPECT_EQ(Str("return window()"), "620..720 at -670");
  // Returns true because the view had to be moved. The window is back at the top edge straight
  // away, with no frame stepped in between.
  EXPECT_EQ(One("return view:RestrictWithinBounds(true)"), LuaValue(true));
  EXPECT_EQ(Str("return window()"), "-80..20 at 30");
  EXPECT_EQ(Num("return view.transform.localPosition.x"), 0);
}

// The input layer's press and release over a button reach the script's delegate and listener;
// a press that moves away first is a drag, not a click.
TEST_F(LuaUiClassesTest, TouchesOverAButtonReachScriptFunctions) {
  auto* cameraGo = engine::GameObject::Create("UI Camera");
  // The mask has a bit for each layer, and bit 5 matches the layer given to the button's object
  // below. With another layer the camera would not send it events.
  cameraGo->AddComponent<engine::UICamera>()->eventReceiverMask = 1 << 5;
  auto* go = engine::GameObject::Create("Ok");
  go->set_layer(5);
  // The collider is what the touch is tested against, so the button needs it as well as the
  // widget.
  go->AddComponent<engine::BoxCollider>()->size = {100, 100, 1};
  go->AddComponent<engine::UIWidget>();
  go->AddComponent<engine::UIButton>();
  // Hands the native object to Lua under a global name, so the script works on the very object
  // built here.
  state().SetGlobal("okGo", ObjectValue(go));
  Run(R"(
    heard = {}
    local button = okGo:GetComponent('UIButton')
    EventDelegate.Add(button, 'onClick', function() heard[#heard + 1] = 'delegate' end)
    local listener = UIEventListener.Get(okGo)
    listener.onClick = function(g) heard[#heard + 1] = 'click ' .. g.name end
    listener.onPress = function(g, down) heard[#heard + 1] = down and 'down' or 'up' end
    listener.onDrag = function(g, delta) heard[#heard + 1] = 'drag ' .. delta.x end)");
  const engine::Vector2 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
  // Injects one touch and steps one frame to have it handled. Each phase needs its own frame,
  // because a second injection before the step would not be seen as a separate event.
  auto touch = [&](engine::TouchPhase phase, engine::Vector2 at) {
    engine::Touch t;
    t.position = at;
    t.phase = phase;
    engine::Input::InjectTouches({t});
    driver.Step();
  };
  touch(engine::TouchPhase::Began, centre);
  touch(engine::TouchPhase::Ended, centre);
  // Fixes the order on release: the listener's onPress with false comes first, then the button's
  // onClick list, then the listener's onClick.
  EXPECT_EQ(Str("return table.concat(heard, ', ')"), "down, up, delegate, click Ok");
  Run("heard = {}");
  touch(engine::TouchPhase::Began, centre);
  touch(engine::TouchPhase::Moved, {centre.x + 30, centre.y});
  touch(engine::TouchPhase::Ended, {centre.x + 30, centre.y});
  // Moving 30 pixels turns the press into a drag, so neither the delegate nor the click is heard.
  // The touch ends where it last moved to, so there is no second drag entry.
  EXPECT_EQ(Str("return table.concat(heard, ', ')"), "down, drag 30, up");
  EXPECT_EQ(One("return UIEventListener.Get(okGo).onDrag ~= nil"), LuaValue(true));
}

TEST_F(LuaUiClassesTest, DelegateListsAreEditedByOwnerAndFieldName) {
  // Add takes a plain function or an EventDelegate. The first Execute writes "ab"; after a is
  // removed, the next writes "b". Removing a again finds nothing and returns false. Set replaces
  // the whole list, so running its first entry writes "a", giving "abba" and a length of 1. The
  // field name is checked too: "duration" is a number, so Add raises an error that pcall catches.
  EXPECT_EQ(Str(R"(
    local tween = engine.GameObject('T'):AddComponent('TweenScale')
    local out = {}
    local a = function() out[#out + 1] = 'a' end
    local b = function() out[#out + 1] = 'b' end
    EventDelegate.Add(tween, 'onFinished', a)
    EventDelegate.Add(tween, 'onFinished', EventDelegate(b))
    EventDelegate.Execute(tween, 'onFinished')
    local removed = EventDelegate.Remove(tween, 'onFinished', a)
    local again = EventDelegate.Remove(tween, 'onFinished', a)
    EventDelegate.Execute(tween, 'onFinished')
    EventDelegate.Set(tween, 'onFinished', a)
    tween.onFinished[1]:Execute()
    local ok, err = pcall(EventDelegate.Add, tween, 'duration', a)
    return table.concat(out) .. ' ' .. tostring(removed) .. ' ' .. tostring(again) .. ' ' .. #tween.onFinished ..
           ' ' .. tostring(ok) .. ' ' .. tostring(err:find('not an event delegate list') ~= nil))"),
            "abba true false 1 false true");
}

}  // namespace
