#pragma once
// Every address the application was opened or activated with, in arrival order, for the scripts.
// The launch address comes first: Init runs as the boot's first step, before its first frame.
// The list lives for the whole process (a game restart keeps it). Main thread only.
#include <optional>
#include <string>
#include <vector>

class DeeplinkHandler {
 public:
  // Once per process: records the launch address, then listens for activations.
  static void Init();
  // A non-empty address is appended; an empty one is ignored.
  static void OnDeeplinkActivated(const std::string& url);
  static int Count();
  // The address at `index`, or nothing (with an error line) outside the recorded ones.
  static std::optional<std::string> GetUrl(int index);
  static std::optional<std::string> LatestUrl() { return GetUrl(Count() - 1); }

  static void ResetForTests();

 private:
  static bool _needInit;
  static std::vector<std::string> _ALL_URLS;
};
