#pragma once
// The demo host's one way to the terminal: plain lines (the UI's notices on the output, log lines on
// the error stream) and one status line that changes in place. On a terminal the status line is
// redrawn over itself and stays below the other lines; when the output is not a terminal every
// change of it is a plain line. Lines may come from any thread.
#include <cstdio>
#include <mutex>
#include <string>

namespace demo {

class TerminalPrinter {
 public:
  // `terminal`: `out` is a terminal. Lines go to `out` unless another stream is given.
  explicit TerminalPrinter(bool terminal, std::FILE* out = stdout) : terminal_(terminal), out_(out) {}
  // Whether standard output is a terminal.
  static bool StdoutIsTerminal();

  void Line(const std::string& text, std::FILE* stream = nullptr);
  void Status(const std::string& text);
  // Ends a status line that is showing, so that what comes after starts on a line of its own.
  void Finish();

 private:
  void ClearStatus();  // with mutex_ held
  void DrawStatus();   // with mutex_ held

  std::mutex mutex_;
  bool terminal_;
  std::FILE* out_;
  std::string status_;
  bool statusShown_ = false;
};

}  // namespace demo
