#pragma once
// The spawn schedule of the instance scene (a data asset "InZombieSpawnData"): waves in order,
// each with groups of weighted options; Spawn turns it into the flat list the scripts read:
// per wave -10000, its time, then per group `_count` draws of (gid, count, area). A group that
// cannot be drawn (no chance at all, a total above its running totals, no areas) makes Spawn
// throw std::runtime_error, the script's error. Draws use the engine's shared random generator.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct InZombieSpawnRandomOption {
  int _gid = 0, _count = 0, _chance = 0;
  int Gid() const { return _gid; }
  int Count() const { return _count; }
  int Chance() const { return _chance; }
};

struct InZombieSpawnRandomGroup {
  int _count = 0;
  std::vector<InZombieSpawnRandomOption> _options;
  std::vector<int> _areas;
  std::vector<int> _chances;  // running totals
  int _totalChance = 0;

  InZombieSpawnRandomGroup() = default;
  // One option per (gid, count, chance) triple; trailing values short of a triple are ignored.
  InZombieSpawnRandomGroup(int count, const std::vector<int>& triples, std::vector<int> areas);
  void Spawn(std::vector<int>& out) const;
  // The first option whose running total is above a draw in [0, _totalChance); none when no
  // option qualifies.
  std::optional<InZombieSpawnRandomOption> SpawnOne() const;
  // The option a given draw picks.
  std::optional<InZombieSpawnRandomOption> OptionFor(int draw) const;
};

struct InZombieSpawnOneTime {
  int _time = 0;
  std::vector<InZombieSpawnRandomGroup> _groups;
  int Time() const { return _time; }
  void Spawn(std::vector<int>& out) const;
};

class InZombieSpawnData {
 public:
  std::vector<InZombieSpawnOneTime> _spawns;
  static std::shared_ptr<InZombieSpawnData> FromBytes(std::string_view bytes);
  std::vector<int> Spawn() const;
};
