// The toolkit's controls and layout helpers on the hand-stepped frame clock: springs, input
// validation, drag and drop onto a surface, endless lists, centring, play settings, sprite
// animation, anchors and stretch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_anchor.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_center_on_child.h"
#include "platform/ui/ui_drag_drop_item.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_play_tween.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_springs.h"
#include "platform/ui/ui_sprite.h"
#include "platform/ui/ui_sprite_animation.h"
#include "platform/ui/ui_tweener.h"
#include "platform/ui/ui_wrap_content.h"
#include "support/frame_driver.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The hooks are static and outlive a fixture, so they are reset on both sides to keep one test's
// settings out of the next. The driver is built before the constructor's body and destroyed after
// the destructor's, so both resets run while it exists.
struct UiControlsTest : ::testing::Test {
  testsupport::FrameDriver driver;
  UiControlsTest() { engine::UICamera::ResetHooks(); }
  ~UiControlsTest() override { engine::UICamera::ResetHooks(); }
};

TEST_F(UiControlsTest, ASpringSlowsDownAsItNearsItsTargetAndFinishesThere) {
  auto* go = GameObject::Create("Sprung");
  int finished = 0;
  engine::SpringPosition* spring = engine::SpringPosition::Begin(go, {100, 0, 0}, 10);
  spring->onFinished.emplace_back([&] { ++finished; });
  driver.Step(1, 0.1);
  // With strength 10 the first step covers about 63 of the 100 units. The second covers the same
  // share of the 37 left, about 23, so equal times give shrinking distances.
  const float first = go->transform()->localPosition().x;
  driver.Step(1, 0.1);
  const float second = go->transform()->localPosition().x - first;
  EXPECT_GT(first, 50);  // 1 - e^-1 of the way in the first tenth of a second
  EXPECT_LT(second, first);
  driver.StepSeconds(3, 0.1);
  // Each step covers a share of what is left, which alone would just come closer and closer. The
  // exact comparison requires the spring to be set onto its target at the end.
  EXPECT_EQ(go->transform()->localPosition(), Vector3(100, 0, 0));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(spring->enabled());
}

