// The sound-pack download panel on a scripted UI object: the short byte counts, the after-frame
// states (only a frame's last report counts), the pause button and the widget's click, and whole
// downloads from a loopback content server started by the panel and by the scripts themselves.
#include "assets/zombie_res_download.h"

#include <gtest/gtest.h>

#include "assets/download_handler.h"
#include "assets/res_manager_fixture.h"
#include "boot/export_table.h"
#include "contentserver/content_server.h"
#include "core/lua_utility.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_button.h"
#include "support/lua_fixture.h"
#include "support/wait.h"

namespace {

namespace fs = std::filesystem;
using engine::lua::LuaValue;

// Counts below 1000 stand as they are, without a suffix; from 1000 they are shown in thousands and
// from 1000000 in millions. The quotient is cut, not rounded: 1550 gives 1.55 and reads 1.5K, and
// 999999 gives 999.999 and reads 999.9K, where rounding would show 1000.0K.
TEST(NumberToMTest, ByteCountsAreCutToOneDecimal) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},           {999, "999"},      {12.5, "12.5"},    {1000, "1.0K"},      {1550, "1.5K"},
      {999999, "999.9K"}, {1000000, "1.0M"}, {1999999, "1.9M"}, {25000000, "25.0M"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(ZombieResDownLoad::NumberToM(n), text) << n;
}

