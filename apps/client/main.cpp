// Headless host of the client library.
#include <cstdio>

#include "client_host.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = host::ParseHostOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s\n", error.c_str(), host::HostUsage());
    // Code 2 is kept for a bad command line; Run itself returns 0, 1, 3, 4 or 5.
    return 2;
  }
  if (options->help) {
    std::printf("%s", host::HostHelp().c_str());
    return 0;
  }
  return host::ClientHost(*options).Run();
}
