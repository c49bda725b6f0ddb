// The demo host's terminal: one status line redrawn in place under the other lines on a terminal,
// a plain line per change otherwise.
#include "demo/terminal_printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

struct Streams {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ~Streams() {
    std::fclose(out);
    std::fclose(err);
  }
};

TEST(TerminalPrinterTest, WithoutATerminalEachStatusChangeIsAPlainLine) {
  Streams s;
  demo::TerminalPrinter printer(false, s.out);
  printer.Status("[loading] 0%");
  printer.Line("[box] title");
  printer.Status("[loading] 5%");
  printer.Line("[info] a log line", s.err);
  printer.Finish();
  EXPECT_EQ(Contents(s.out), "[loading] 0%\n[box] title\n[loading] 5%\n");
  EXPECT_EQ(Contents(s.err), "[info] a log line\n");
}

TEST(TerminalPrinterTest, OnATerminalTheStatusLineIsRedrawnInPlaceBelowTheOtherLines) {
  Streams s;
  demo::TerminalPrinter printer(true, s.out);
  printer.Line("before");
  printer.Status("[loading] 0%");
  printer.Status("[loading] 5%");
  printer.Line("[box] title");
  printer.Line("[info] a log line", s.err);
  printer.Finish();
  printer.Line("after");
  const std::string clear = "\r\033[K";
  EXPECT_EQ(Contents(s.out),
            "before\n"                                         // a plain line
            "\r[loading] 0%\033[K\r[loading] 5%\033[K"         // the status, over itself
                + clear + "[box] title\n\r[loading] 5%\033[K"  // a line above it
                + clear + "\r[loading] 5%\033[K"               // a log line elsewhere
                + "\n"                                         // the status line ends
                + "after\n");
  EXPECT_EQ(Contents(s.err), "[info] a log line\n");
}

}  // namespace
