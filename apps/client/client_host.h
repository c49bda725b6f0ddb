#pragma once
// Plays the engine's part for the library: sets up the folders and the package, opens the boot
// scene (build index 0) from the built-in resources and runs frames in real time, and plays the
// player's one part of the road: it presses the start button once the progress screen shows it.
// With --demo it also runs the local sign-on, content and game servers and points the build record
// at them. The run ends when the scripts quit (exit code 0: the road is complete), when a failure
// box or the failure panel appears (1, with its text: headless nobody can answer it), or when the
// frame or time bound is reached first (3). A demo without bounds stops after two minutes. After a
// completed road the demo plays the scripts' game run (demo/game_run.h) and ends with its summary:
// a part that did not run well gives 5; then the built-in scenes (a failed one gives 4).
#include <string>

#include "demo/demo_servers.h"
#include "demo/terminal_printer.h"
#include "host_options.h"

namespace host {

class ClientHost {
 public:
  explicit ClientHost(HostOptions options);
  // Returns the process exit code.
  int Run();

 private:
  bool Prepare();
  int RunFrames();
  // The scripts' game run after the road, then its summary; false when a part did not run well.
  bool RunGame();
  void OnPrinted(const std::string& line);
  void PressStartButton();

  HostOptions options_;
  demo::DemoServers servers_;
  demo::TerminalPrinter printer_;
  std::string failure_;  // the first failure box's line
  bool startPressed_ = false;
};

}  // namespace host
