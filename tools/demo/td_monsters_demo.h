#pragma once
// The monster part of the built-in scene "TowerDefenceDemo": on a built level (the spawner holds
// its start areas and exit), a wave of 20 monsters, two of them bosses, walks from the start areas
// to the exit with the sample visuals of "td_monsters_p"; every second the nearest one's
// LeftDistance is printed, and each monster is taken back at the exit as a wave script would.
//
//   auto* wave = sceneObject->AddComponent<demo::TDMonsterWave>();
//   wave->Begin(terrainManager->GetEndArea(), print);
//   ... once wave->done(): clear the level, then demo::PrintTDMonsterPools(print)
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"

class TDMonsterMoveAgent;

namespace demo {

class TDMonsterWave : public engine::MonoBehaviour {
 public:
  using Printer = std::function<void(const std::string&)>;
  static constexpr int kMonsters = 20;
  static constexpr int kBosses = 2;
  static constexpr double kMaxSeconds = 40;

  // Spawns the wave (making the pools' component when the scene has none) and starts it.
  void Begin(engine::Transform* exit, Printer print);
  // Every monster arrived, or the time ran out.
  bool done() const { return finished_; }
  int arrived() const { return arrived_; }
  bool allArrived() const { return arrived_ == kMonsters; }

 protected:
  void Update() override;

 private:
  Printer print_;
  engine::Ref<engine::Transform> exit_;
  std::vector<engine::Ref<TDMonsterMoveAgent>> walking_;
  int arrived_ = 0;
  double started_ = 0;
  double nextReport_ = 1;
  bool finished_ = true;
};

// The idle pieces of every pool and the scene's live object count (after the level's clear).
void PrintTDMonsterPools(const std::function<void(const std::string&)>& print);

}  // namespace demo
