// The headless host as `make demo` runs it, as a program of its own on the sample content built into
// a temporary folder: its exit code says whether the road completed, its output is plain lines when
// it is not a terminal, and a failure box or the failure panel ends it with its text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "content/content_builder.h"
#include "demo/game_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The summary's closing line when every part of the game run ran.
std::string AllPartsRan() {
  const std::string n = std::to_string(std::size(demo::kGameRunParts));
  return "[summary] " + n + " of " + n + " parts ran, ";
}

struct HostRun {
  int code = -1;
  std::string output;
};

class HostDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Client())) GTEST_SKIP() << "the host is not built: " << Client();
    content::BuildContent(fs::path(TORVIK_SOURCE_DIR) / "content", dir.path() / "content");
  }
  static fs::path Client() { return fs::path(TORVIK_BINARY_DIR) / "apps/client/torvik-client"; }
  // The host with the demo's servers on the built content; standard output and error together.
  HostRun Demo() {
    const std::string command = Client().string() + " --demo --seconds 120 --content " +
                                (dir.path() / "content").string() + " --data " +
                                (dir.path() / "persistent").string() + " 2>&1";
    HostRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  testsupport::TempDir dir;
};

TEST_F(HostDemoTest, TheRoadCompletesTwiceWithCodeZeroAndPlainStatusLines) {
  HostRun first = Demo();
  EXPECT_EQ(first.code, 0) << first.output;
  EXPECT_NE(first.output.find("\n[loading] [....................] 0% Đang kiểm tra bản cập nhật\n"),
            std::string::npos)
      << first.output;
  EXPECT_EQ(first.output.find('\r'), std::string::npos);  // no redrawing into a pipe
  EXPECT_NE(first.output.find("[player] presses the start button"), std::string::npos);
  // The demo device: a launch deep link, remote settings read by "Game", a delivered purchase.
  for (const char* line :
       {"[Game] deep links: 1, latest torvik://demo/open?gift=1",
        "[Game] remote config: will_pay=true, greeting=hello from the remote settings",
        "[Payment] prices demo_gems;0.99", "[Payment] purchase demo-order-1 delivered (demo_gems)"})
    EXPECT_NE(first.output.find(line), std::string::npos) << line << "\n" << first.output;
  EXPECT_EQ(first.output.find("demo-token"), std::string::npos);  // the purchase token is never printed
  // The sound pack, mirrored behind the download panel before the scripts quit.
  const auto mirrored = first.output.find("[SoundPack] mirrored 16.5K / 16.5K");
  EXPECT_NE(mirrored, std::string::npos) << first.output;
  EXPECT_NE(first.output.find("[SoundPack] downloading "), std::string::npos);
  EXPECT_LT(mirrored, first.output.find("Quit Game"));
  EXPECT_NE(first.output.find("Host: the road is complete"), std::string::npos);
  // The scripts' game run follows the road in the same process and ends with its summary.
  EXPECT_NE(first.output.find(AllPartsRan()), std::string::npos) << first.output;
  EXPECT_LT(first.output.find("Quit Game"), first.output.find("[Run] part worldmap begins"));
  // The built-in scenes run after the game run, which had the sample map read and its cache written.
  EXPECT_NE(first.output.find("[scene] WorldMapDemo\nWorldMapDemo: map 24 x 16 cells from cache"),
            std::string::npos)
      << first.output;
  // The terrain manager's passes while the window pans, and its pools draining off the map.
  for (const char* line :
       {"WorldMapDemo: pan 0, columns 0-7: tiles 18: kept 0, new 18 (18 made, 0 from the pool)",
        "WorldMapDemo: pan 50, columns 14-21: tiles 33: kept 30, new 3 (0 made, 3 from the pool)",
        "WorldMapDemo: ToBigMap(false) trimming pass 3: tiles 0, full-grid quads 0, water 0"})
    EXPECT_NE(first.output.find(line), std::string::npos) << line << "\n" << first.output;

  HostRun second = Demo();
  EXPECT_EQ(second.code, 0) << second.output;
  EXPECT_NE(second.output.find("ResourceNoNeedDownload"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("[Game] sound pack current"), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("[SoundPack] downloading"), std::string::npos);
  EXPECT_NE(second.output.find("WorldMapDemo: map 24 x 16 cells from cache"), std::string::npos)
      << second.output;
  EXPECT_NE(second.output.find("Host: the road is complete"), std::string::npos);
  EXPECT_NE(second.output.find(AllPartsRan()), std::string::npos) << second.output;
}

TEST_F(HostDemoTest, HelpListsEveryBuiltInSceneAndEndsWithCodeZero) {
  std::FILE* pipe = popen((Client().string() + " --help 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  for (const char* scene : {"GuideDemo", "SpriteDemo", "PresentationDemo", "CrowdDemo", "--demo"})
    EXPECT_NE(output.find(scene), std::string::npos) << scene << "\n" << output;
}

TEST_F(HostDemoTest, TheFailurePanelEndsTheRunWithItsNameAndCodeOne) {
  // Without the package the boot cannot read its catalogue: the failure panel comes up.
  fs::remove(dir.path() / "content" / content::kPackageFileName);
  HostRun run = Demo();
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_NE(run.output.find("Host: the road failed: GameFail_MessageBox"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Host: the road is complete"), std::string::npos);
}

}  // namespace
