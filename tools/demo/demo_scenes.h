#pragma once
// The built-in scenes `make demo` runs once the start-up road is complete: each shows one part of
// the client working on the bundles the road brought in, stepping frames itself and printing what
// it finds. A scene is one function in a file of its own under tools/demo and one line in the
// table of demo_scenes.cpp.
#include <functional>
#include <string>

namespace demo {

class SceneStage {
 public:
  SceneStage(std::function<void(const std::string&)> print, double frameSeconds)
      : print_(std::move(print)), frameSeconds_(frameSeconds) {}
  // One line of what the scene shows.
  void Print(const std::string& line) const { print_(line); }
  // Runs whole frames of the engine's loop, of the host's frame length unless given.
  void Step(int frames = 1, double seconds = -1) const;

 private:
  std::function<void(const std::string&)> print_;
  double frameSeconds_;
};

struct DemoScene {
  const char* name;
  // Returns false when the scene could not show what it is for (the demo then fails).
  bool (*run)(const SceneStage& stage);
};

// Runs every scene in the table's order; false when one failed.
bool RunDemoScenes(const SceneStage& stage);

// The scenes (one per file).
bool RunWorldMapDemo(const SceneStage& stage);
bool RunTowerDefenceDemo(const SceneStage& stage);

}  // namespace demo
