#pragma once
// What a headless host shows of the UI: one line per dialog or notice as it appears ("[box] ...",
// "[toast] ..."), and one status line for what stays on screen and changes in place (the progress
// screen's bar and text). Off until a sink is set; the host prints to standard output, tests
// capture.
#include <functional>
#include <string>

namespace engine::ui {

using PrintSink = std::function<void(const std::string& line)>;

// An empty sink turns printing off.
void SetPrintSink(PrintSink sink);
void Print(const std::string& line);

// The status line: the sink hears each text that differs from the one before it (a host draws it
// over the previous one). An empty sink turns it off and forgets the last text.
void SetStatusSink(PrintSink sink);
void PrintStatus(const std::string& line);

}  // namespace engine::ui
