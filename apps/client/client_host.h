#pragma once
// Plays the engine's part for the library: sets up the folders and the package, opens the boot
// scene (build index 0) from the built-in resources and runs frames in real time. With --demo it
// also runs the local sign-on and game servers and points the build record at them.
#include "demo_servers.h"
#include "host_options.h"

namespace host {

class ClientHost {
 public:
  explicit ClientHost(HostOptions options);
  // Returns the process exit code.
  int Run();

 private:
  bool Prepare();
  HostOptions options_;
  DemoServers servers_;
};

}  // namespace host
