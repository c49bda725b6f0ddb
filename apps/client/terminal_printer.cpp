/*
 * Shares the output between ordinary lines and one status line. On a terminal, Line erases the
 * status, writes its text and draws the status again; elsewhere each status is printed as a plain
 * line. ClearStatus and DrawStatus take no lock themselves: their callers already hold mutex_.
 */
#include "terminal_printer.h"

#include <unistd.h>

namespace host {

bool TerminalPrinter::StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void TerminalPrinter::ClearStatus() {
  if (!statusShown_) return;
  std::fputs("\r\033[K", stdout);
  std::fflush(stdout);
  statusShown_ = false;
}

void TerminalPrinter::DrawStatus() {
  if (status_.empty()) return;
  // The return goes back to the first column and the escape clears to the end of the line, so "9
  // left" drawn over "10 left" leaves no stray letter.
  std::fputs(("\r" + status_ + "\033[K").c_str(), stdout);
  std::fflush(stdout);
  statusShown_ = true;
}

void TerminalPrinter::Line(const std::string& text, std::FILE* stream) {
  std::lock_guard lock(mutex_);
  if (terminal_) ClearStatus();
  std::fputs((text + "\n").c_str(), stream);
  std::fflush(stream);
  if (terminal_) DrawStatus();
}

void TerminalPrinter::Status(const std::string& text) {
  std::lock_guard lock(mutex_);
  status_ = text;
  if (terminal_) {
    DrawStatus();
  } else {
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
}

// Moves off a status still on show so that later output starts on a fresh line, and empties
// status_ so that a later Line does not draw it again.
void TerminalPrinter::Finish() {
  std::lock_guard lock(mutex_);
  if (terminal_ && statusShown_) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  statusShown_ = false;
  status_.clear();
}

}  // namespace host
