// torvik-contentserver: local content servers of one folder, for trying the client by hand.
//   torvik-contentserver --root DIR [--host 127.0.0.1] [--count N]
//                        [--mode answer|500|reset|stall|wrong] [--rate BYTES_PER_S] [--lifetime S]
// Prints the content-server list (for the sign-on server's --cdn) and runs until SIGINT, SIGTERM or
// the end of its lifetime.
#include <csignal>
#include <ctime>
#include <iostream>
#include <map>
#include <string>

#include "contentserver/content_server.h"
#include "platform/core/parse_number.h"

namespace {

// Each early way out of main returns through here, --help and a failed start included, so all of
// them write to stderr and end with exit status 2.
int Usage(const std::string& message) {
  std::cerr
      << "torvik-contentserver: " << message << "\n"
      << "usage: torvik-contentserver --root DIR [--host H] [--count N]\n"
      << "                            [--mode answer|500|reset|stall|wrong] [--rate B/S] [--lifetime S]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The defaults double as the list of known options: a key missing from this map is refused
  // below. All values stay text until they are checked one by one after the loop.
  std::map<std::string, std::string> opts{{"--root", ""},   {"--host", "127.0.0.1"},
                                          {"--count", "1"}, {"--mode", "answer"},
                                          {"--rate", "0"},  {"--lifetime", "3600"}};
  for (int i = 1; i < argc; ++i) {
    std::string key = argv[i];
    if (key == "--help" || key == "-h") return Usage("content servers of a local folder");
    // Looked up with count, because opts[key] would quietly add the unknown key.
    if (!opts.count(key)) return Usage("unknown option " + key);
    if (i + 1 >= argc) return Usage("missing value for " + key);
    // Steps over the value as well, so the loop sees only keys. An option given twice keeps its
    // last value.
    opts[key] = argv[++i];
  }
  if (opts["--root"].empty()) return Usage("--root is required");
  static const std::map<std::string, contentserver::ContentMode> modes{
      {"answer", contentserver::ContentMode::Answer},
      {"500", contentserver::ContentMode::ServerError},
      {"reset", contentserver::ContentMode::Reset},
      {"stall", contentserver::ContentMode::Stall},
      {"wrong", contentserver::ContentMode::WrongBytes}};
  auto mode = modes.find(opts["--mode"]);
  if (mode == modes.end()) return Usage("unknown mode " + opts["--mode"]);
  auto count = engine::ParseNumber<int>(opts["--count"]);
  if (!count || *count < 1) return Usage("bad value for --count: " + opts["--count"]);
  auto rate = engine::ParseNumber<std::size_t>(opts["--rate"]);  // 0: no throttle
  if (!rate) return Usage("bad value for --rate: " + opts["--rate"]);
  auto lifetime = engine::ParseNumber<long>(opts["--lifetime"]);
  // Zero is refused here, though --rate accepts it: a lifetime of 0 would end the wait below at
  // once.
  if (!lifetime || *lifetime <= 0) return Usage("bad value for --lifetime: " + opts["--lifetime"]);
  try {
    contentserver::ContentServerOptions options;
    options.host = opts["--host"];
    // The same number of seconds limits the servers' own lifetime and the wait below, so change
    // both together. It replaces the ten-minute default of ContentServerOptions.
    options.lifetime = std::chrono::seconds(*lifetime);
    contentserver::ContentBehaviour behaviour;
    behaviour.mode = mode->second;
    behaviour.bytesPerSecond = *rate;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before any thread starts, so only the wait below receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Built after the signal mask is set, since new threads inherit the mask of the thread that
    // creates them.
    contentserver::ContentCluster cluster(opts["--root"], *count, options);
    if (!cluster.Start()) return Usage("cannot start on " + options.host);
    for (std::size_t i = 0; i < cluster.size(); ++i) cluster[i].SetBehaviour(behaviour);
    // The ports are ephemeral, so the list exists only after Start. The flush of endl lets a
    // script that reads this through a pipe see it while the program is still waiting.
    std::cout << "torvik-contentserver serving " << opts["--root"] << " at " << cluster.addressList()
              << std::endl;
    timespec wait{*lifetime, 0};
    // Returns on either signal or when the time is up. The result is not looked at, because both
    // lead to the same orderly stop.
    sigtimedwait(&signals, nullptr, &wait);
    cluster.Stop();
    std::cout << "torvik-contentserver stopped after " << cluster.requestCount() << " requests" << std::endl;
  } catch (const std::exception& e) {
    return Usage(e.what());
  }
  return 0;
}
