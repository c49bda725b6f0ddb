#pragma once
// The guide's one-time extension set-up: the building-click step, the overlay codes 3 and 4 and
// the recorder's tool list. The manager's accessor sets `init` on every call; the first time it
// runs the set-up.
#include <memory>
#include <string>
#include <vector>

namespace Guide {

class GuideRecordTool;

class GuideExtension {
 public:
  static bool init() { return done_; }
  // Runs the set-up the first time (the manager must exist already).
  static void set_init(bool value);
  // The recorder tools, in tool-bar order.
  static const std::vector<std::shared_ptr<GuideRecordTool>>& Tools() { return tools_; }
  static std::vector<std::string> GetToolBarStrings();
  static void ResetForTests();

 private:
  static void Setup();
  static inline bool done_ = false;
  static inline std::vector<std::shared_ptr<GuideRecordTool>> tools_;
};

}  // namespace Guide
