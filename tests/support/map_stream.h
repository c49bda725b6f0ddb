#pragma once
// Map files written byte by byte, independently of the library's own stream writer: the records
// of a TerrainMapData stream with every id, length and type byte open to change, so tests can
// make the variants a reader must take (other ids) and those it must refuse.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

inline constexpr const char* kMapLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

struct MapStreamSpec {
  std::int32_t rootId = 1;
  std::int32_t libraryId = 2;
  std::int32_t arrayId = 3;
  std::int32_t referencedId = 3;  // what "_blocks" points to
  std::string className = "TerrainMapData";
  std::int32_t row = 0;
  std::int32_t col = 0;
  std::uint8_t rowPrimitive = 8;                     // int32
  std::optional<std::vector<std::int32_t>> lengths;  // default {row, col}
  std::uint8_t arrayKind = 2;                        // rectangular
  std::uint8_t elementType = 0;                      // primitive
  std::uint8_t elementPrimitive = 15;                // uint32
  std::vector<std::uint32_t> words;                  // written as given, whatever the lengths say
  bool end = true;                                   // the message-end record
};

std::string BuildMapStream(const MapStreamSpec& spec);

// A rows x cols spec whose word for cell (x, z) is (z << 16) | x.
MapStreamSpec CountingMap(std::int32_t rows, std::int32_t cols);

}  // namespace testsupport
