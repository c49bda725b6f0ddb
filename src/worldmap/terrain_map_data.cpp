/*
 * Loads the world maps, selects the current one and gives access to its cells. Each SetCurrent_
 * call fills its map's slot on first use and passes it to SetCurrentMapData, which also copies the
 * size to TerrainUtils. The static accessors then go through Word, which finds the current map and
 * checks the cell. Loading reports failure as null, and only the selection step turns that into an
 * exception.
 */
#include "worldmap/terrain_map_data.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "assets/bundle_manager.h"
#include "assets/safe_file_name.h"
#include "platform/assets/asset.h"
#include "platform/core/application.h"
#include "platform/core/format.h"
#include "platform/prefs/atomic_file.h"
#include "worldmap/terrain_utils.h"

namespace {

// The current map shares ownership with its slot, so cell edits survive switching away and back. A
// map passed directly to SetCurrentMapData has no slot and lives only while it is current or held
// elsewhere.
struct Maps {
  std::shared_ptr<TerrainMapData> _defaultMap, _wildMap, _expeMap, _currentMapData;
};

// Built on the first call, so it is ready even for code that runs during another file's static
// initialisation.
Maps& maps() {
  static Maps m;
  return m;
}

TerrainMapData::Services Defaults() {
  TerrainMapData::Services s;
  s.textAssetBytes = [](const std::string& assetName) -> std::optional<std::string> {
    auto text = BundleManager::Instance().GetAsset<engine::TextAsset>(assetName, engine::AssetKind::Text);
    if (!text) return std::nullopt;
    return text->bytes();
  };
  return s;
}

TerrainMapData::Services& services() {
  static TerrainMapData::Services s = Defaults();
  return s;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // A read that delivers fewer bytes than asked sets the fail state, so a file that shrank after
  // it was measured gives none instead of a zero-filled tail. An empty file gives an empty string.
  if (size > 0 && !in.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

// A failed load leaves the slot empty, so the next call tries again.
void SetCurrentFrom(std::shared_ptr<TerrainMapData>& slot, const char* name) {
  if (!slot) slot = TerrainMapData::AddMapData_Square(name, 0);
  TerrainMapData::SetCurrentMapData(slot);
}

}  // namespace

void TerrainMapData::SetServices(Services s) {
  // Calling an empty std::function throws, so an empty member is ignored and the one already in
  // place stays.
  if (s.textAssetBytes) services().textAssetBytes = std::move(s.textAssetBytes);
}

void TerrainMapData::ResetServices() { services() = Defaults(); }

TerrainMapData::TerrainMapData(std::int32_t row, std::int32_t col, std::vector<std::uint32_t> blocks)
    : _blocks(std::move(blocks)), row_(row), col_(col) {
  // The sign test comes first because a negative count would turn into a huge size_t. Both sides
  // are widened before multiplying: 50000 x 50000 does not fit in 32 signed bits.
  if (row < 0 || col < 0 || _blocks.size() != static_cast<std::size_t>(row) * static_cast<std::size_t>(col))
    throw std::invalid_argument("TerrainMapData: the words do not fill the grid");
}

std::size_t TerrainMapData::Index(std::int32_t x, std::int32_t z) const {
  if (!Contains(x, z))
    throw std::out_of_range(engine::Format("cell ({0}, {1}) is outside the {2} x {3} map", x, z, col_, row_));
  // Cells lie row by row: in a map 400 columns wide, cell (5, 2) is word 2 * 400 + 5 = 805.
  return static_cast<std::size_t>(z) * static_cast<std::size_t>(col_) + static_cast<std::size_t>(x);
}

TerrainMapData& TerrainMapData::Current() {
  if (!maps()._currentMapData) throw std::runtime_error("no world map is current");
  return *maps()._currentMapData;
}

// Returns a reference into the current map, so the setters change the cell in memory; nothing here
// writes edits back to the cache file.
std::uint32_t& TerrainMapData::Word(std::int32_t x, std::int32_t z) { return Current()(x, z); }

void TerrainMapData::SetCurrent_Default() { SetCurrentFrom(maps()._defaultMap, "map"); }
// The size argument is ignored, here and for the expedition map; the dimensions come from the
// loaded data.
void TerrainMapData::SetCurrent_Wild(std::int32_t) { SetCurrentFrom(maps()._wildMap, "map_wild"); }
void TerrainMapData::SetCurrent_Expe(std::int32_t) { SetCurrentFrom(maps()._expeMap, "map_expe"); }

void TerrainMapData::SetCurrentMapData(std::shared_ptr<TerrainMapData> map) {
  // Assigned before the check, so after a failed switch the accessors throw instead of quietly
  // reading the previous map.
  maps()._currentMapData = std::move(map);
  if (!maps()._currentMapData) throw std::invalid_argument("the world map could not be loaded");
  TerrainUtils::MapColSize = maps()._currentMapData->col_;
  TerrainUtils::MapRowSize = maps()._currentMapData->row_;
}

std::shared_ptr<TerrainMapData> TerrainMapData::AddMapData_Square(const std::string& mapName, std::int32_t) {
  return TryLoadBinaryData(mapName);
}

std::string TerrainMapData::CachePath(const std::string& name) {
  return engine::Format("{0}/streambytes_{1}.bytes", engine::Application::persistentDataPath(), name);
}

std::shared_ptr<TerrainMapData> TerrainMapData::TryLoadBinaryData(const std::string& name) {
  const std::string fileName = "streambytes_" + name + ".bytes";
  // The name becomes a file name in the persistent folder: it must stay one.
  if (!TorvikHot::AssetsRes::IsSafeFileName(fileName)) return nullptr;
  const std::string cache = CachePath(name);
  std::error_code ignored;
  // This overload does not throw; a failed lookup counts as no cache and the bundle is asked.
  if (std::filesystem::exists(cache, ignored)) {
    // A cache that does not decode stays as it is; the asset pipeline deletes it when a new
    // version of the map's bundle arrives.
    std::optional<std::string> bytes = ReadWholeFile(cache);
    return bytes ? Decode(*bytes) : nullptr;
  }
  std::optional<std::string> bytes = services().textAssetBytes(fileName);
  if (!bytes) return nullptr;
  std::shared_ptr<TerrainMapData> map = Decode(*bytes);
  // Only bytes that decoded are cached, and through a rename, so a bad asset or a crash mid-write
  // never leaves a cache that would shadow the bundle for good.
  if (!map) return nullptr;
  std::string error;
  // Mode 0600 lets only the owner read and write. A failed write also gives no map, so null does
  // not prove that the bundle's data was bad.
  if (!engine::WriteFileAtomically(cache, *bytes, 0600, error)) return nullptr;
  return map;
}

// The reference follows later switches; copy the pointer to keep hold of one particular map.
const std::shared_ptr<TerrainMapData>& TerrainMapData::Data() { return maps()._currentMapData; }

void TerrainMapData::ResetForTests() { maps() = Maps{}; }

void TerrainMapData::GetDecorateOffsetXZ(std::int32_t x, std::int32_t z, std::uint32_t& offsetX,
                                         std::uint32_t& offsetZ) {
  const std::uint32_t word = Word(x, z);
  offsetX = _DES_DECORATE_OFFSET_X.Get(word);
  offsetZ = _DES_DECORATE_OFFSET_Z.Get(word);
}

// The two offsets occupy the same bits as the decoration id, so setting them overwrites an id, and
// SetDecorateID overwrites them.
void TerrainMapData::SetDecorateOffsetXZ(std::int32_t x, std::int32_t z, std::uint32_t offsetX,
                                         std::uint32_t offsetZ) {
  std::uint32_t& word = Word(x, z);
  _DES_DECORATE_OFFSET_X.Set(word, offsetX);
  _DES_DECORATE_OFFSET_Z.Set(word, offsetZ);
}

void TerrainMapData::GetDecorateRootXZ(std::int32_t x, std::int32_t z, std::int32_t& rootX,
                                       std::int32_t& rootZ) {
  std::uint32_t offsetX = 0, offsetZ = 0;
  GetDecorateOffsetXZ(x, z, offsetX, offsetZ);
  // Offsets point back towards lower x and z: cell (12, 7) with offsets (2, 1) has its root at
  // (10, 6). The result is not checked against the map.
  rootX = x - static_cast<std::int32_t>(offsetX);
  rootZ = z - static_cast<std::int32_t>(offsetZ);
}

// Words run on without row breaks, so 1 and 255 give "1,ff". A mapSize beyond either side of the
// map throws from Word.
std::string TerrainMapData::GetMapData(std::int32_t mapSize) {
  std::string out;
  char hex[16];
  for (std::int32_t z = 0; z < mapSize; ++z) {
    for (std::int32_t x = 0; x < mapSize; ++x) {
      std::snprintf(hex, sizeof hex, "%x,", Word(x, z));
      out += hex;
    }
  }
  // pop_back on an empty string is undefined, and a mapSize of 0 leaves it empty.
  if (!out.empty()) out.pop_back();
  return out;
}

std::string TerrainMapData::LogicMapDesc() {
  std::string out;
  // The bounds are the sizes SetCurrentMapData stored, so they must still match the current map.
  // Each row z becomes one line, such as "0,2,3".
  for (std::int32_t z = 0; z < TerrainUtils::MapRowSize; ++z) {
    for (std::int32_t x = 0; x < TerrainUtils::MapColSize; ++x) {
      if (x > 0) out += ',';
      out += std::to_string(static_cast<std::uint32_t>(GetBlockType(x, z)));
    }
    out += '\n';
  }
  return out;
}
