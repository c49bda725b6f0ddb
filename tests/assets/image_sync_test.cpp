// Avatar pictures against a real content server on loopback: downloads by icon name, multipart
// uploads whose fields the server checks, the job list's order and duplicates, and the chooser's
// answer reaching the script module.
#include <gtest/gtest.h>

#include "assets/image_sync_task.h"
#include "contentserver/content_server.h"
#include "core/base_define.h"
#include "core/lua_behaviour.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/lua_fixture.h"
#include "support/wait.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// Gives each test a script state with recording handlers, a running content server with two
// pictures, and a main object that carries the downloader.
class ImageSyncTest : public testsupport::LuaManagerFixture {
 protected:
  // Order matters: the base class brings up the script state used below, and the server must have
  // started before its base URL is put into the two settings.
  void SetUp() override {
    LuaManagerFixture::SetUp();
    Ready({});
    fs::create_directories(serverRoot.path() / "avatars");
    testsupport::WriteFile(serverRoot.path() / "avatars/icon_7", "picture seven");
    testsupport::WriteFile(serverRoot.path() / "avatars/icon_8", "picture eight");
    ASSERT_TRUE(server.Start());
    BaseDefine::DownloadHeaderImageURL = server.baseUrl() + "avatars/";
    BaseDefine::UploadHeaderImageURL = server.baseUrl() + "avatars/upload";
    // The handlers are global functions because the scripts are called back by these names. Each
    // appends to "heard", so the list also records the order of the calls.
    ASSERT_TRUE(LuaManager::Instance().GetMainState()->DoString(R"(
      heard = {}
      function ImageDownloaded(icon) heard[#heard + 1] = 'down:' .. icon end
      function ImageUpdated(uid) heard[#heard + 1] = 'up:' .. string.format('%d', uid) end
    )",
                                                                "handlers"));
    // Requests find the downloader through this object's name; one test renames it and sees its
    // request dropped.
    main = engine::GameObject::Create("Main");
    downloader = main->AddComponent<ImageDownloader>();
  }
  void TearDown() override {
    server.Stop();
    LuaManagerFixture::TearDown();
  }
  // Joins the list inside the script state and reads back one string, "" when nothing was heard.
  std::string Heard() {
    LuaManager::Instance().GetMainState()->DoString("joined = table.concat(heard, ',')", "join");
    auto v = LuaManager::Instance().GetMainState()->GetGlobal("joined");
    return v.As<std::string>() ? *v.As<std::string>() : "";
  }
  bool RunUntil(const std::function<bool()>& done) {
    return testsupport::StepUntil(frames, done, testsupport::WhileHttpInFlight(0.1, 400));
  }

  testsupport::FrameDriver frames;
  testsupport::TempDir serverRoot;
  // Declared after the folder it serves, so it is built later and destroyed earlier than that
  // folder.
  contentserver::ContentServer server{serverRoot.path()};
  // Plain pointers: the fixture does not delete these objects.
  engine::GameObject* main = nullptr;
  ImageDownloader* downloader = nullptr;
};

TEST_F(ImageSyncTest, DownloadsAndUploadsReachTheServerAndTheScripts) {
  // The length is passed because the text contains a zero byte, which would otherwise end it after
  // six bytes. Two marker bytes, "jpeg", the zero and "bytes" make 12, the number the log line
  // names below.
  testsupport::WriteFile(dir / "mine.jpg", std::string("\xFF\xD8jpeg\0bytes", 12));
  ImageSyncTask::DownloadImage(7, "icon_7", (dir / "seven.jpg").string());
  ImageSyncTask::UploadImage(42, (dir / "mine.jpg").string());
  // The download was asked for first, yet the upload is heard first, since uploads go to the front
  // of the job list.
  ASSERT_TRUE(RunUntil([&] { return Heard() == "up:42,down:icon_7"; })) << Heard();  // the upload went first

  EXPECT_EQ(ReadFile(dir / "seven.jpg"), "picture seven");
  auto uploads = server.uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].status, 200);
  EXPECT_EQ(uploads[0].uid, "42");
  EXPECT_EQ(uploads[0].localPath, (dir / "mine.jpg").string());
  EXPECT_EQ(uploads[0].fileName, "mine.jpg");
  // Compared at full length, so an upload cut at the zero byte would fail here.
  EXPECT_EQ(uploads[0].bytes, std::string("\xFF\xD8jpeg\0bytes", 12));
  EXPECT_EQ(ReadFile(serverRoot.path() / "avatars/42"), uploads[0].bytes);  // now downloadable by that name
  EXPECT_TRUE(capture.contains("byte data length 12"));
}

