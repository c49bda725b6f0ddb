/*
 * Builds areas and collections from JSON records and draws the random point indices that place
 * figures and send them onward. Born entries and rolled indices both refer to positions in _data,
 * so reordering the points changes their meaning. Unreadable records come back as null, while a
 * bad index throws.
 */
#include "movement/wander_area.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "movement/data_asset_json.h"
#include "movement/wander_update.h"
#include "platform/assets/asset.h"
#include "platform/core/log.h"

namespace {

// Missing numbers become 0; a value of the wrong type throws a JSON exception, which both
// FromBytes methods turn into null.
std::shared_ptr<WanderArea> AreaFrom(const nlohmann::json& record) {
  auto area = std::make_shared<WanderArea>();
  area->_gid = record.value("_gid", 0);
  area->_type = static_cast<WanderAreaType>(record.value("_type", 0));
  area->_bornPosCount = record.value("_bornPosCount", 0);
  area->_data = movement::ReadVector3s(record, "_data");
  area->_maxBorn = record.value("_maxBorn", 0);
  area->_bornList = movement::ReadInts(record, "_bornList");
  return area;
}

}  // namespace

std::shared_ptr<WanderArea> WanderArea::FromBytes(std::string_view bytes) {
  auto record = movement::ReadRecord(bytes, "WanderArea");
  if (!record) return nullptr;
  try {
    return AreaFrom(*record);
  } catch (const nlohmann::json::exception&) {
    return nullptr;
  }
}

std::vector<int>& WanderArea::BornList() {
  // A list stored in the record is used as it is.
  if (_bornList.empty()) {
    const int n = static_cast<int>(_data.size());
    const int want = std::min(_maxBorn, n);
    std::vector<bool> taken(n, false);
    // Repeated draws are thrown away: for 3 of 5 points, draws 4, 1, 4, 0 give 4, 1, 0. The loop
    // can end because want never exceeds n, and with no points it draws nothing.
    while (static_cast<int>(_bornList.size()) < want) {
      int i = WanderUpdate::Ran().Next(0, n);
      if (taken[i]) continue;
      taken[i] = true;
      _bornList.push_back(i);
    }
  }
  return _bornList;
}

engine::Vector3 WanderArea::Item(int index) const {
  if (index < 0 || index >= static_cast<int>(_data.size()))
    throw std::out_of_range("WanderArea: no point " + std::to_string(index) + " in area " +
                            std::to_string(_gid));
  return _data[index];
}

int WanderArea::RollIndex(int exceptIndex) const {
  const int n = static_cast<int>(_data.size());
  if (n < 2) return -1;
  // Draws from one value fewer and shifts past the excluded index: with 5 points and 2 excluded,
  // draws 0 to 3 become 0, 1, 3, 4. This relies on exceptIndex being a point of the area.
  int a = WanderUpdate::Ran().Next(0, n - 1);
  return a >= exceptIndex ? a + 1 : a;
}

std::shared_ptr<WanderAreaCollection> WanderAreaCollection::FromBytes(std::string_view bytes) {
  auto record = movement::ReadRecord(bytes, "WanderAreaCollection");
  if (!record) return nullptr;
  try {
    auto collection = std::make_shared<WanderAreaCollection>();
    // Without "_areas" the collection is empty, not null. An entry may be wrapped in a
    // "WanderArea" object or be the plain record; one entry that fails to read makes the whole
    // result null.
    if (auto it = record->find("_areas"); it != record->end())
      for (const auto& a : *it)
        collection->_areas.push_back(AreaFrom(a.contains("WanderArea") ? a["WanderArea"] : a));
    return collection;
  } catch (const nlohmann::json::exception&) {
    return nullptr;
  }
}

const std::shared_ptr<WanderArea>& WanderAreaCollection::Get(int areaIndex) const {
  if (areaIndex < 0 || areaIndex >= Count())
    throw std::out_of_range("WanderAreaCollection: no area " + std::to_string(areaIndex));
  return _areas[areaIndex];
}

std::shared_ptr<WanderAreaCollection> WanderAreaCollection::FromAsset(const engine::Object* asset) {
  // The cast gives null for a null asset too, so that case is logged as "none".
  auto* text = dynamic_cast<const engine::TextAsset*>(asset);
  if (text == nullptr || !text->alive()) {
    engine::Debug::LogError("WanderAreaCollection: " + (asset ? asset->name() : std::string("none")) +
                            " is not a data asset");
    return nullptr;
  }
  auto collection = FromBytes(text->bytes());
  if (!collection) engine::Debug::LogError("WanderAreaCollection: cannot read " + text->name());
  return collection;
}
