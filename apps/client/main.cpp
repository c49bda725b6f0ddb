// Headless host: plays the engine's role for the client library.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

int main(int argc, char** argv) {
  long frames = -1;
  double seconds = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "missing value for %s\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--frames") frames = std::stol(next());
    else if (a == "--seconds") seconds = std::stod(next());
    else if (a == "--data") engine::Application::setPersistentDataPath(next());
    else if (a == "--package") engine::Application::setDataPath(next());
    else if (a == "--demo") { if (frames < 0) frames = 10; }
    else {
      std::fprintf(stderr, "usage: torvik-client [--demo] [--frames N] [--seconds S] [--data DIR] [--package FILE]\n");
      return 2;
    }
  }
  engine::Debug::SetEcho(true);
  engine::Time::UseManualRealtime(false);
  for (long f = 0; frames < 0 || f < frames; ++f) {
    engine::Time::BeginFrame(1.0 / 30);
    if (seconds >= 0 && engine::Time::realtimeSinceStartup() >= seconds) break;
    if (engine::Application::quitRequested()) break;
  }
  engine::Debug::Log("client stopped after " + std::to_string(engine::Time::frameCount()) + " frames");
  return 0;
}
