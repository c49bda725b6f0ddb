/*
 * Keeps one status line below ordinary output by erasing it, writing the line and drawing it
 * again, all under one lock so that threads cannot interleave.
 */
#include "demo/terminal_printer.h"

#include <unistd.h>

namespace demo {

bool TerminalPrinter::StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void TerminalPrinter::ClearStatus() {
  if (!statusShown_) return;
  // Returns to column 0 and erases to the end of the row.
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
  statusShown_ = false;
}

void TerminalPrinter::DrawStatus() {
  if (status_.empty()) return;
  // The erase comes after the text, so a shorter status leaves no tail of a longer one.
  std::fputs(("\r" + status_ + "\033[K").c_str(), out_);
  std::fflush(out_);
  statusShown_ = true;
}

void TerminalPrinter::Line(const std::string& text, std::FILE* stream) {
  if (stream == nullptr) stream = out_;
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
    std::fputs((text + "\n").c_str(), out_);
    std::fflush(out_);
  }
}

void TerminalPrinter::Finish() {
  std::lock_guard lock(mutex_);
  if (terminal_ && statusShown_) {
    std::fputs("\n", out_);
    std::fflush(out_);
  }
  statusShown_ = false;
  status_.clear();
}

}  // namespace demo