TEST_F(UiControlsTest, InputValidatesEachCharacterAndCutsAtTheLimit) {
  struct Case {
    engine::UIInput::Validation validation;
    int limit;
    const char* typed;
    const char* value;
  };
  using V = engine::UIInput::Validation;
  // A limit of 0 means no limit. Integer keeps a minus at the front and drops the later one; Float
  // drops the second dot. Name drops the leading space, the second of two spaces and the digit;
  // Filename drops the slash and the colon.
  const Case cases[] = {
      {V::None, 0, "any text", "any text"},     {V::Integer, 0, "-12a3-", "-123"},
      {V::Float, 0, "1.2.3", "1.23"},           {V::Alphanumeric, 0, "a b_c9", "abc9"},
      {V::Username, 0, "ab_c d", "ab_cd"},      {V::Name, 0, " Ann  Lee1", "Ann Lee"},
      {V::Filename, 0, "a/b:c.txt", "abc.txt"}, {V::None, 4, "abcdef", "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto* go = GameObject::Create("Input");
    auto* input = go->AddComponent<engine::UIInput>();
    input->validation = c.validation;
    input->characterLimit = c.limit;
    int changes = 0;
    input->onChange.emplace_back([&] { ++changes; });
    input->Insert(c.typed);
    EXPECT_EQ(input->value(), c.value);
    // Inserting a whole string counts as one change, however many characters were kept or dropped.
    EXPECT_EQ(changes, 1);
    input->set_value(input->value());
    EXPECT_EQ(changes, 1);  // no change, no notice
  }
}

TEST_F(UiControlsTest, APasswordFieldShowsStarsAndTheDefaultTextWhenEmpty) {
  auto* go = GameObject::Create("Input");
  auto* label = go->AddComponent<engine::UILabel>();
  auto* input = go->AddComponent<engine::UIInput>();
  input->label = label;
  input->defaultText = "password";
  input->inputType = engine::UIInput::InputType::Password;
  input->Insert("abc");
  EXPECT_EQ(label->text, "***");
  input->set_value("");
  EXPECT_EQ(label->text, "password");
  int submitted = 0;
  // The comparison adds 1 when current points at this input during the callback, so the check
  // fails both when no notice comes and when it names another sender.
  input->onSubmit.emplace_back([&] { submitted += engine::UIInput::current == input; });
  input->Submit();
  EXPECT_EQ(submitted, 1);
}

// A dragged item settles on the object under the pointer, or goes home over nothing.
TEST_F(UiControlsTest, ADraggedItemSettlesOnTheSurfaceUnderThePointer) {
  GameObject::Create("UI Camera")->AddComponent<engine::UICamera>();
  auto* slot = GameObject::Create("Slot");
  // The slot is 100 wide around x = 200 and so covers 150 to 250. The camera stands at the origin
  // with one pixel to a unit, so a pointer 200 pixels right of the screen's centre hits its
  // middle.
  slot->transform()->set_position({200, 0, 0});
  slot->AddComponent<engine::BoxCollider>()->size = {100, 100, 1};
  auto* home = GameObject::Create("Home");
  auto* item = GameObject::Create("Item");
  item->transform()->SetParent(home->transform(), false);
  item->AddComponent<engine::BoxCollider>()->size = {50, 50, 1};
  auto* drag = item->AddComponent<engine::UIDragDropItem>();
  const engine::Vector2 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};

  drag->restriction = engine::UIDragDropItem::Restriction::Horizontal;
  drag->OnDragStart();
  drag->OnDrag({200, 40});
  EXPECT_EQ(item->transform()->localPosition(), Vector3(200, 0, 0));  // held to its axis
  // The drop looks up what is under this static pointer position, not under the distances given to
  // OnDrag, so it has to be set before OnDragEnd.
  engine::UICamera::lastEventPosition = {centre.x + 200, centre.y};
  drag->OnDragEnd();
  EXPECT_EQ(item->transform()->parent(), slot->transform());
  EXPECT_EQ(drag->surface(), slot);
  // The item needs its collider on again after the drop, or the pointer could not pick it up a
  // second time.
  EXPECT_TRUE(item->GetComponent<engine::BoxCollider>()->enabled());

  drag->OnDragStart();
  drag->OnDrag({500, 0});
  // World x is 700 here, far beyond the slot's edge at 250, so the drop finds nothing. The item
  // returns to the slot, the parent it had when this drag began, and not to Home; the surface is
  // null even so.
  engine::UICamera::lastEventPosition = {centre.x + 700, centre.y};
  drag->OnDragEnd();
  EXPECT_EQ(item->transform()->parent(), slot->transform());  // back where this drag started
  EXPECT_EQ(item->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(drag->surface(), nullptr);
}

// Five items of an endless list under a 100-pixel window: scrolling two items' worth moves the
// two that left the window to the far end and refills them with the next indices.
TEST_F(UiControlsTest, AnEndlessListMovesItemsThatLeftTheWindowToTheOtherEnd) {
  auto* viewGo = GameObject::Create("View");
  auto* panel = viewGo->AddComponent<engine::UIPanel>();
  panel->baseClipRegion = {0, 0, 100, 100};
  auto* view = viewGo->AddComponent<engine::UIScrollView>();
  view->movement = engine::UIScrollView::Movement::Horizontal;
  auto* listGo = GameObject::Create("List");
  listGo->transform()->SetParent(viewGo->transform(), false);
  for (int i = 0; i < 5; ++i)
    GameObject::Create("item" + std::to_string(i))->transform()->SetParent(listGo->transform(), false);
  auto* wrap = listGo->AddComponent<engine::UIWrapContent>();
  wrap->itemSize = 100;
  wrap->minIndex = 0;
  wrap->maxIndex = 99;  // a list of a hundred: nothing goes before its first item
  std::vector<std::string> filled;
  wrap->onInitializeItem = [&](GameObject* go, int, int real) {
    filled.push_back(go->name() + "=" + std::to_string(real));
  };
  driver.Step();  // lays the items out at 0, 100, ... 400 and fills them
  EXPECT_EQ(filled.size(), 5u);
  filled.clear();
  view->MoveRelative({-400, 0, 0});  // the window's centre now sits at x 400
  // Items 0 and 1 are now 400 and 300 away from the centre, item 2 just 200. The first two jump by
  // the list's full length, 5 x 100 = 500: x 0 becomes 500, which is index 5, and x 100 becomes
  // 600, which is index 6.
  wrap->WrapContent();
  EXPECT_EQ(filled, (std::vector<std::string>{"item0=5", "item1=6"}));
  EXPECT_EQ(listGo->transform()->GetChild(0)->localPosition().x, 500);

  wrap->minIndex = 0;
  wrap->maxIndex = 6;  // a list of seven: nothing moves past its last item
  filled.clear();
  // The centre is now at 700, so the item at 200 is 500 away and would jump to 700. That is index
  // 7, past the maximum of 6, so it stays where it is, and the ones after it would land further
  // out still.
  view->MoveRelative({-300, 0, 0});
  wrap->WrapContent();
  EXPECT_TRUE(filled.empty());
}

TEST_F(UiControlsTest, CentringOnAChildSpringsTheViewUntilTheChildIsInTheMiddle) {
  auto* viewGo = GameObject::Create("View");
  viewGo->AddComponent<engine::UIPanel>()->baseClipRegion = {0, 0, 100, 100};
  viewGo->AddComponent<engine::UIScrollView>()->movement = engine::UIScrollView::Movement::Horizontal;
  auto* gridGo = GameObject::Create("Grid");
  gridGo->transform()->SetParent(viewGo->transform(), false);
  for (int i = 0; i < 4; ++i) {
    auto* child = GameObject::Create("c" + std::to_string(i));
    child->transform()->SetParent(gridGo->transform(), false);
    child->transform()->set_localPosition({100.0f * i, 0, 0});
  }
  auto* centre = gridGo->AddComponent<engine::UICenterOnChild>();
  bool done = false;
  centre->onFinished.emplace_back([&] { done = true; });
  // c2 sits at x 200, so the view has to move by -200. The clip offset moves by +200 to match,
  // which keeps the window in place on the screen while the content slides under it.
  centre->CenterOn(gridGo->transform()->GetChild(2));
  driver.StepSeconds(3);
  EXPECT_TRUE(done);
  EXPECT_EQ(viewGo->transform()->localPosition(), Vector3(-200, 0, 0));
  EXPECT_EQ(viewGo->GetComponent<engine::UIPanel>()->clipOffset, engine::Vector2(200, 0));
  // The view is now at -140, which puts the window's centre at 140: c1 at 100 is 40 away and c2 at
  // 200 is 60 away.
  viewGo->GetComponent<engine::UIScrollView>()->MoveRelative({60, 0, 0});  // c1 is nearer now
  centre->Recenter();
  EXPECT_EQ(centre->centeredObject()->name(), "c1");
}

TEST_F(UiControlsTest, PlaySettingsRunTheTargetsTweensOfTheirGroupAndDisableWhenDone) {
  auto* target = GameObject::Create("Panel");
  auto* grow = target->AddComponent<engine::TweenScale>();
  grow->to = {2, 2, 2};
  grow->duration = 0.5f;
  // Both tweens start switched off, so one that is enabled later was started by the click.
  grow->set_enabled(false);
  auto* other = target->AddComponent<engine::TweenPosition>();
  other->tweenGroup = 1;
  other->set_enabled(false);
  auto* button = GameObject::Create("Button");
  auto* play = button->AddComponent<engine::UIPlayTween>();
  play->tweenTarget = target;
  play->disableWhenFinished = engine::UIPlayTween::DisableCondition::DisableAfterReverse;
  int finished = 0;
  play->onFinished.emplace_back([&] { ++finished; });

  play->OnClick();
  EXPECT_TRUE(grow->enabled());
  EXPECT_FALSE(other->enabled());  // another group
  // A little longer than the tween's 0.5 s, so it has ended whatever the frame length.
  driver.StepSeconds(0.7);
  EXPECT_EQ(target->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(target->activeSelf());  // only the reverse play deactivates

  play->playDirection = engine::UIPlayTween::Direction::Toggle;
  play->OnClick();  // a toggle turns the finished tween back
  driver.StepSeconds(0.7);
  EXPECT_EQ(target->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(target->activeSelf());

  play->OnClick();  // a disabled target is left alone unless it may be enabled
  EXPECT_FALSE(target->activeSelf());
  play->ifDisabledOnPlay = engine::UIPlayTween::EnableCondition::EnableThenPlay;
  play->OnClick();
  EXPECT_TRUE(target->activeSelf());
}

TEST_F(UiControlsTest, SpriteAnimationFlipsThroughThePrefixedSpritesOnFrameTime) {
  auto* atlasGo = GameObject::Create("Atlas");
  auto* atlas = atlasGo->AddComponent<engine::UIAtlas>();
  // Listed out of order and with a stranger among them: the animation has to leave out "idle" and
  // sort the rest by name into run_1, run_2, run_3.
  for (const char* name : {"run_2", "idle", "run_1", "run_3"})
    atlas->spriteList.push_back({name, 0, 0, 10, 20});
  auto* go = GameObject::Create("Runner");
  auto* sprite = go->AddComponent<engine::UISprite>();
  sprite->atlas = atlas;
  auto* anim = go->AddComponent<engine::UISpriteAnimation>();
  anim->namePrefix = "run_";
  anim->framesPerSecond = 10;
  anim->loop = false;
  driver.Step(1, 0.01);  // Start reads the frames
  EXPECT_EQ(anim->frames(), 3);
  std::vector<std::string> shown;
  // At 10 frames a second each step of 0.1 s moves on by one sprite. run_1 is the starting frame,
  // so the first one recorded is run_2; without looping the animation stops on run_3 and stays
  // there.
  for (int i = 0; i < 4; ++i) {
    driver.Step(1, 0.1);
    shown.push_back(sprite->spriteName);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"run_2", "run_3", "run_3", "run_3"}));
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(sprite->width, 10);  // snapped to the frame's size
  anim->ResetToBeginning();
  EXPECT_EQ(sprite->spriteName, "run_1");
}

TEST_F(UiControlsTest, AnchorsAndStretchPlaceAgainstTheirContainer) {
  auto* containerGo = GameObject::Create("Container");
  auto* container = containerGo->AddComponent<engine::UIWidget>();
  container->width = 400;
  container->height = 200;
  auto* go = GameObject::Create("Anchored");
  auto* anchor = go->AddComponent<engine::UIAnchor>();
  anchor->container = container;
  anchor->side = engine::UIAnchor::Side::TopRight;
  anchor->pixelOffset = {-10, -5};
  auto* widget = go->AddComponent<engine::UISprite>();
  auto* stretch = go->AddComponent<engine::UIStretch>();
  stretch->container = container;
  stretch->style = engine::UIStretch::Style::Horizontal;
  stretch->relativeSize = {0.5f, 1};
  driver.Step();
  // The container is centred on the origin, so its top right corner is (200, 100), and the offset
  // of (-10, -5) gives (190, 95).
  EXPECT_EQ(go->transform()->localPosition(), Vector3(190, 95, 0));
  EXPECT_EQ(widget->width, 200);
  EXPECT_FALSE(anchor->enabled());  // placed once
  stretch->style = engine::UIStretch::Style::FitInternalKeepingRatio;
  stretch->initialSize = {100, 100};
  stretch->relativeSize = {1, 1};
  // The 100 x 100 start size could grow 4 times in width but just 2 times in height. The smaller
  // factor wins, which gives 200 x 200.
  stretch->Apply();
  EXPECT_EQ(widget->width, 200);  // the square that fits inside 400x200
  EXPECT_EQ(widget->height, 200);
}

}  // namespace
