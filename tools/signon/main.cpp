// torvik-signon: the local sign-on server for the demo and for trying the client by hand.
//   torvik-signon [--host 127.0.0.1] [--port 0] [--cdn URL[;URL...]] [--game host:port]
//                 [--catalogue FILE] [--mode answer|500|close|badjson|203|214|215] [--err-t S]
//                 [--delay-ms N]
// Prints its sign-on address and runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "platform/core/parse_number.h"
#include "signon/sign_on_server.h"

namespace {

// Prints the message and the option summary to stderr and returns 2, so that main can report bad
// input and end in one return statement.
int Usage(const char* message) {
  std::cerr
      << "torvik-signon: " << message << "\n"
      << "usage: torvik-signon [--host H] [--port P] [--cdn URLS] [--game HOST:PORT] [--catalogue FILE]\n"
      << "                     [--mode answer|500|close|badjson|203|214|215] [--err-t S] [--delay-ms N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The defaults double as the list of known options. --catalogue has none, because its mere
  // presence decides below whether a file is read, so the check for unknown options names it
  // separately.
  std::map<std::string, std::string> opts{
      {"--host", "127.0.0.1"},      {"--port", "0"},      {"--cdn", "http://127.0.0.1:8000/"},
      {"--game", "127.0.0.1:8080"}, {"--mode", "answer"}, {"--err-t", "0"},
      {"--delay-ms", "0"}};
  for (int i = 1; i < argc; ++i) {
    std::string key = argv[i];
    if (key == "--help" || key == "-h") return Usage("sign-on server on a local address");
    if (key != "--catalogue" && !opts.count(key)) return Usage(("unknown option " + key).c_str());
    if (i + 1 >= argc) return Usage(("missing value for " + key).c_str());
    // The next argument is taken as the value whatever it looks like, and a repeated option
    // replaces the earlier value: --port 1 --port 2 leaves 2.
    opts[key] = argv[++i];
  }

  signon::SignOnRecord record = signon::SignOnRecord::Local(opts["--cdn"], opts["--game"]);
  // count has to come before opts["--catalogue"] is used, since operator[] would insert the
  // missing key.
  if (opts.count("--catalogue")) {
    std::ifstream in(opts["--catalogue"], std::ios::binary);
    if (!in) return Usage(("cannot read " + opts["--catalogue"]).c_str());
    std::ostringstream text;
    text << in.rdbuf();
    record.catalogueText = text.str();
  }

  static const std::map<std::string, signon::SignOnMode> modes{
      {"answer", signon::SignOnMode::Answer}, {"500", signon::SignOnMode::ServerError},
      {"close", signon::SignOnMode::Close},   {"badjson", signon::SignOnMode::BadJson},
      {"203", signon::SignOnMode::Code203},   {"214", signon::SignOnMode::Code214},
      {"215", signon::SignOnMode::Code215}};
  auto mode = modes.find(opts["--mode"]);
  if (mode == modes.end()) return Usage(("unknown mode " + opts["--mode"]).c_str());

  auto port = engine::ParseNumber<std::uint16_t>(opts["--port"]);  // 0 picks a free port
  if (!port) return Usage(("bad value for --port: " + opts["--port"]).c_str());
  auto errT = engine::ParseNumber<int>(opts["--err-t"]);  // the client reads 0 or less as 300
  if (!errT) return Usage(("bad value for --err-t: " + opts["--err-t"]).c_str());
  record.err_t = *errT;
  auto delay = engine::ParseNumber<long>(opts["--delay-ms"]);
  // A negative delay is refused here because the server pauses only for a delay above zero and
  // would quietly ignore it.
  if (!delay || *delay < 0) return Usage(("bad value for --delay-ms: " + opts["--delay-ms"]).c_str());

  try {
    signon::SignOnBehaviour behaviour{mode->second, std::chrono::milliseconds(*delay)};
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before any thread starts, so only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    signon::SignOnServer server(record);
    // Set before Start, so that the first request already gets it.
    server.SetBehaviour(behaviour);
    if (!server.Start(opts["--host"], *port)) {
      std::cerr << "torvik-signon: cannot listen on " << opts["--host"] << ":" << *port << "\n";
      return 1;
    }
    // With --port 0 this line is how the caller learns the port; std::endl flushes it, so a script
    // reading through a pipe sees it at once.
    std::cout << "torvik-signon listening on " << server.baseUrl() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    // Stopped before counting, so that requests handled during the shutdown are included; Stop
    // leaves the recorded list in place.
    server.Stop();
    std::cout << "torvik-signon stopped after " << server.requestCount() << " requests" << std::endl;
  } catch (const std::exception& e) {
    return Usage(e.what());
  }
  return 0;
}
