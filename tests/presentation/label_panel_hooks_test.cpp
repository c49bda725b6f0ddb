// The label wake hook's font rule, the panel filler's placement and the resize notice to scripts.
#include <gtest/gtest.h>

#include <limits>

#include "assets/res_manager_fixture.h"
#include "core/localization_manager.h"
#include "core/lua_behaviour.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/shader_globals.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_font.h"
#include "platform/ui/ui_label.h"
#include "presentation/panel_filler.h"
#include "presentation/ui_label_hook.h"
#include "presentation/ui_panel_clipper.h"
#include "presentation/widget_resize_notifier.h"
#include "support/lua_fixture.h"

namespace {

using engine::UILabel;

// The wake hook sits in a static of the label class. It is installed for each test and cleared in
// TearDown; otherwise labels made by later tests would still run it.
class LabelHookTest : public ResManagerTest {
 protected:
  void SetUp() override {
    ResManagerTest::SetUp();
    UILabelHook::Install();
  }
  void TearDown() override { UILabel::onAwake = nullptr; }
  // A label that wakes with these values.
  UILabel* Wake(const std::string& bitmapFont, const std::string& tag) {
    engine::GameObject* go = engine::GameObject::Create("Label");
    // The object stays inactive while the label is added and its font name set, so the hook runs
    // at SetActive(true) and sees the final tag and font. On an active object the label would wake
    // before fontName was assigned.
    go->SetActive(false);
    go->set_tag(tag);
    auto* label = go->AddComponent<UILabel>();
    label->fontName = bitmapFont;
    go->SetActive(true);
    return label;
  }
};

TEST_F(LabelHookTest, TheFontRule) {
  MakeResManager();
  const auto preferred = ResManager::Instance()->PreferredFont();
  ASSERT_TRUE(preferred);
  EXPECT_EQ(preferred->name(), "Arial.ttf");  // none stored: the built-in font, then stored
  // In these rows language 40 keeps bmpFont and keeps a fontless label tagged InPack, while 39
  // switches both. A label with neither font nor tag is switched under 40 and under 1, and
  // titleFont is kept under both 39 and 40.
  struct Case {
    const char* bitmapFont;
    const char* tag;
    int language;
    bool switched;
  } cases[] = {
      {"bmpFont", "", 40, false},   {"bmpFont", "", 39, true},    {"", "InPack", 40, false},
      {"", "InPack", 39, true},     {"", "", 40, true},           {"", "", 1, true},
      {"titleFont", "", 39, false}, {"titleFont", "", 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bitmapFont) + "/" + c.tag + "/" + std::to_string(c.language));
    // The language is stored before the label wakes because the font is chosen at that moment;
    // stored afterwards it would come too late for this row.
    engine::PlayerPrefs::SetInt(LocalizationManager::kLanguageKey, c.language);
    UILabel* label = Wake(c.bitmapFont, c.tag);
    EXPECT_EQ(label->trueTypeFont == preferred, c.switched);
    // Switching has two halves: the preferred font is set and the bitmap font name is emptied. A
    // label that is not switched keeps its name unchanged.
    EXPECT_EQ(label->fontName, c.switched ? "" : c.bitmapFont);
  }
}

TEST_F(LabelHookTest, WithoutAFrontDoorLabelsStayAsTheyAre) {
  // No resource manager was made, so there is no preferred font to give. The hook must then leave
  // the bitmap font name alone rather than clear it.
  UILabel* label = Wake("bmpFont", "");
  EXPECT_EQ(label->fontName, "bmpFont");
  EXPECT_FALSE(label->trueTypeFont);
}

TEST_F(LabelHookTest, AWrittenPreferredFontReachesLabelsThatWakeLater) {
  ResManager* res = MakeResManager();
  auto font = std::make_shared<engine::Font>("Round.ttf");
  res->SetPreferredFont(font);
  EXPECT_EQ(res->PreferredFont(), font);
  // The label has no bitmap font and no tag, the combination that the rule table switches under
  // both languages it tries, so no language has to be stored here.
  EXPECT_EQ(Wake("", "")->trueTypeFont, font);
}

