/*
 * Runs the external bsdiff and bspatch programs and also assembles patches by hand, so tests can
 * use both real patches and ones with chosen contents. The hand-made path writes all its integers
 * through SignMagnitude and compresses the three blocks separately, because the header records the
 * compressed sizes of the first two.
 */
#include "support/bsdiff_fixture.h"

#include <random>
#include <stdexcept>

#include "content/run_program.h"
#include "platform/codec/bzip2.h"

namespace testsupport {

void RunBsdiff(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
               const std::filesystem::path& patch) {
  auto result = content::RunProgram({"bsdiff", oldFile.string(), newFile.string(), patch.string()});
  if (result.exitCode != 0)
    throw std::runtime_error("bsdiff failed (scripts/setup installs it): " + result.errorOutput);
}

bool RunBspatch(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
                const std::filesystem::path& patch) {
  return content::RunProgram({"bspatch", oldFile.string(), newFile.string(), patch.string()}).exitCode == 0;
}

// The C++ standard fixes the output of mt19937, so a seed gives the same bytes on every platform.
// One draw is spent per byte.
std::string RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (auto& b : bytes) b = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Lowest byte first, with the sign in the top bit of the last byte: -258 becomes 02 01 00 00 00 00
// 00 80. Negating as unsigned avoids overflow for the smallest int64.
std::string SignMagnitude(std::int64_t value) {
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string bytes(8, '\0');
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((magnitude >> (8 * i)) & 0xFF);
  if (value < 0) bytes[7] = static_cast<char>(bytes[7] | 0x80);
  return bytes;
}

// The extra block's size is not stored; it runs to the end of the patch. `newSize` is written as
// given, without comparing it to the triples.
std::string HandMadePatch(std::int64_t newSize, const std::vector<PatchTriple>& control,
                          const std::string& diff, const std::string& extra) {
  std::string triples;
  for (const auto& t : control)
    triples += SignMagnitude(t.add) + SignMagnitude(t.copy) + SignMagnitude(t.seek);
  std::string controlBlock = engine::Bzip2::Compress(triples);
  std::string diffBlock = engine::Bzip2::Compress(diff);
  return "BSDIFF40" + SignMagnitude(static_cast<std::int64_t>(controlBlock.size())) +
         SignMagnitude(static_cast<std::int64_t>(diffBlock.size())) + SignMagnitude(newSize) + controlBlock +
         diffBlock + engine::Bzip2::Compress(extra);
}

}  // namespace testsupport
