#pragma once
// The cell grid of one world map: one 32-bit word per cell, row z by row z, with bit fields for
// what occupies the cell, its ground theme and height class, auto-tile shape, slope, water and
// decoration. The three maps of the game ("map", "map_wild", "map_expe") are loaded once, from
// the cache file in the persistent data folder or else from their bundle, and kept for the life
// of the process; the static accessors read and write the current one. Main thread only.
//
//   TerrainMapData::SetCurrent_Default();                    // loads "map" on first use
//   if (TerrainMapData::GetTerrainType(x, z) == TerrainType::eHigh) ...
//   TerrainMapData::SetAutoData(x, z, 12);                   // the cached copy only
//
// A map must be current before any accessor runs; without one they throw std::runtime_error, and a
// cell outside the map throws std::out_of_range (both reach scripts as script errors).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "worldmap/terrain_bit.h"

enum class BlockType : std::uint32_t { eEmpty = 0, eDeco = 1, eRoad = 2, eBlock = 3 };
enum class TerrainType : std::uint32_t { eLow = 0, eGround = 1, eHigh = 2, eSlope = 3 };
enum class LowLandType : std::uint32_t { eNone = 0, eWater = 1 };
enum class HighLowSideType : std::uint32_t {
  eNone = 0,
  e1_2_1 = 2,
  e1_2_2 = 3,
  e1_3_1 = 4,
  e1_3_2 = 5,
  e1_3_3 = 6,
  e2_2_1 = 7,
  e2_2_2 = 8,
  e2_3_1 = 9,
  e2_3_2 = 10,
  e2_3_3 = 11,
};
enum class DecorateState : std::uint32_t { eRoot = 0, eOffset = 1 };
enum class DecorateType : std::uint32_t { eBlock = 0, eDeco = 1, eRoad = 2, eDecoFree = 3 };
enum class ThemeType : std::uint32_t { eDirt = 0, eGreen = 1, eBlack = 2 };

class TerrainMapData {
 public:
  // The cell word's fields.
  static constexpr TerrainBit _DES_BLOCK_TYPE{0, 2};
  static constexpr TerrainBit _DES_BLOCK_HOLLOW{2, 1};
  static constexpr TerrainBit _DES_THEME{3, 2};
  static constexpr TerrainBit _DES_TERRAIN_TYPE{5, 2};
  static constexpr TerrainBit _DES_DATA{7, 4};
  static constexpr TerrainBit _DES_SLOPEDIR{11, 2};
  static constexpr TerrainBit _DES_SLOPEHIGHLOW{13, 1};
  static constexpr TerrainBit _DES_LOWTYPE{14, 2};
  static constexpr TerrainBit _DES_HIGHLOW_SIDETYPE{16, 4};
  static constexpr TerrainBit _DES_DECORATE_STATE{20, 1};
  static constexpr TerrainBit _DES_DECORATE_TYPE{21, 2};
  static constexpr TerrainBit _DES_DECORATE_OFFSET_X{23, 4};
  static constexpr TerrainBit _DES_DECORATE_OFFSET_Z{27, 4};
  static constexpr TerrainBit _DES_DECORATE_ID = _DES_DECORATE_OFFSET_X | _DES_DECORATE_OFFSET_Z;
  static constexpr TerrainBit _DES_DECORATE_DATA =
      _DES_DECORATE_ID | _DES_DECORATE_STATE | _DES_DECORATE_TYPE;

  // The largest row or column count a map file may hold (a 4096 x 4096 map is 64 MiB of words).
  static constexpr std::int32_t kMaxSide = 4096;
  static constexpr const char* kClassName = "TerrainMapData";

  // What the loader asks of the asset pipeline: the bytes of a text asset by file name, none
  // when it is missing or not a text asset. The default asks the bundle loader.
  struct Services {
    std::function<std::optional<std::string>(const std::string& assetName)> textAssetBytes;
  };
  static void SetServices(Services services);  // empty members keep their defaults
  static void ResetServices();

  // A grid of row x col cells; `blocks` holds row * col words (throws std::invalid_argument otherwise).
  TerrainMapData(std::int32_t row, std::int32_t col, std::vector<std::uint32_t> blocks);