// Builds a panel, a target and a filler with numbers that can be followed by hand. The clip region
// is 800 by 600 around its centre, and the clip offset moves it up by 50, so its edges lie at x
// -400 and 400 and at y -250 and 350.
struct PanelFillerTest : ::testing::Test {
  testsupport::FrameDriver driver;
  engine::UIPanel* panel = nullptr;
  engine::UIWidget* target = nullptr;
  PanelFiller* Make(engine::UIWidget::Pivot pivot, bool keepRatio) {
    panel = engine::GameObject::Create("Panel")->AddComponent<engine::UIPanel>();
    panel->baseClipRegion = {0, 0, 800, 600};
    panel->clipOffset = {0, 50};
    target = engine::GameObject::Create("Target")->AddComponent<engine::UIWidget>();
    target->width = 400;
    target->height = 300;
    target->aspectRatio = 2;
    engine::GameObject* go = engine::GameObject::Create("Filler");
    // The filler is built inactive so that its four fields are filled before it wakes.
    go->SetActive(false);
    auto* filler = go->AddComponent<PanelFiller>();
    filler->_reference = panel;
    filler->_target = target;
    filler->_pivot = pivot;
    filler->_keepRatio = keepRatio;
    go->SetActive(true);
    return filler;
  }
};

// With the ratio kept, one factor serves both axes and must cover the region: a height of 600 at
// ratio 2 needs a width of 1200, more than 800, so the factor is 1200 / 400 = 3. Without it each
// axis is stretched on its own.
TEST_F(PanelFillerTest, PlacesAtThePivotOfTheClipRegionAndScales) {
  using P = engine::UIWidget::Pivot;
  struct Case {
    P pivot;
    bool keepRatio;
    engine::Vector3 position, scale;
  } cases[] = {
      {P::Top, true, {0, 350, 0}, {3, 3, 1}},   // max(800, 600 × 2) / 400
      {P::Top, false, {0, 350, 0}, {2, 2, 1}},  // 800 / 400, 600 / 300
      {P::BottomLeft, false, {-400, -250, 0}, {2, 2, 1}},
      {P::Right, false, {400, 50, 0}, {2, 2, 1}},
      {P::Center, false, {0, 50, 0}, {2, 2, 1}},
      {static_cast<P>(11), false, {0, 0, 0}, {2, 2, 1}},
  };
  // The last row's pivot, cast from 11, matches no placement: the target stays at the origin,
  // without even the clip offset, yet it is still scaled.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pivot));
    Make(c.pivot, c.keepRatio);
    EXPECT_EQ(target->transform()->localPosition(), engine::Vector3(0, 0, 0));  // not before the notice
    driver.Step();
    EXPECT_EQ(target->transform()->localPosition(), c.position);
    EXPECT_EQ(target->transform()->localScale(), c.scale);
    // The target takes the filler's pivot too, so for Top its upper edge, not its centre, sits at
    // y 350.
    EXPECT_EQ(target->pivot, c.pivot);
    EXPECT_TRUE(panel->anchors.onAnchorsApplied.empty());  // acts once
  }
}

TEST_F(PanelFillerTest, AZeroSizedTargetIsPlacedButNotScaled) {
  Make(engine::UIWidget::Pivot::Top, true);
  // The width can still be changed after Make because the filler measures at the anchor notice. A
  // width of 0 cannot be divided by, so both axes keep scale 1, even though the height is usable.
  target->width = 0;
  driver.Step();
  EXPECT_EQ(target->transform()->localPosition(), engine::Vector3(0, 350, 0));
  EXPECT_EQ(target->transform()->localScale(), engine::Vector3(1, 1, 1));
}

class ResizeNotifierTest : public testsupport::LuaManagerFixture {
 protected:
  testsupport::FrameDriver driver;
};

