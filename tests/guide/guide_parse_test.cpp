// The step-list parse, the registries and the guide's own log.
#include <gtest/gtest.h>

#include "core/lua_manager.h"
#include "core/my_lua_table.h"
#include "guide/click_guide_item.h"
#include "guide/guide_fixture.h"
#include "guide/guide_item_for_lua.h"
#include "guide/guide_ui.h"
#include "guide/scenario_guide_item.h"
#include "platform/codec/ordered_json.h"

namespace guidetest {
namespace {

using Guide::GuideManager;

// Feeds JSON step lists to ParseGuideList and checks the steps that come out, then the registries
// that map type numbers to steps and overlays, and the guide's own log. GuideParse uses the
// fixture's world as it stands, while ScriptSteps puts off the start so that its Lua modules are
// in place before the script state runs. Types registered on the manager inside a test shape the
// parses that follow in that test. The script tests count live Lua tables, which shows which paths
// release the tables a parse has made.
class GuideParse : public GuideWorld {};

TEST_F(GuideParse, ListsMakeStepsWithDefaultsAndKeyLinks) {
  GuideManager* m = GuideManager::Instance();
  auto empty = m->ParseGuideList("[]");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  // The entry leaves out showEffect and effectType, so the true and 0 checked below are the
  // parser's defaults.
  auto one = m->ParseGuideList(R"([{"type":0,"path":"UI Root/A","tipStr":""}])");
  ASSERT_TRUE(one && one->size() == 1);
  auto* click = dynamic_cast<Guide::ClickGuideItem*>(one->front().get());
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->TargetPath, "UI Root/A");
  EXPECT_TRUE(click->isShowEffect);
  EXPECT_EQ(click->effectType, 0);
  EXPECT_EQ(click->Description(), "Click:UI Root/A");

  // Story, unknown (skipped), story, click, trailing story.
  auto list = m->ParseGuideList(R"([{"type":2,"story":"a"},{"type":4,"position":"p"},{"type":2,"story":"b"},
                                    {"type":0,"path":"X","tipStr":"t","showEffect":false,"effectType":3},
                                    {"type":2,"story":"c"}])");
  // Five entries give four steps, because type 4 has no step registered and is skipped with a log
  // line. The indexes below count the steps that were kept: [1] is story "b" and [2] is the click.
  ASSERT_TRUE(list && list->size() == 4);
  // NextKeyItem looks forward to the next key step. Both stories before the click link to it; the
  // click itself and the story after it have no later key step, so theirs is null.
  EXPECT_EQ((*list)[0]->NextKeyItem, (*list)[2]);
  EXPECT_EQ((*list)[1]->NextKeyItem, (*list)[2]);
  EXPECT_EQ((*list)[2]->NextKeyItem, nullptr);
  EXPECT_EQ((*list)[3]->NextKeyItem, nullptr);
  EXPECT_FALSE((*list)[2]->isShowEffect);
  EXPECT_EQ((*list)[2]->effectType, 3);
  EXPECT_TRUE(GuideLogHas("Can't find guideItemType which type is : 4"));
}

TEST_F(GuideParse, MalformedListsFailWholeAndNonJsonGivesNone) {
  GuideManager* m = GuideManager::Instance();
  const char* malformed[] = {
      R"({"type":0,"path":"A","tipStr":""})",             // an object, not an array
      R"([{"type":0,"tipStr":""}])",                      // no "path"
      R"([{"type":0.0,"path":"A","tipStr":""}])",         // a fraction is no integer
      R"([{"type":1e0,"path":"A","tipStr":""}])",         // nor an exponent
      R"([{"type":3000000000,"path":"A","tipStr":""}])",  // outside 32 bits
      R"([{"type":0,"path":5,"tipStr":""}])",             // wrong JSON type
      R"([{"type":0,"path":"A","tipStr":"","showEffect":1}])",
      R"([7])",  // an element that is no object
  };
  // Each text is valid JSON of the wrong shape, so the parse throws instead of skipping the entry.
  // Text that is not JSON takes the other path below: an empty result and one log entry.
  for (const char* text : malformed) EXPECT_THROW(m->ParseGuideList(text), engine::JsonTypeError) << text;

  Guide::Utils::ResetForTests();
  EXPECT_FALSE(m->ParseGuideList("not json"));
  ASSERT_EQ(Guide::Utils::Logs().size(), 1u);
  EXPECT_EQ(Guide::Utils::Logs()[0].Type, 2);
}

TEST_F(GuideParse, RegistrationsReplaceStepsButKeepTheFirstOverlay) {
  GuideManager* m = GuideManager::Instance();
  EXPECT_TRUE(m->HasItemType(3));  // the extension's building click
  ASSERT_NE(m->GetGuideUI(3), nullptr);
  EXPECT_NE(m->GetGuideUI(3), m->GetGuideUI(0));  // a second, separate click builder
  ASSERT_NE(m->GetGuideUI(4), nullptr);

  // A type number has one maker at a time. The script registration takes the C++ step out, so
  // HasItemType(0) turns false, and registering the C++ step again clears the module, so
  // LuaItemModule(0) is null.
  m->RegisterLuaItem(0, "Steps/Missing");
  EXPECT_TRUE(GuideLogHas("GuideManager RegisterItem: overwrite type 0"));
  EXPECT_FALSE(m->HasItemType(0));
  m->RegisterItem<Guide::ClickGuideItem>(0);
  EXPECT_TRUE(m->HasItemType(0));
  EXPECT_EQ(m->LuaItemModule(0), nullptr);

  // The pointer is taken before the second registration, so the comparison shows that the very
  // same overlay object is still in place.
  Guide::GuideUI* first = m->GetGuideUI(0);
  m->RegisterUI(0, std::make_unique<Guide::DragGuideUIImp>());
  EXPECT_EQ(m->GetGuideUI(0), first);
  EXPECT_EQ(GuideLog().back(), "<color=yellow>type: 0 already registered. </color>");
}

