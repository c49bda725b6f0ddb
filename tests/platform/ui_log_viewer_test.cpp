// The on-device log viewer: what it shows is printed on the main thread, from the frame after a
// line was logged on any thread, until it is destroyed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/scene/object_graph.h"
#include "platform/ui/headless_print.h"
#include "platform/ui/log_viewer.h"
#include "support/frame_driver.h"

namespace {

TEST(LogViewerTest, TheBuiltInTemplateShowsLinesFromAnyThreadUntilDestroyed) {
  testsupport::FrameDriver frames;
  std::vector<std::string> printed;
  // The sink is global and refers to the local vector, so the test takes it out again before that
  // vector goes away.
  engine::ui::SetPrintSink([&](const std::string& line) { printed.push_back(line); });
  std::ifstream file(std::string(TORVIK_SOURCE_DIR) + "/content/builtin/DeviceReporter.prefab");
  std::stringstream text;
  text << file.rdbuf();
  auto graph = engine::ObjectGraph::Parse(text.str());
  ASSERT_NE(graph, nullptr);
  engine::GameObject* viewer = engine::Instantiate(*graph);
  ASSERT_NE(viewer, nullptr);
  ASSERT_NE(viewer->GetComponent<engine::LogViewer>(), nullptr);
  // The opening line comes out while the template is being instantiated, before the test has
  // stepped a frame.
  EXPECT_EQ(printed, std::vector<std::string>{"[log] viewer open"});

  // Joining before the next call fixes the order: the worker's line is logged first, so it must
  // also be printed first.
  std::thread([] { engine::Debug::LogWarning("from a worker"); }).join();
  engine::Debug::Log("from the main thread");
  // Logging alone prints nothing; both lines wait for the next frame, so the count stays at one.
  EXPECT_EQ(printed.size(), 1u);
  frames.Step(1);
  EXPECT_EQ(printed, (std::vector<std::string>{"[log] viewer open", "[log] warning from a worker",
                                               "[log] info from the main thread"}));
  engine::Object::DestroyImmediate(viewer);
  engine::Debug::Log("after");
  frames.Step(1);
  EXPECT_EQ(printed.size(), 3u);
  engine::ui::SetPrintSink(nullptr);
}

}  // namespace
