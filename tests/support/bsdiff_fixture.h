#pragma once
// BSDIFF40 fixtures: patches made by Debian's bsdiff and applied by its bspatch (package
// "bsdiff", installed by scripts/setup), hand-made patches with chosen control triples, and
// repeatable pseudo-random data.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Runs `bsdiff old new patch`; throws std::runtime_error with its error output on failure.
void RunBsdiff(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
               const std::filesystem::path& patch);
// Runs `bspatch old new patch`; false when it refuses the patch.
bool RunBspatch(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
                const std::filesystem::path& patch);

// The same bytes for the same seed.
std::string RandomBytes(std::size_t count, std::uint32_t seed);

struct PatchTriple {
  std::int64_t add = 0;   // diff bytes added to old bytes
  std::int64_t copy = 0;  // extra bytes copied
  std::int64_t seek = 0;  // old position move
};

// The format's 8-byte sign-magnitude integer.
std::string SignMagnitude(std::int64_t value);

// A BSDIFF40 patch of these triples and blocks (each block bzip2-compressed).
std::string HandMadePatch(std::int64_t newSize, const std::vector<PatchTriple>& control,
                          const std::string& diff, const std::string& extra);

}  // namespace testsupport