// The list is a global so that Heard() can read it from outside the module, and its words keep the
// order in which the panel called the script.
constexpr const char* kPanelModule = R"(
local Panel = {}
heard = {}
function Panel.OnFinish(self) heard[#heard + 1] = 'finish' end
function Panel.OnInterrupt(self) heard[#heard + 1] = 'interrupt' end
function Panel.OpenDownloadWidget(self) heard[#heard + 1] = 'open' end
return Panel
)";

class ZombieResDownLoadTest : public ResManagerTest {
 protected:
  // The order counts here: the classes are installed and the bundle source is set before
  // StartInit, and the Panel module is put into the source before lua_main is loaded from it.
  // ClearInstance keeps a state left by an earlier test out of this one.
  void SetUp() override {
    ResManagerTest::SetUp();
    engine::MainThread::BindToCurrentThread();
    engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    BindCustom::Install();
    LuaManager::SetBundleSource(&scripts);
    LuaManager::ClearInstance();
    LuaManager& m = LuaManager::Instance();
    m.StartInit();
    scripts.Add("lua_main", {{"Panel", kPanelModule}});
    m.LoadLuaBundle("lua_main");
    m.Initiate();
    state = m.GetMainState();
    ASSERT_NE(state, nullptr);
    res = MakeResManager();
    fs::create_directories(serverRoot.path() / "pack");
    ASSERT_TRUE(server.Start());
    // Read after Start has succeeded, and pointed at the folder that Serve fills.
    BaseDefine::DorAzuzaUrl = server.baseUrl() + "pack/";
  }
  void TearDown() override { server.Stop(); }

  // A panel on its own scripted object; the full layout has a pause icon under a button object.
  ZombieResDownLoad* MakePanel(bool withPauseButton) {
    engine::GameObject* object = engine::GameObject::Create("DownloadPanel");
    Lua::AttachLua("Panel", object);
    auto* panel = object->AddComponent<ZombieResDownLoad>();
    // A further call points this at the new panel's object, so widget checks after a second
    // MakePanel concern the second panel.
    widget = engine::GameObject::Create("Widget");
    panel->downloadWidget = widget;
    panel->downloadSprite = engine::GameObject::Create("Bar")->AddComponent<engine::UISprite>();
    panel->downloadTips = engine::GameObject::Create("Tips")->AddComponent<engine::UILabel>();
    if (withPauseButton) {
      pauseButton = engine::GameObject::Create("PauseButton");
      engine::GameObject* icon = engine::GameObject::Create("Icon");
      // The panel is handed the icon alone; the click listener is expected on the icon's parent,
      // so the parent link must be in place before the panel's first frame.
      icon->transform()->SetParent(pauseButton->transform());
      panel->pauseBtnSprite = icon->AddComponent<engine::UISprite>();
      panel->pauseBtnSprite->spriteName = ZombieResDownLoad::kRunningSprite;
    }
    return panel;
  }
  std::string Heard() {
    auto r = state->DoString("return table.concat(heard, ',')", "heard");
    // A script error and an empty list both come back as an empty text.
    return r && !r->empty() && (*r)[0].As<std::string>() ? *(*r)[0].As<std::string>() : "";
  }
  // The index is written as given, one "name=size=..." line per file, so the caller must keep its
  // sizes equal to those in the list. The content is a run of 'v', which lets a test compare a
  // downloaded file by length and letter.
  void Serve(const std::string& index, const std::vector<std::pair<std::string, std::size_t>>& files) {
    for (const auto& [name, size] : files)
      testsupport::WriteFile(serverRoot.path() / "pack" / name, std::string(size, 'v'));
    testsupport::WriteFile(serverRoot.path() / "pack" / "config.txt", index);
  }
  bool RunUntil(const std::function<bool()>& done) {
    // Gives up after 600 frames or when the patience runs out. The busy test needs a task that is
    // downloading and not paused; the null check covers the time before a download has been
    // started.
    return testsupport::StepUntil(frames, done,
                                  {.maxFrames = 600, .patience = std::chrono::seconds(5), .busy = [this] {
                                     DownloadHandler* m = res->GetDownloadTask();
                                     return m && m->IsDownloading() && !DownloadHandler::isPause.load();
                                   }});
  }

  testsupport::FakeScriptBundles scripts;
  engine::lua::LuaState* state = nullptr;
  ResManager* res = nullptr;
  // Must stay declared above the server, which is built from this folder's path and has to be
  // destroyed before the folder goes.
  testsupport::TempDir serverRoot;
  contentserver::ContentServer server{serverRoot.path()};
  engine::GameObject* widget = nullptr;
  engine::GameObject* pauseButton = nullptr;
};

TEST_F(ZombieResDownLoadTest, AfterEachFrameTheLastReportBecomesTheDisplayOrAScriptCall) {
  ZombieResDownLoad* panel = MakePanel(false);
  frames.Step();
  panel->OnLoading(1550, 999999);
  frames.Step();
  EXPECT_EQ(panel->downloadTips->text, "1.5K / 999.9K");
  EXPECT_FLOAT_EQ(panel->downloadSprite->fillAmount, 1550.0f / 999999.0f);
  EXPECT_EQ(panel->downloadState, NetTaskState::OnLoading);  // it stays, and shows again

  // A finish followed by progress in one frame: progress wins and the script hears nothing.
  panel->OnFinish();
  panel->OnLoading(2000, 4000);
  frames.Step();
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(panel->downloadTips->text, "2.0K / 4.0K");

  // Alone in its frame, the interrupt is the last report and reaches the script. In the next frame
  // OnFinish follows the progress and wins, so 3000 is never displayed and the label keeps "2.0K /
  // 4.0K".
  panel->OnInterrupt();
  frames.Step();
  panel->OnLoading(3000, 4000);
  panel->OnFinish();
  // The second frame shows that the end is told once: the state has fallen back to Unknow, so
  // "finish" is not added again.
  frames.Step(2);
  EXPECT_EQ(Heard(), "interrupt,finish");
  EXPECT_EQ(panel->downloadState, NetTaskState::Unknow);
  EXPECT_EQ(panel->downloadTips->text, "2.0K / 4.0K");
}

TEST_F(ZombieResDownLoadTest, ThePauseButtonTogglesTheIconAndTheMirrorAndTheWidgetOnlyOpensThePanel) {
  ZombieResDownLoad* full = MakePanel(true);
  // The panel sets up its click listeners by itself; this frame gives it the chance before they
  // are looked up.
  frames.Step();
  // With a pause button the widget takes no clicks of its own.
  EXPECT_EQ(widget->GetComponent<engine::UIEventListener>(), nullptr);
  engine::UIEventListener* button = pauseButton->GetComponent<engine::UIEventListener>();
  ASSERT_NE(button, nullptr);
  // The icon begins with the running sprite, so the first click pauses and the second resumes. The
  // flag is static, and the pair of clicks also leaves it false for what runs next.
  button->OnClick();
  EXPECT_EQ(full->pauseBtnSprite->spriteName, ZombieResDownLoad::kPausedSprite);
  EXPECT_TRUE(DownloadHandler::isPause.load());
  button->OnClick();
  EXPECT_EQ(full->pauseBtnSprite->spriteName, ZombieResDownLoad::kRunningSprite);
  EXPECT_FALSE(DownloadHandler::isPause.load());
  EXPECT_EQ(Heard(), "");

  MakePanel(false);
  frames.Step();
  engine::UIEventListener* click = widget->GetComponent<engine::UIEventListener>();
  ASSERT_NE(click, nullptr);
  click->OnClick();
  EXPECT_EQ(Heard(), "open");
}

TEST_F(ZombieResDownLoadTest, ThePanelStartsTheDownloadShowsItsProgressAndHidesTheWidgetOnceDone) {
  // The sizes add up to 6200, the "6.2K / 6.2K" that the label must show at the end.
  Serve("a.ogg=5000=A\nb.ogg=1200=B\n", {{"a.ogg", 5000}, {"b.ogg", 1200}});
  ZombieResDownLoad* panel = MakePanel(true);
  frames.Step();
  EXPECT_EQ(res->GetDownloadTask(), nullptr);
  // Nothing known yet: the widget is hidden until a mirror says otherwise.
  panel->UpdateAudioChange();
  EXPECT_FALSE(widget->activeSelf());

  // Opening the panel created no task; this call does, and the task is already downloading when it
  // returns.
  panel->CheckDownloadState();
  DownloadHandler* mirror = res->GetDownloadTask();
  ASSERT_NE(mirror, nullptr);
  EXPECT_TRUE(mirror->IsDownloading());
  EXPECT_EQ(mirror->localPath, (BundleFolder() / "DorAzuza").string() + "/");
  // A second panel opened meanwhile takes the running download over.
  ZombieResDownLoad* second = MakePanel(false);
  frames.Step();
  // Set before the second panel looks, to show that CheckDownloadState copies the mirror's pause
  // flag into the panel's own. It is cleared again below, or the transfer would stay paused and
  // RunUntil could not reach the end.
  DownloadHandler::isPause = true;
  second->CheckDownloadState();
  EXPECT_TRUE(ZombieResDownLoad::isPause);
  EXPECT_EQ(second->downloadState, NetTaskState::OnLoading);
  DownloadHandler::isPause = false;
  second->UpdateAudioChange();
  EXPECT_TRUE(widget->activeSelf());

  ASSERT_TRUE(RunUntil([&] { return Heard() == "finish"; }));
  EXPECT_EQ(second->downloadTips->text, "6.2K / 6.2K");
  EXPECT_FLOAT_EQ(second->downloadSprite->fillAmount, 1.0f);
  EXPECT_EQ(testsupport::ReadFile(BundleFolder() / "DorAzuza" / "a.ogg"), std::string(5000, 'v'));
  // Both panels' scripts write to the same list, so a late call from the first would turn it into
  // "finish,finish".
  frames.Step(2);
  EXPECT_EQ(Heard(), "finish");  // the first panel's handlers were replaced: it heard no end
  second->UpdateAudioChange();
  EXPECT_FALSE(widget->activeSelf());
}

TEST_F(ZombieResDownLoadTest, ScriptsCheckStartAndFollowTheDownloadThroughTheFrontDoor) {
  Serve("a.ogg=3000=A\n", {{"a.ogg", 3000}});
  // The size is asked for right after StartDownload, with no frame in between, so the index must
  // have been read by the time the call returns. The third callback may be nil. IsCheckDownLoadRes
  // answers true while there is something left to fetch and false after the end.
  auto r = state->DoString(R"(
    local res = ResManager.Instance
    before = res:GetDownloadTask()
    progress = {}
    done = 0
    local unfinished = res:IsCheckDownLoadRes()
    res:StartDownload(function(current, total) progress[#progress + 1] = current .. '/' .. total end,
                      function() done = done + 1 end, nil)
    return unfinished, before == nil, res:GetDownloadTask():IsDownloading(), res:GetDownloadTask():GetTotalSize())",
                           "start");
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->size(), 4u);
  EXPECT_EQ((*r)[0], LuaValue(true));
  EXPECT_EQ((*r)[1], LuaValue(true));
  EXPECT_EQ((*r)[2], LuaValue(true));
  EXPECT_EQ((*r)[3], LuaValue(3000.0));
  ASSERT_TRUE(RunUntil([&] { return state->GetGlobal("done") == LuaValue(1.0); }));
  auto after = state->DoString(R"(
    local task = ResManager.Instance:GetDownloadTask()
    return progress[#progress], task:IsFinished(), ResManager.Instance:IsCheckDownLoadRes())",
                               "after");
  ASSERT_TRUE(after.has_value());
  ASSERT_EQ(after->size(), 3u);
  // The last progress report carries the full count on both sides.
  EXPECT_EQ((*after)[0], LuaValue(std::string("3000/3000")));
  EXPECT_EQ((*after)[1], LuaValue(true));
  EXPECT_EQ((*after)[2], LuaValue(false));
  // The mirror a script keeps reads as nil once its front door is gone.
  state->DoString("kept = ResManager.Instance:GetDownloadTask()", "keep");
  // Destroyed at once, not at the end of a frame, so the next script already meets the dead
  // object.
  engine::Object::DestroyImmediate(res->gameObject());
  // Either answer will do: the kept value equals nil, or a call on it raises an error, which pcall
  // turns into false.
  auto gone =
      state->DoString("return kept == nil or not pcall(function() return kept:IsFinished() end)", "gone");
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ((*gone)[0], LuaValue(true));
}

}  // namespace
