#pragma once
// What a headless host shows of the UI: one line per dialog or notice as it appears ("[box] ...",
// "[toast] ..."). Off until a sink is set; the host prints to standard output, tests capture.
#include <functional>
#include <string>

namespace engine::ui {

using PrintSink = std::function<void(const std::string& line)>;

// An empty sink turns printing off.
void SetPrintSink(PrintSink sink);
void Print(const std::string& line);

}  // namespace engine::ui