  std::int32_t row() const { return row_; }
  std::int32_t col() const { return col_; }
  const std::vector<std::uint32_t>& blocks() const { return _blocks; }
  // The word of cell (x, z); throws std::out_of_range outside the map.
  std::uint32_t operator()(std::int32_t x, std::int32_t z) const { return _blocks[Index(x, z)]; }
  std::uint32_t& operator()(std::int32_t x, std::int32_t z) { return _blocks[Index(x, z)]; }
  bool Contains(std::int32_t x, std::int32_t z) const { return x >= 0 && z >= 0 && x < col_ && z < row_; }

  // --- the map file: one MS-NRBF stream of this class ---
  // The map the stream holds, none when the bytes are not such a stream (with the reason).
  static std::shared_ptr<TerrainMapData> Decode(std::string_view bytes, std::string* why = nullptr);
  std::string Encode(std::string_view libraryName = "Assembly-CSharp") const;

  // --- the maps of the game ---
  static void SetCurrent_Default();
  static void SetCurrent_Wild(std::int32_t size);
  static void SetCurrent_Expe(std::int32_t size);
  // Makes the map current and copies its size into TerrainUtils. With no map the current map
  // becomes empty, the sizes stay, and the call throws std::invalid_argument.
  static void SetCurrentMapData(std::shared_ptr<TerrainMapData> map);
  static std::shared_ptr<TerrainMapData> AddMapData_Square(const std::string& mapName, std::int32_t size);
  // Loads "streambytes_" + name + ".bytes": the cache file when present (a cache that does not
  // decode stays and gives no map), else the bundle's text asset, which is cached only once it
  // decoded. None on any failure.
  static std::shared_ptr<TerrainMapData> TryLoadBinaryData(const std::string& name);
  static std::string CachePath(const std::string& name);
  static const std::shared_ptr<TerrainMapData>& Data();
  // Forgets the loaded maps and the current one (tests).
  static void ResetForTests();

