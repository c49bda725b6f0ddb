/*
 * Sends a wave of monsters to the exit, takes them back as they arrive and reports progress once a
 * second. Begin fills the list of walkers and resets the counters and clock; Update then works on
 * that list each frame until it is empty or the time runs out. Until Begin has run, the finished
 * flag keeps Update idle. The pool report is separate and is meant for after the level has been
 * cleared.
 */
#include "demo/td_monsters_demo.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/format.h"
#include "platform/core/time.h"
#include "platform/scene/scene_runtime.h"
#include "towerdefense/td_cache_manager.h"
#include "towerdefense/td_monster_move_agent.h"
#include "towerdefense/td_monster_spawner.h"

namespace demo {
namespace {

constexpr const char* kMonster = "td_monster_a.prefab";
constexpr const char* kBoss = "td_boss_a.prefab";
// Near enough to the exit for the wave to take a monster back.
constexpr float kExitRange = 2;

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

void TDMonsterWave::Begin(engine::Transform* exit, Printer print) {
  print_ = std::move(print);
  exit_ = exit;
  if (TDCacheManager::Instance() == nullptr)
    engine::GameObject::Create("TDCacheManager")->AddComponent<TDCacheManager>();
  // At least 1 even with no start areas, because the spawn loop takes a remainder by it.
  const int starts = std::max<int>(1, static_cast<int>(TDMonsterSpawner::Instance().starts().size()));
  walking_.clear();
  for (int i = 0; i < kMonsters; ++i) {
    // With 20 monsters and 2 bosses the last of every ten is a boss: 9 and 19.
    const bool boss = i % (kMonsters / kBosses) == kMonsters / kBosses - 1;
    // Start areas are numbered from 1 and used in turn: with three of them, monster 4 gets 1 + 4 %
    // 3 = 2.
    TDMonsterMoveAgent* m =
        TDMonsterSpawner::Spawn(boss ? 2.5f : 3.5f, 720, boss ? 0.5f : 0.3f, boss ? 2 : 1, 1 + i % starts);
    TDMonsterSpawner::AddVAPlay(m->gameObject(), boss ? kBoss : kMonster, 1);
    m->StartMove();
    walking_.emplace_back(m);
  }
  arrived_ = 0;
  started_ = engine::Time::time();
  nextReport_ = started_ + 1;
  finished_ = false;
  print_(engine::Format("TowerDefenceDemo: {0} monsters ({1} bosses) from {2} start areas", kMonsters,
                        kBosses, starts));
}

void TDMonsterWave::Update() {
  if (finished_) return;
  engine::Transform* exit = exit_.get();
  // Stays at this value, and is printed so, when no walker is left to measure.
  float nearest = TDMonsterMoveAgent::kUnknownDistance;
  for (auto it = walking_.begin(); it != walking_.end();) {
    TDMonsterMoveAgent* m = it->get();
    if (m != nullptr && exit != nullptr && m->IsInTransRange(exit, kExitRange)) {
      TDMonsterSpawner::RecycleAgent(m);
      // erase returns the next entry, so the iterator is advanced by hand only for walkers that
      // stay.
      it = walking_.erase(it);
      ++arrived_;
      continue;
    }
    if (m != nullptr) nearest = std::min(nearest, m->LeftDistance());
    ++it;
  }
  const double now = engine::Time::time();
  if (now >= nextReport_) {
    // Counted from the last due time and not from now, so a late frame does not push later reports
    // back.
    nextReport_ += 1;
    print_(engine::Format("TowerDefenceDemo: {0} s, {1} walking, {2} at the exit, nearest LeftDistance {3}",
                          Fixed(now - started_, 1), walking_.size(), arrived_, Fixed(nearest, 2)));
  }
  // On a timeout the remaining walkers are not recycled here; done() turns true while allArrived()
  // stays false.
  if (walking_.empty() || now - started_ > kMaxSeconds) {
    finished_ = true;
    print_(engine::Format("TowerDefenceDemo: {0} of {1} monsters reached the exit", arrived_, kMonsters));
  }
}

void PrintTDMonsterPools(const std::function<void(const std::string&)>& print) {
  const TDCacheManager* pools = TDCacheManager::Instance();
  // Without a pool component the idle counts print as 0.
  print(engine::Format(
      "TowerDefenceDemo: pools after the clear: {0} movers, {1} + {2} visuals; {3} handed out; {4} objects",
      pools ? pools->idleMoveAgents() : 0, pools ? pools->idleVAPlayers(kMonster) : 0,
      pools ? pools->idleVAPlayers(kBoss) : 0, TDMonsterSpawner::Instance().handedOut().size(),
      engine::SceneRuntime::ObjectCount()));
}

}  // namespace demo
