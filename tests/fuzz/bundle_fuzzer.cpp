// The bundle container reader. Every input is read as it is, and once more with its header's
// file size and table CRC made to fit, so that the fuzzer reaches the table behind the checksum.
// A bundle that reads lies within its bytes and writes back to exactly the same bytes.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/bundle_format.h"

namespace {

constexpr std::size_t kHeaderSize = 24;

void PutU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Check(std::string_view bytes) {
  engine::BundleTable table;
  try {
    table = engine::ReadBundleTable(bytes);
  } catch (const engine::BundleFormatError&) {
    return;
  }
  std::vector<engine::BundleSource> sources;
  for (const auto& e : table.entries) {
    if (e.offset > bytes.size() || e.size > bytes.size() - e.offset) std::abort();
    sources.push_back({e.path, e.kind, e.objectName, std::string(bytes.substr(e.offset, e.size))});
  }
  if (engine::WriteBundle(table.name, table.dependencies, sources) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  if (size < kHeaderSize) return 0;
  std::string fitted(bytes);
  std::uint64_t fileSize = size;
  for (int i = 0; i < 8; ++i) fitted[8 + i] = static_cast<char>((fileSize >> (8 * i)) & 0xFF);
  std::uint32_t tableSize = 0;
  for (int i = 0; i < 4; ++i)
    tableSize |= std::uint32_t(static_cast<unsigned char>(fitted[16 + i])) << (8 * i);
  if (tableSize <= size - kHeaderSize) {
    auto crc = crc32(0L, reinterpret_cast<const Bytef*>(fitted.data() + kHeaderSize), tableSize);
    PutU32(fitted, 20, static_cast<std::uint32_t>(crc));
  }
  Check(fitted);
  return 0;
}