  // --- fields of the current map by cell, and of a given word ---
  static BlockType GetBlockType(std::int32_t x, std::int32_t z) { return GetBlockType(Word(x, z)); }
  static BlockType GetBlockType(std::uint32_t word) {
    return static_cast<BlockType>(_DES_BLOCK_TYPE.Get(word));
  }
  static void SetBlockType(std::int32_t x, std::int32_t z, BlockType v) {
    _DES_BLOCK_TYPE.Set(Word(x, z), static_cast<std::uint32_t>(v));
  }
  static bool IsBlockHollow(std::int32_t x, std::int32_t z) { return _DES_BLOCK_HOLLOW.Get(Word(x, z)) == 1; }
  static void SetBlockHollow(std::int32_t x, std::int32_t z, bool v) {
    _DES_BLOCK_HOLLOW.Set(Word(x, z), v ? 1 : 0);
  }
  static std::uint32_t GetTheme(std::int32_t x, std::int32_t z) { return GetTheme(Word(x, z)); }
  static std::uint32_t GetTheme(std::uint32_t word) { return _DES_THEME.Get(word); }
  static void SetTheme(std::int32_t x, std::int32_t z, std::uint32_t v) { _DES_THEME.Set(Word(x, z), v); }
  static TerrainType GetTerrainType(std::int32_t x, std::int32_t z) { return GetTerrainType(Word(x, z)); }
  static TerrainType GetTerrainType(std::uint32_t word) {
    return static_cast<TerrainType>(_DES_TERRAIN_TYPE.Get(word));
  }
  static std::uint32_t GetAutoData(std::int32_t x, std::int32_t z) { return GetAutoData(Word(x, z)); }
  static std::uint32_t GetAutoData(std::uint32_t word) { return _DES_DATA.Get(word); }
  static void SetAutoData(std::int32_t x, std::int32_t z, std::uint32_t v) { _DES_DATA.Set(Word(x, z), v); }
  static std::uint32_t GetSlopeDir(std::int32_t x, std::int32_t z) { return GetSlopeDir(Word(x, z)); }
  static std::uint32_t GetSlopeDir(std::uint32_t word) { return _DES_SLOPEDIR.Get(word); }
  static void SetSlopeDir(std::int32_t x, std::int32_t z, std::uint32_t v) {
    _DES_SLOPEDIR.Set(Word(x, z), v);
  }
  static bool GetSlopeHighLow(std::int32_t x, std::int32_t z) { return GetSlopeHighLow(Word(x, z)); }
  static bool GetSlopeHighLow(std::uint32_t word) { return _DES_SLOPEHIGHLOW.Get(word) == 1; }
  static void SetSlopeHighLow(std::int32_t x, std::int32_t z, bool v) {
    _DES_SLOPEHIGHLOW.Set(Word(x, z), v ? 1 : 0);
  }
  static LowLandType GetLowType(std::int32_t x, std::int32_t z) { return GetLowType(Word(x, z)); }
  static LowLandType GetLowType(std::uint32_t word) {
    return static_cast<LowLandType>(_DES_LOWTYPE.Get(word));
  }
  static HighLowSideType GetHighLowSideType(std::int32_t x, std::int32_t z) {
    return GetHighLowSideType(Word(x, z));
  }
  static HighLowSideType GetHighLowSideType(std::uint32_t word) {
    return static_cast<HighLowSideType>(_DES_HIGHLOW_SIDETYPE.Get(word));
  }
  static void SetHighLowSideType(std::int32_t x, std::int32_t z, HighLowSideType v) {
    _DES_HIGHLOW_SIDETYPE.Set(Word(x, z), static_cast<std::uint32_t>(v));
  }
  static DecorateState GetDecorateState(std::int32_t x, std::int32_t z) {
    return GetDecorateState(Word(x, z));
  }
  static DecorateState GetDecorateState(std::uint32_t word) {
    return static_cast<DecorateState>(_DES_DECORATE_STATE.Get(word));
  }
  static void SetDecorateState(std::int32_t x, std::int32_t z, DecorateState v) {
    _DES_DECORATE_STATE.Set(Word(x, z), static_cast<std::uint32_t>(v));
  }
  static DecorateType GetDecorateType(std::int32_t x, std::int32_t z) { return GetDecorateType(Word(x, z)); }
  static DecorateType GetDecorateType(std::uint32_t word) {
    return static_cast<DecorateType>(_DES_DECORATE_TYPE.Get(word));
  }
  static void SetDecorateType(std::int32_t x, std::int32_t z, DecorateType v) {
    _DES_DECORATE_TYPE.Set(Word(x, z), static_cast<std::uint32_t>(v));
  }
  static std::uint32_t GetDecorateID(std::int32_t x, std::int32_t z) { return GetDecorateID(Word(x, z)); }
  static std::uint32_t GetDecorateID(std::uint32_t word) { return _DES_DECORATE_ID.Get(word); }
  static void SetDecorateID(std::int32_t x, std::int32_t z, std::uint32_t v) {
    _DES_DECORATE_ID.Set(Word(x, z), v);
  }
  static void GetDecorateOffsetXZ(std::int32_t x, std::int32_t z, std::uint32_t& offsetX,
                                  std::uint32_t& offsetZ);
  static void SetDecorateOffsetXZ(std::int32_t x, std::int32_t z, std::uint32_t offsetX,
                                  std::uint32_t offsetZ);
  static bool HasDecorate(std::int32_t x, std::int32_t z) { return HasDecorate(Word(x, z)); }
  static bool HasDecorate(std::uint32_t word) { return _DES_DECORATE_ID.Get(word) != 0; }
  // Meant for eOffset cells: subtracts whatever the offset bits hold.
  static void GetDecorateRootXZ(std::int32_t x, std::int32_t z, std::int32_t& rootX, std::int32_t& rootZ);
  // Clears the id or offsets, the state and the type.
  static void RemoveDecorate(std::int32_t x, std::int32_t z) { Word(x, z) &= _DES_DECORATE_DATA.uflag(); }

  // Debugging dumps: the words of the top-left square in hexadecimal, and the block types.
  static std::string GetMapData(std::int32_t mapSize);
  static std::string LogicMapDesc();

 private:
  std::size_t Index(std::int32_t x, std::int32_t z) const;
  // The word of cell (x, z) of the current map.
  static std::uint32_t& Word(std::int32_t x, std::int32_t z);
  static TerrainMapData& Current();

  std::vector<std::uint32_t> _blocks;
  std::int32_t row_ = 0;
  std::int32_t col_ = 0;
};
