/*
 * Turns a text map into the client's encoded map bytes: each character becomes one packed 32-bit
 * cell word, and the words are collected row by row. ConvertMapSources picks the map texts out of
 * a file list and hands each to BuildMapFile, which splits the lines and calls CellWord per
 * character. Errors travel the other way: CellWord reports only the character, and BuildMapFile
 * adds file, line and column.
 */
#include "content/map_source.h"

#include <cstdint>

#include "worldmap/terrain_map_data.h"

namespace content {

namespace {

// Builds one cell by writing fields into a word that starts at zero, so a field that no line sets
// stays zero.
std::uint32_t CellWord(char c) {
  using TMD = TerrainMapData;
  std::uint32_t w = 0;
  auto terrain = [&w](TerrainType t) { TMD::_DES_TERRAIN_TYPE.Set(w, static_cast<std::uint32_t>(t)); };
  auto block = [&w](BlockType b) { TMD::_DES_BLOCK_TYPE.Set(w, static_cast<std::uint32_t>(b)); };
  // Written before the switch as the default theme; the ',' case sets the same field again to
  // eDirt.
  TMD::_DES_THEME.Set(w, static_cast<std::uint32_t>(ThemeType::eGreen));
  switch (c) {
    case '.': terrain(TerrainType::eGround); break;
    case ',':
      terrain(TerrainType::eGround);
      TMD::_DES_THEME.Set(w, static_cast<std::uint32_t>(ThemeType::eDirt));
      break;
    case '#':
      terrain(TerrainType::eGround);
      block(BlockType::eBlock);
      break;
    case '=':
      terrain(TerrainType::eGround);
      block(BlockType::eRoad);
      break;
    case '^': terrain(TerrainType::eHigh); break;
    case '_': terrain(TerrainType::eLow); break;
    case '~':
      terrain(TerrainType::eLow);
      TMD::_DES_LOWTYPE.Set(w, static_cast<std::uint32_t>(LowLandType::eWater));
      block(BlockType::eBlock);
      break;
    case 's':
      terrain(TerrainType::eSlope);
      TMD::_DES_DATA.Set(w, 12);
      TMD::_DES_SLOPEDIR.Set(w, 0);
      TMD::_DES_SLOPEHIGHLOW.Set(w, 1);
      break;
    case 'T':
      terrain(TerrainType::eGround);
      block(BlockType::eDeco);
      TMD::_DES_DECORATE_STATE.Set(w, static_cast<std::uint32_t>(DecorateState::eRoot));
      TMD::_DES_DECORATE_TYPE.Set(w, static_cast<std::uint32_t>(DecorateType::eDeco));
      TMD::_DES_DECORATE_ID.Set(w, 1);
      break;
    case 'o':
      terrain(TerrainType::eGround);
      block(BlockType::eDeco);
      TMD::_DES_DECORATE_STATE.Set(w, static_cast<std::uint32_t>(DecorateState::eOffset));
      TMD::_DES_DECORATE_TYPE.Set(w, static_cast<std::uint32_t>(DecorateType::eDeco));
      TMD::_DES_DECORATE_OFFSET_X.Set(w, 1);
      break;
    default: throw ContentError(std::string("unknown map cell '") + c + "'");
  }
  return w;
}

}  // namespace

std::string BuildMapFile(std::string_view text, const std::string& fileName) {
  std::vector<std::uint32_t> words;
  std::int32_t rows = 0, cols = -1, lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline: npos + 1 would wrap to 0 and hand back the same text
    // forever, so npos ends the input instead.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    const auto where = [&](std::size_t column) {
      return fileName + ":" + std::to_string(lineNumber) + ":" + std::to_string(column + 1) + ": ";
    };
    // The first row fixes the width. Blank and comment lines do not get here, so cols is at least
    // 1 once a row was seen.
    if (cols < 0) cols = static_cast<std::int32_t>(line.size());
    if (static_cast<std::int32_t>(line.size()) != cols)
      throw ContentError(where(0) + "rows of a map must all have " + std::to_string(cols) + " cells");
    for (std::size_t x = 0; x < line.size(); ++x) {
      try {
        words.push_back(CellWord(line[x]));
      } catch (const ContentError& e) {
        throw ContentError(where(x) + e.what());
      }
    }
    ++rows;
  }
  if (rows == 0 || cols <= 0) throw ContentError(fileName + ": a map needs at least one row");
  if (rows > TerrainMapData::kMaxSide || cols > TerrainMapData::kMaxSide)
    throw ContentError(fileName + ": a map side is at most " + std::to_string(TerrainMapData::kMaxSide) +
                       " cells");
  // The width check above guarantees rows * cols words in row order: ".#" over "~." gives 2 rows,
  // 2 columns and 4 words.
  return TerrainMapData(rows, cols, std::move(words)).Encode();
}

std::vector<SourceFile> ConvertMapSources(std::vector<SourceFile> files) {
  for (SourceFile& f : files) {
    const std::string& p = f.relativePath;
    // A path that is nothing but the suffix is left alone, since no name would remain before
    // ".bytes".
    if (p.size() <= kMapSourceSuffix.size() || !p.ends_with(kMapSourceSuffix)) continue;
    // Built while the path still has its old name, so errors point at the text file.
    f.bytes = BuildMapFile(f.bytes, p);
    f.relativePath = p.substr(0, p.size() - kMapSourceSuffix.size()) + ".bytes";
  }
  return files;
}

}  // namespace content
