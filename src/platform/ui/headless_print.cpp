#include "platform/ui/headless_print.h"

namespace engine::ui {
namespace {
PrintSink& Sink() {
  static PrintSink sink;
  return sink;
}
}  // namespace

void SetPrintSink(PrintSink sink) { Sink() = std::move(sink); }

void Print(const std::string& line) {
  if (const PrintSink& sink = Sink()) sink(line);
}

}  // namespace engine::ui