TEST_F(GuideParse, TheGuideLogKeepsTheLastThreeAndReachesNoOtherLog) {
  // Both logs are emptied first, so lines from the set-up neither take up one of the three places
  // nor match the search in the capture.
  Guide::Utils::ResetForTests();
  capture.clear();
  Guide::Utils::Log("one");
  Guide::Utils::LogWarning("two");
  Guide::Utils::LogError("three");
  Guide::Utils::Log("four");
  // The fourth entry pushes out "one", so index 0 is now "two", and its Type of 1 is the one
  // LogWarning gives.
  EXPECT_EQ(GuideLog(), (std::vector<std::string>{"two", "three", "four"}));
  EXPECT_EQ(Guide::Utils::Logs()[0].Type, 1);
  EXPECT_FALSE(capture.contains("four"));
}

class ScriptSteps : public GuideWorld {
 protected:
  void SetUp() override {
    // This has to be set before the base SetUp runs, which would otherwise start the script state
    // before the modules below are added.
    deferStart = true;
    GuideWorld::SetUp();
    // Live has weak keys, so it does not itself keep a step's table alive; CountLive collects
    // twice and then counts the tables that something else still holds. "Live or" lets each load
    // of the module add to the same set. NoBool answers 1 where a boolean is wanted, which makes a
    // parse fail.
    AddScripts({{"Steps/Counted", R"(
      local M = {}
      Live = Live or setmetatable({}, {__mode = 'k'})
      Live[M] = true
      function M.IsKeyNode(self) return self.GuideJson:find('"key":true') ~= nil end
      return M)"},
                {"Steps/NoBool", "local M = {} function M.IsKeyNode(self) return 1 end return M"},
                {"Steps/Count", R"(
      function CountLive()
        collectgarbage() collectgarbage()
        local n = 0
        for _ in pairs(Live or {}) do n = n + 1 end
        return n
      end
      return {})"}});
    Start();
  }
};

TEST_F(ScriptSteps, EachStepGetsItsOwnTableWithItsJsonInOrder) {
  GuideManager* m = GuideManager::Instance();
  m->RegisterLuaItem(9, "Steps/Counted");
  auto list = m->ParseGuideList(R"([{"type":9,"z":1,"key":false},{"type":9,"a":0.5,"key":true}])");
  ASSERT_TRUE(list && list->size() == 2);
  auto* first = dynamic_cast<Guide::GuideItemForLua*>((*list)[0].get());
  auto* second = dynamic_cast<Guide::GuideItemForLua*>((*list)[1].get());
  ASSERT_TRUE(first && second);
  // GuideJson holds the step's own entry with its keys in written order. The module's IsKeyNode
  // searches this text for "key":true, so a change in spacing would change its answer.
  EXPECT_EQ(first->table->table().Get("GuideJson"), engine::lua::LuaValue(R"({"type":9,"z":1,"key":false})"));
  EXPECT_EQ(second->table->table().Get("GuideJson"),
            engine::lua::LuaValue(R"({"type":9,"a":0.5,"key":true})"));
  EXPECT_FALSE(first->IsKeyNode());
  EXPECT_EQ(first->NextKeyItem, (*list)[1]);
}

TEST_F(ScriptSteps, AFailingParseReleasesTheTablesItMade) {
  GuideManager* m = GuideManager::Instance();
  m->RegisterLuaItem(9, "Steps/Counted");
  m->RegisterLuaItem(8, "Steps/NoBool");
  // Loading the module defines the global CountLive. The lambda below gives -1 when the call
  // yields nothing, so a failed call cannot pass for a count of 0.
  MyLuaTable counter("Steps/Count");
  auto live = [] {
    auto result = LuaManager::Instance().GetFunction("CountLive").Call();
    return result && !result->empty() ? *result->front().As<double>() : -1.0;
  };
  // The first two entries get their tables before the third fails, so there is something to
  // release.
  EXPECT_ANY_THROW(m->ParseGuideList(R"([{"type":9,"key":true},{"type":9,"key":false},{"type":8}])"));
  // The tables hold their steps ("Item"), so only a release breaks the cycle.
  EXPECT_EQ(live(), 0.0);
  {
    auto kept = m->ParseGuideList(R"([{"type":9,"key":true}])");
    EXPECT_EQ(live(), 1.0);
  }
  EXPECT_EQ(live(), 1.0);  // a list that is only dropped keeps its cycle: guides release theirs
  // One table is still live from the dropped list above. The count stays at 1 after the guide is
  // gone, so the guide released its own step's table; without that release it would be 2.
  auto sum = std::make_shared<Guide::GuideSum>(*m->ParseGuideList(R"([{"type":9,"key":true}])"),
                                               Guide::GuideSum::Type::force, 1);
  sum.reset();
  EXPECT_EQ(live(), 1.0);
}

}  // namespace
}  // namespace guidetest
