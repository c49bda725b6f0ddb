#pragma once
// The bundle container. Little-endian layout:
//   "TVKB"  u32 version  u64 file size  u32 table size  u32 CRC-32 of the table
//   table:  name, dependency count + names, entry count + entries
//           entry = path, kind (u8), object name, u64 offset, u64 size (offset from file start)
//   payloads, in entry order, back to back
// Strings are a u32 byte count and the bytes. Entries keep authoring order; paths are lower case.
// The same input always gives the same bytes, so a bundle's MD5 is stable.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"

namespace engine {

inline constexpr char kBundleMagic[4] = {'T', 'V', 'K', 'B'};
inline constexpr std::uint32_t kBundleVersion = 1;

struct BundleEntry {
  std::string path;  // lower-case full path, e.g. "assets/lua2/game.lua.txt"
  AssetKind kind = AssetKind::Bytes;
  std::string objectName;  // file name without its last extension, authored case
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct BundleTable {
  std::string name;
  std::vector<std::string> dependencies;  // informational; the catalogue is the authority
  std::vector<BundleEntry> entries;
};

// Malformed or truncated bundle bytes.
class BundleFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One asset to write.
struct BundleSource {
  std::string path;  // lower-cased on write
  AssetKind kind = AssetKind::Bytes;
  std::string objectName;  // empty: derived from the path
  std::string payload;
};

// Serialises a bundle. Throws std::invalid_argument for an Object kind, an empty or repeated path.
std::string WriteBundle(std::string_view name, const std::vector<std::string>& dependencies,
                        const std::vector<BundleSource>& assets);

// Reads and checks the table of a whole bundle file: sizes, CRC, kinds, payload bounds, repeated
// paths. Throws BundleFormatError naming what is wrong.
BundleTable ReadBundleTable(std::string_view bytes);

std::string ToLowerAscii(std::string_view text);

}  // namespace engine
