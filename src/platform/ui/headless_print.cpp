/*
 * Passes UI text to two independent sinks, one for lines and one for status; both start empty, and
 * text sent to an empty sink is dropped.
 */
#include "platform/ui/headless_print.h"

namespace engine::ui {
namespace {
PrintSink& Sink() {
  // Built on first use, so a call from another file's static initializer finds it constructed.
  static PrintSink sink;
  return sink;
}
struct Status {
  PrintSink sink;
  std::string last;
};
Status& StatusLine() {
  static Status status;
  return status;
}
}  // namespace

void SetPrintSink(PrintSink sink) { Sink() = std::move(sink); }

void Print(const std::string& line) {
  if (const PrintSink& sink = Sink()) sink(line);
}

void SetStatusSink(PrintSink sink) {
  StatusLine().sink = std::move(sink);
  StatusLine().last.clear();
}

void PrintStatus(const std::string& line) {
  Status& status = StatusLine();
  if (!status.sink || line == status.last) return;
  // Stored before the call, so a sink that prints the same status again does not recurse.
  status.last = line;
  status.sink(line);
}

}  // namespace engine::ui
