#pragma once
// Sample world maps are authored as text, one character per cell and one line per row, and built
// into the map file the client reads ("X.map.txt" becomes the asset "X.bytes"). Lines starting
// with ";" are comments; every other line is a row of the same length. The legend is in the
// sample map content/bundles/streambytes_map/streambytes_map.map.txt.
#include <string>
#include <string_view>
#include <vector>

#include "content/content_builder.h"

namespace content {

inline constexpr std::string_view kMapSourceSuffix = ".map.txt";

// The map file of a map text; throws ContentError naming the line and column of a bad cell.
std::string BuildMapFile(std::string_view text, const std::string& fileName);

// Replaces every map text among the files with its map file (same folder, ".bytes").
std::vector<SourceFile> ConvertMapSources(std::vector<SourceFile> files);

}  // namespace content
