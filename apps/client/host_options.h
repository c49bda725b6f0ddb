#pragma once
// Command line of the headless host.
#include <optional>
#include <string>

namespace host {

struct HostOptions {
  bool demo = false;
  bool help = false;        // print the usage and the built-in scenes, then stop
  long frames = -1;         // stop after this many frames (-1: no limit)
  double seconds = -1;      // stop after this much real time (-1: no limit)
  std::string dataDir;      // persistent data folder
  std::string packagePath;  // the package zip
  std::string builtinPath;  // folder (or file) of the built-in resources archive
  std::string contentDir;   // the built sample content (default: <build>/content); the others' default
  double frameRate = 30;
  std::string bootScene = "Boot";  // the built-in scene opened as build index 0
};

// Parses argv; on a bad command line returns nullopt with the reason in `error`.
std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string& error);
const char* HostUsage();
// What --help prints: the usage, what --demo runs and the built-in scenes --scene opens.
std::string HostHelp();

}  // namespace host