TEST_F(ImageSyncTest, FailuresAreLoggedWithoutACallAndUnsafeIconNamesNeverLeaveTheFolder) {
  ImageSyncTask::DownloadImage(1, "missing_icon", (dir / "a.jpg").string());
  // The name is refused before any request is made, which is why the server's count for it is zero
  // further down.
  ImageSyncTask::DownloadImage(2, "../secret", (dir / "b.jpg").string());
  ImageSyncTask::UploadImage(3, (dir / "not_there.jpg").string());  // ends silently
  // Waits for an empty list and a logged error, so at least one failure has been handled before
  // the checks.
  ASSERT_TRUE(RunUntil([&] { return downloader->syncJobs().empty() && capture.contains("download error"); }));
  // A handler that must not be called can only be shown by giving it time to be called.
  frames.StepSeconds(3);
  EXPECT_EQ(Heard(), "");
  EXPECT_FALSE(fs::exists(dir / "a.jpg"));
  EXPECT_EQ(server.requestCount("secret"), 0u);
  EXPECT_TRUE(capture.contains("download error the icon name is not a plain file name: ../secret"));
  EXPECT_TRUE(server.uploads().empty());
}

// No frame is stepped in this test, so no job is taken from the list and its contents can be
// compared. A job is known by uid and direction together: the second download for 5 is ignored,
// while the upload for 5 is kept and moves ahead of the waiting download.
TEST_F(ImageSyncTest, TheJobListKeepsOnePerUidAndDirectionAndPutsUploadsFirst) {
  downloader->SyncImageWithServer(SyncJob{5, true, "icon_7", "p1"});
  downloader->SyncImageWithServer(SyncJob{5, true, "icon_8", "p2"});  // same uid waiting: ignored
  downloader->SyncImageWithServer(SyncJob{5, false, "", "p3"});       // other direction: kept, in front
  downloader->SyncImageWithServer(SyncJob{6, true, "icon_8", "p4"});
  // An unset job adds nothing.
  downloader->SyncImageWithServer(std::nullopt);
  std::vector<std::string> order;
  for (const SyncJob& job : downloader->syncJobs()) order.push_back(job.ToString());
  // The text is direction, uid, icon name and path. An upload has no icon name, hence the two
  // colons in a row.
  EXPECT_EQ(order,
            (std::vector<std::string>{"Upload:5::p3", "Download:5:icon_7:p1", "Download:6:icon_8:p4"}));

  ImageSyncTask::DownloadImage(9, "", "p");  // empty texts queue nothing
  ImageSyncTask::DownloadImage(9, "icon_7", "");
  ImageSyncTask::UploadImage(9, "");
  EXPECT_EQ(downloader->syncJobs().size(), 3u);
  main->set_name("NotMain");  // without the main object a request is dropped
  ImageSyncTask::DownloadImage(10, "icon_7", "p");
  EXPECT_EQ(downloader->syncJobs().size(), 3u);
}

TEST_F(ImageSyncTest, TheChoosersAnswerReachesTheModuleOfItsObject) {
  auto* chooser = engine::GameObject::Create("chooser");
  auto* proxy = chooser->AddComponent<ImageSelectProxy>();
  // The module sets "chosen" without "local", which makes it a global that the test can read from
  // outside.
  bundles.Add("lua_chooser", {{"assets/lua2/Chooser.txt", R"(
    local M = {}
    function M.OnReceiveImagePath(self, path) chosen = path end
    return M
  )"}});
  LuaManager::Instance().LoadLuaBundle("lua_chooser");
  // The script component sits on the same object as the proxy, which is how the proxy's answer
  // finds its module.
  chooser->AddComponent<LuaBehaviour>()->SetLua("Chooser");
  chooser->SendMessage("OnReceiveImagePath", engine::Value(""));  // cancelled: nothing
  // An unset script global reads as monostate, so this tells "never called" from "called with an
  // empty path".
  EXPECT_TRUE(LuaManager::Instance().GetMainState()->GetGlobal("chosen").Is<std::monostate>());
  proxy->OnReceiveImagePath("/pictures/me.jpg");
  auto chosen = LuaManager::Instance().GetMainState()->GetGlobal("chosen");
  ASSERT_TRUE(chosen.As<std::string>());
  EXPECT_EQ(*chosen.As<std::string>(), "/pictures/me.jpg");
}

}  // namespace
