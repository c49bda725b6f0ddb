/*
 * Loads weighted spawn waves from JSON and draws a flat integer list from them. Spawn on the whole
 * schedule writes a header per wave and passes the same output list down through the wave to its
 * groups, which append their draws. A group picks an option by comparing a random number with its
 * running totals, so the options and the totals must stay in the same order.
 */
#include "movement/in_zombie_spawn_data.h"

#include <stdexcept>

#include "movement/data_asset_json.h"
#include "platform/core/random.h"

InZombieSpawnRandomGroup::InZombieSpawnRandomGroup(int count, const std::vector<int>& triples,
                                                   std::vector<int> areas)
    : _count(count), _areas(std::move(areas)) {
  // The triples (7, 2, 30) and (8, 1, 70) give running totals 30 and 100 and a total chance of
  // 100.
  for (std::size_t i = 0; i + 2 < triples.size(); i += 3) {
    _options.push_back({triples[i], triples[i + 1], triples[i + 2]});
    _totalChance += triples[i + 2];
    _chances.push_back(_totalChance);
  }
}

std::optional<InZombieSpawnRandomOption> InZombieSpawnRandomGroup::SpawnOne() const {
  return OptionFor(engine::Random::Range(0, _totalChance));
}

std::optional<InZombieSpawnRandomOption> InZombieSpawnRandomGroup::OptionFor(int r) const {
  // With running totals 30 and 100, a draw of 29 picks the first option and 30 the second. An
  // option with chance 0 repeats the total before it and so is not picked.
  for (std::size_t i = 0; i < _options.size() && i < _chances.size(); ++i)
    if (r < _chances[i]) return _options[i];
  return std::nullopt;
}

void InZombieSpawnRandomGroup::Spawn(std::vector<int>& out) const {
  // A group that draws nothing leaves before the checks, so its missing options or areas raise no
  // error.
  if (_count <= 0) return;
  if (_totalChance <= 0) throw std::runtime_error("InZombieSpawnData: a group has no chance to draw from");
  // Loaded totals may disagree: with a total chance of 100 and a last running total of 90, draws
  // from 90 to 99 would match no option.
  if (_chances.empty() || _totalChance > _chances.back())
    throw std::runtime_error("InZombieSpawnData: a group's total chance is above its running totals");
  if (_areas.empty()) throw std::runtime_error("InZombieSpawnData: a group has no areas");
  for (int i = 0; i < _count; ++i) {
    auto option = SpawnOne();
    // Still reachable after the checks above, when loaded data has fewer options than running
    // totals.
    if (!option) throw std::runtime_error("InZombieSpawnData: a draw found no option");
    out.push_back(option->_gid);
    out.push_back(option->_count);
    // The area is drawn separately for each spawn, with equal weight for every entry; listing an
    // area twice doubles its share.
    out.push_back(_areas[engine::Random::Range(0, static_cast<int>(_areas.size()))]);
  }
}

void InZombieSpawnOneTime::Spawn(std::vector<int>& out) const {
  for (const auto& g : _groups) g.Spawn(out);
}

std::vector<int> InZombieSpawnData::Spawn() const {
  std::vector<int> out;
  for (const auto& wave : _spawns) {
    // A wave at time 5 with one group of count 1 yields -10000, 5, gid, count, area.
    out.push_back(-10000);
    out.push_back(wave._time);
    wave.Spawn(out);
  }
  return out;
}

std::shared_ptr<InZombieSpawnData> InZombieSpawnData::FromBytes(std::string_view bytes) {
  auto record = movement::ReadRecord(bytes, "InZombieSpawnData");
  if (!record) return nullptr;
  try {
    auto data = std::make_shared<InZombieSpawnData>();
    for (const auto& w : record->value("_spawns", nlohmann::json::array())) {
      InZombieSpawnOneTime wave;
      wave._time = w.value("_time", 0);
      for (const auto& g : w.value("_groups", nlohmann::json::array())) {
        InZombieSpawnRandomGroup group;
        group._count = g.value("_count", 0);
        for (const auto& o : g.value("_options", nlohmann::json::array()))
          group._options.push_back({o.value("_gid", 0), o.value("_count", 0), o.value("_chance", 0)});
        group._areas = movement::ReadInts(g, "_areas");
        // Running totals and the total chance are taken as stored, not recomputed from the
        // options, which is why Spawn checks them before drawing.
        group._chances = movement::ReadInts(g, "_chances");
        group._totalChance = g.value("_totalChance", 0);
        wave._groups.push_back(std::move(group));
      }
      data->_spawns.push_back(std::move(wave));
    }
    return data;
  } catch (const nlohmann::json::exception&) {
    // One value of the wrong type rejects the whole schedule; waves already read are dropped with
    // it.
    return nullptr;
  }
}
