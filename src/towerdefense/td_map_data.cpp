/*
 * Registers the level records, loads the level set from its bundle asset on first use and serves
 * levels and decorations from it. Instance holds the set together with its source asset and loads
 * again after Reset or once that asset is no longer alive. It reports failure as null, whereas
 * Length and the GetData lookups go through Require, which throws. An index out of range throws
 * for a level but gives null for a decoration.
 */
#include "towerdefense/td_map_data.h"

#include <stdexcept>

#include "assets/bundle_manager.h"
#include "platform/core/log.h"
#include "platform/scene/record_registry.h"
#include "platform/scene/type_registry.h"

const int TDDecorateMap::ACCURACY = 1000;
const int TDDecorateMapData::ACCURACY = 1000;
// 1 / 1000 = 0.001, which undoes a scaling by ACCURACY: 1500 becomes 1.5.
const float TDDecorate::ACC_FACTOR = 1.0f / static_cast<float>(TDDecorateMap::ACCURACY);
const float TDPathPoint::ACC_FACTOR = 1.0f / static_cast<float>(TDDecorateMap::ACCURACY);

ENGINE_REGISTER_RECORD(TDDecorate, "TDDecorate",
                       .Field("_posX", &TDDecorate::_posX)
                           .Field("_posZ", &TDDecorate::_posZ)
                           .Field("_posY", &TDDecorate::_posY)
                           .Field("_angleX", &TDDecorate::_angleX)
                           .Field("_angleY", &TDDecorate::_angleY)
                           .Field("_angleZ", &TDDecorate::_angleZ)
                           .Field("_scaleX", &TDDecorate::_scaleX)
                           .Field("_scaleY", &TDDecorate::_scaleY)
                           .Field("_scaleZ", &TDDecorate::_scaleZ)
                           .Field("_decoName", &TDDecorate::_decoName))
ENGINE_REGISTER_RECORD(TDPathPoint, "TDPathPoint",
                       .Field("_posX", &TDPathPoint::_posX).Field("_posZ", &TDPathPoint::_posZ))
ENGINE_REGISTER_RECORD(TDPath, "TDPath", .Field("_points", &TDPath::_points).Field("_index", &TDPath::_index))
ENGINE_REGISTER_RECORD(TDDecorateMapData, "TDDecorateMapData",
                       .Field("_name", &TDDecorateMapData::_name)
                           .Field("_mapSizeX", &TDDecorateMapData::_mapSizeX)
                           .Field("_mapSizeZ", &TDDecorateMapData::_mapSizeZ)
                           .Field("_cameraX", &TDDecorateMapData::_cameraX)
                           .Field("_cameraZ", &TDDecorateMapData::_cameraZ)
                           .Field("_data", &TDDecorateMapData::_data)
                           .Field("_theme", &TDDecorateMapData::_theme)
                           .Field("_paths", &TDDecorateMapData::_paths))
ENGINE_REGISTER_RECORD(TDDecorateMap, "TDDecorateMap",
                       .Field("_mapSizeX", &TDDecorateMap::_mapSizeX)
                           .Field("_mapSizeZ", &TDDecorateMap::_mapSizeZ)
                           .Field("_cameraX", &TDDecorateMap::_cameraX)
                           .Field("_cameraZ", &TDDecorateMap::_cameraZ)
                           .Field("_data", &TDDecorateMap::_data)
                           .Field("_theme", &TDDecorateMap::_theme)
                           .Field("_paths", &TDDecorateMap::_paths))
ENGINE_REGISTER_RECORD(TDDecorateFullMap, "TDDecorateFullMap", .Field("_datas", &TDDecorateFullMap::_datas))
ENGINE_REGISTER_TYPE(TDMapDataHolder, "TDMapDataHolder", engine::MonoBehaviour, )

