#pragma once
// The whole start-up road in this process: the sample content of content/ built by the content
// builder into a temporary folder, the demo's local sign-on, content and game servers, a fresh
// persistent folder, the boot scene opened as build index 0, and frames stepped by hand. Every log
// line, UI notice and status line goes into one timeline, in the order it happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "demo/demo_servers.h"
#include "support/frame_driver.h"
#include "support/temp_dir.h"

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the boot scene, as the host does at start.
  void Boot();
  // Steps frames until `done` holds or `maxFrames` have run; between frames it waits (bounded, in
  // real time) only while the road waits on a peer or a worker and nothing has arrived yet.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 6000);
  bool StepUntilLine(const std::string& text, int maxFrames = 6000) {
    return StepUntil([&] { return Has(text); }, maxFrames);
  }

  // The timeline: log lines ("[error] ..."-free message texts), UI notices and "[status] ..." lines.
  std::vector<std::string> Timeline() const;
  // The timeline as numbered lines, for failure messages.
  std::string Joined() const;
  bool Has(const std::string& text) const;
  // The position of the first line containing `text` at or after `from`; -1 when there is none.
  long Find(const std::string& text, long from = 0) const;
  std::size_t Count(const std::string& text) const;

  std::filesystem::path Persistent() const { return dir.path() / "persistent"; }
  std::filesystem::path BundleFolder() const { return Persistent() / "lz4_spinenew"; }
  std::filesystem::path Content() const { return dir.path() / "content"; }

  // Every process-wide part the road touches, back to its state at process start.
  static void ResetProcess();

  testsupport::TempDir dir;
  testsupport::FrameDriver frames;
  demo::DemoServers servers;

 private:
  void Append(std::string line);
  mutable std::mutex mutex_;
  std::vector<std::string> timeline_;
  std::uint64_t logHandler_ = 0;
};
