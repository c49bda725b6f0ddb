/*
 * Checks the two outputs of the logger, the engine log seen through a capture and the file
 * _LOG.log in a temporary folder, both governed by one debug switch. Tests set the switch, write
 * lines and compare the captured messages or the file's text. The switch and the file logger are
 * static state shared between tests, so the fixture resets both before and after each one.
 */
#include "core/logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is set before the file logger is reset, so that its next file goes to this test's
    // folder.
    engine::Application::setPersistentDataPath(dir.str());
    FileDebug::ResetForTests();
    Logger::SetDebug(false);
  }
  void TearDown() override {
    Logger::SetDebug(false);
    FileDebug::ResetForTests();
  }
  // A missing file reads as empty text, so a test can't tell the two apart.
  std::string fileText() {
    auto p = dir / "_LOG.log";
    return std::filesystem::exists(p) ? testsupport::ReadFile(p) : std::string();
  }
  testsupport::TempDir dir;
};

TEST_F(LoggerTest, SilentWhileSwitchIsOff) {
  testsupport::LogCapture capture;
  Logger::Log("a");
  Logger::LogError("b");
  Logger::LogRed("c");
  EXPECT_TRUE(capture.entries().empty());
  EXPECT_EQ(fileText(), "");
}

TEST_F(LoggerTest, SwitchLineOnlyOnChange) {
  testsupport::LogCapture capture;
  Logger::SetDebug(true);
  Logger::SetDebug(true);
  Logger::SetDebug(false);
  EXPECT_EQ(capture.messages(), (std::vector<std::string>{"<color=yellow>Game Open LOG True</color>",
                                                          "<color=yellow>Game Open LOG False</color>"}));
}

TEST_F(LoggerTest, ColourGoesToEngineLogPlainTextToFile) {
  // The switch is turned on before the capture starts; otherwise its own line would be message 0.
  Logger::SetDebug(true);
  testsupport::LogCapture capture;
  Logger::LogRed("x");
  Logger::LogWarning("w");
  Logger::LogFormat("Time = {0}s", 1.5);
  Logger::LogException("boom");
  EXPECT_EQ(capture.messages()[0], "<color=red>x</color>");
  EXPECT_EQ(capture.messages()[2], "Time = 1.5s");
  // The file starts with a byte order mark and holds the text without colour tags. The formatted
  // line and the exception reach the engine log only.
  EXPECT_EQ(fileText(), "\xEF\xBB\xBF[Debug]x\n[Warning]w\n");
}

TEST_F(LoggerTest, ContextObjectNameIsWritten) {
  struct Obj {
    std::string name() const { return "Main"; }
  };
  Logger::SetDebug(true);
  Logger::LogError("bad", Obj{});
  EXPECT_EQ(fileText(), "\xEF\xBB\xBF[Error]Content: Main Message : bad\n");
}

// The log holds the device id and the user's actions: only the user may read it, also when an
// earlier file was readable by others.
TEST_F(LoggerTest, EarlierLongerFileIsTruncatedAndMadePrivate) {
  // The old text is far longer than the new line, so without truncation its tail would remain
  // after it.
  testsupport::WriteFile(dir / "_LOG.log", std::string(1000, 'z'));
  std::filesystem::permissions(dir / "_LOG.log", std::filesystem::perms(0644));
  Logger::SetDebug(true);
  Logger::Log("short");
  EXPECT_EQ(fileText(), "\xEF\xBB\xBF[Debug]short\n");
  EXPECT_EQ(std::filesystem::status(dir / "_LOG.log").permissions(), std::filesystem::perms(0600));
}

TEST_F(LoggerTest, UnwritableFolderTurnsFileLogOffWithOneLine) {
  engine::Application::setPersistentDataPath((dir / "missing" / "deeper").string());
  Logger::SetDebug(true);
  testsupport::LogCapture capture;
  Logger::Log("a");
  Logger::Log("b");
  EXPECT_EQ(capture.count("File log off"), 1u);
  EXPECT_TRUE(capture.contains("a"));
  EXPECT_TRUE(capture.contains("b"));
}

TEST_F(LoggerTest, LinesNeverInterleaveAcrossThreads) {
  Logger::SetDebug(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) Logger::Log(std::string(50, static_cast<char>('a' + t)));
    });
  for (auto& t : threads) t.join();
  FileDebug::ResetForTests();
  auto text = fileText().substr(3);
  std::size_t lines = 0, pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    ASSERT_NE(end, std::string::npos);
    auto line = text.substr(pos, end - pos);
    // The tag "[Debug]" takes 7 characters and the message 50, which makes 57. Fifty equal letters
    // show that no other thread wrote inside the line, and 8 threads with 200 lines each give the
    // 1600 below.
    ASSERT_EQ(line.size(), 57u) << line;
    EXPECT_EQ(line.substr(7), std::string(50, line[7]));
    ++lines;
    pos = end + 1;
  }
  EXPECT_EQ(lines, 1600u);
}

}  // namespace
