/*
 * Turns the command line into HostOptions in one pass from left to right, and holds the usage and
 * help texts. Flags are handled first; whatever remains is taken as an option with a value. The
 * first error ends the parse with its reason in `error`, and a repeated option overwrites the
 * earlier value.
 */
#include "host_options.h"

#include <string_view>

#include "platform/core/parse_number.h"

namespace host {
namespace {

// Writes `out` only when the text parses, so a failed parse leaves the earlier value in place.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto value = engine::ParseNumber<T>(text);
  if (value) out = *value;
  return value.has_value();
}

}  // namespace

const char* HostUsage() {
  return "usage: torvik-client [--help] [--demo] [--frames N] [--seconds S] [--data DIR] [--package FILE] "
         "[--builtin DIR] [--content DIR] [--fps N] [--scene NAME]";
}

std::string HostHelp() {
  return std::string(HostUsage()) +
         "\n\n"
         "  --demo          the start-up road on local servers, then the scripts' game run (world map,\n"
         "                  tower defence, presentation, crowds, guide) with its summary, then the\n"
         "                  scenes"
         " WorldMapDemo and TowerDefenceDemo on what the road brought in\n"
         "  --scene NAME    opens a built-in scene instead of the boot scene; each is a focused example:\n"
         "    GuideDemo         a forced guide clicked through, then the recorder\n"
         "    SpriteDemo        map sprites: batches, frame sequences, minimap icons, baked animation\n"
         "    PresentationDemo  labels' code points, gestures, sound and music, screen effects\n"
         "    CrowdDemo         wanderers on a grid graph, zombies on a baked mesh, a city path\n";
}

std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string& error) {
  HostOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument as the value and moves i onto it, so the loop's own ++i then reaches
    // the following option. In "--fps 60 --demo", i goes from 1 to 2 here and to 3 in the loop.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) {
        error = "missing value for " + std::string(a);
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    if (a == "--demo") {
      o.demo = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    // The value is fetched before the name is checked, so an unknown option at the very end is
    // reported as a missing value.
    auto v = value();
    if (!v) return std::nullopt;
    bool ok = true;
    // Zero is allowed for both limits, and negative input is refused because a negative value
    // stands for no limit. The rate must be above zero since the host divides by it: 30 gives
    // frames of 1/30 second.
    if (a == "--frames") ok = ParseNumber(*v, o.frames) && o.frames >= 0;
    else if (a == "--seconds") ok = ParseNumber(*v, o.seconds) && o.seconds >= 0;
    else if (a == "--fps") ok = ParseNumber(*v, o.frameRate) && o.frameRate > 0;
    else if (a == "--data") o.dataDir = *v;
    else if (a == "--package") o.packagePath = *v;
    else if (a == "--builtin") o.builtinPath = *v;
    else if (a == "--content") o.contentDir = *v;
    else if (a == "--scene") o.bootScene = *v;
    else {
      error = "unknown option " + std::string(a);
      return std::nullopt;
    }
    if (!ok) {
      error = "bad value for " + std::string(a) + ": " + std::string(*v);
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace host