namespace {

// Shared by both map types. The pointer leads into the map's own list, so it holds only while that
// map lives and the list is not resized.
template <class Decorations>
const TDDecorate* DecorationAt(const Decorations& data, int index) {
  if (index < 0 || index >= static_cast<int>(data.size())) return nullptr;
  return &data[static_cast<std::size_t>(index)];
}

// The held level set and the asset it was read from: when that asset is destroyed (its bundle
// unloaded with its objects) the level set counts as gone and is loaded again.
struct Held {
  std::shared_ptr<TDDecorateFullMap> levels;
  std::shared_ptr<engine::Asset> source;
};
Held& held() {
  static Held h;
  return h;
}

}  // namespace

const TDDecorate* TDDecorateMapData::operator[](int index) const { return DecorationAt(_data, index); }
const TDDecorate* TDDecorateMap::operator[](int index) const { return DecorationAt(_data, index); }

std::shared_ptr<TDDecorateFullMap> TDDecorateFullMap::FromBytes(std::string_view bytes) {
  return engine::ReadRecordAsset<TDDecorateFullMap>(bytes);
}

std::string TDDecorateFullMap::ToBytes() const { return engine::WriteRecordAsset(*this); }

std::shared_ptr<TDDecorateFullMap> TDDecorateFullMap::Instance() {
  Held& h = held();
  // Only a complete pair with a living asset is served. A failed load stores nothing, so the next
  // call tries again.
  if (h.levels && h.source && h.source->alive()) return h.levels;
  // Drops the stale pair first, so each early return below leaves the holder empty.
  h = {};
  auto asset = BundleManager::Instance().GetAsset(kAssetName, engine::AssetKind::Object);
  if (!asset) return nullptr;  // the bundle loader has logged what is missing
  // The request names only the kind Object, so the actual type is checked before any bytes are
  // read.
  auto* text = dynamic_cast<engine::TextAsset*>(asset.get());
  if (!text) {
    engine::Debug::LogError(std::string(kAssetName) + " is not a data asset");
    return nullptr;
  }
  try {
    h.levels = FromBytes(text->bytes());
    // Stored only after the parse has succeeded, so levels and source are set together or not at
    // all.
    h.source = std::move(asset);
  } catch (const engine::RecordError& e) {
    // Only a RecordError is turned into a log line and a null result; any other exception passes
    // to the caller.
    engine::Debug::LogError(std::string("Cannot read ") + kAssetName + ": " + e.what());
    h = {};
  }
  return h.levels;
}

// A level set obtained from Instance lives on through its shared pointer; references from GetData
// do not keep it alive.
void TDDecorateFullMap::Reset() { held() = {}; }

// The local pointer ends with this call, and the reference stays valid through the holder's share.
// Do not keep it across Reset or across a reload, which replace that share.
const TDDecorateFullMap& TDDecorateFullMap::Require() {
  auto levels = Instance();
  if (!levels) throw std::runtime_error(std::string("TDDecorateFullMap: no level set (") + kAssetName + ")");
  return *levels;
}

int TDDecorateFullMap::Length() { return static_cast<int>(Require()._datas.size()); }

const TDDecorateMapData& TDDecorateFullMap::operator[](int index) const {
  // With 3 levels the valid indices are 0 to 2, and asking for 3 reports "no level 3 (3 levels)".
  if (index < 0 || index >= static_cast<int>(_datas.size()))
    throw std::out_of_range("TDDecorateFullMap: no level " + std::to_string(index) + " (" +
                            std::to_string(_datas.size()) + " levels)");
  return _datas[static_cast<std::size_t>(index)];
}

const TDDecorateMapData& TDDecorateFullMap::GetData(int index) { return Require()[index]; }

// Searches in list order, so the first of two levels with the same name wins. An unknown name
// gives null, but a missing level set still throws.
const TDDecorateMapData* TDDecorateFullMap::GetData(const std::string& name) {
  for (const auto& level : Require()._datas)
    if (level._name == name) return &level;
  return nullptr;
}
