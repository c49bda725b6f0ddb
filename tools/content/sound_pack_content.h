#pragma once
// The sound pack the content servers serve beside the bundles: the files of
// <source>/server/DorAzuza/ copied to <out>/server/DorAzuza/ with the index "config.txt", one line
// "name=size=MD5" per file (upper-case MD5), in name order. The folder is flat: a file below a
// subfolder, or a name that is not one plain file name, stops the build.
#include <filesystem>
#include <string>
#include <vector>

namespace content {

inline constexpr char kSoundPackFolder[] = "DorAzuza";
inline constexpr char kSoundPackIndex[] = "config.txt";

// The names written, in index order; none (and no folder) when the source has no sound pack.
std::vector<std::string> BuildSoundPack(const std::filesystem::path& serverSource,
                                        const std::filesystem::path& serverOut);

}  // namespace content