// The script appends each notice to one global string, so a repeated call would show as a second
// entry instead of overwriting the first. For example, "7:120x40;" means that id 7 was told 120 by
// 40 exactly once.
TEST_F(ResizeNotifierTest, TheScriptHearsTheSizeOnceAfterTheFirstAnchorUpdate) {
  Ready(
      {{"UI/Box",
        "local M = {} M.__index = M\n"
        "function M.New() return setmetatable({}, M) end\n"
        "function M:OnWidgetResize(id, w, h) sizes = (sizes or '') .. id .. ':' .. w .. 'x' .. h .. ';' end\n"
        "return M"}});
  struct Case {
    bool panel;
    const char* want;
  } cases[] = {{false, "7:120x40;"}, {true, "7:800x600;"}};
  for (const Case& c : cases) {
    // Both cases share one script state; without this reset the panel case would begin with the
    // widget's entry.
    LuaManager::Instance().GetMainState()->DoString("sizes = nil", "reset");
    engine::GameObject* go = engine::GameObject::Create("Box");
    go->SetActive(false);
    auto* host = go->AddComponent<LuaBehaviour>();
    host->lua = "UI/Box";
    if (c.panel) {
      // A panel reports the size of its clip region, whereas the widget below reports its own
      // width and height.
      go->AddComponent<engine::UIPanel>()->baseClipRegion = {0, 0, 800, 600};
    } else {
      auto* w = go->AddComponent<engine::UIWidget>();
      w->width = 120;
      w->height = 40;
    }
    auto* notifier = go->AddComponent<WidgetResizeNotifier>();
    notifier->_lua = host;
    notifier->_id = 7;
    go->SetActive(true);
    driver.Step(3);
    go->SetActive(false);
    go->SetActive(true);  // a second anchor update is not reported
    driver.Step();
    auto sizes = LuaManager::Instance().GetMainState()->DoString("return sizes", "read");
    ASSERT_TRUE(sizes && sizes->size() == 1 && (*sizes)[0].As<std::string>());
    EXPECT_EQ(*(*sizes)[0].As<std::string>(), c.want);
    EXPECT_EQ(notifier->SubType(), c.panel ? WidgetResizeNotifier::kPanel : WidgetResizeNotifier::kWidget);
  }
}

}  // namespace

namespace {

TEST(UIPanelClipperTest, PublishesTheFirstWorldAreaWhileEnabled) {
  testsupport::FrameDriver driver;
  engine::GameObject* go = engine::GameObject::Create("Panel");
  go->transform()->set_localPosition({10, 20, 0});
  go->SetActive(false);
  go->AddComponent<engine::UIPanel>()->baseClipRegion = {0, 0, 100, 50};
  auto* clipper = go->AddComponent<UIPanelClipper>();
  go->SetActive(true);
  // The vector holds left, bottom, right and top in world space. The panel sits at (10, 20) with
  // half sizes 50 and 25, which gives 10 - 50 = -40, 20 - 25 = -5, 60 and 45.
  EXPECT_EQ(engine::ShaderGlobals::GetVector("_UIClipArea"), engine::Vector4(-40, -5, 60, 45));
  clipper->set_enabled(false);
  const float m = std::numeric_limits<float>::max();
  // Disabling publishes an area as wide as floats allow, so the old panel's limits do not stay
  // behind in the global.
  EXPECT_EQ(engine::ShaderGlobals::GetVector("_UIClipArea"), engine::Vector4(-m, -m, m, m));
  go->transform()->set_localPosition({500, 500, 0});  // moved meanwhile: not followed
  clipper->set_enabled(true);
  // Enabling publishes again without a frame step, using the area measured the first time.
  // Measuring anew at (500, 500) would give 450, 475, 550, 525.
  EXPECT_EQ(engine::ShaderGlobals::GetVector("_UIClipArea"), engine::Vector4(-40, -5, 60, 45));
}

}  // namespace
