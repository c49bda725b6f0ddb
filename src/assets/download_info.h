#pragma once
// One entry of the opening update's plan: the server catalogue's item and how its bundle is
// brought into the bundle folder.
#include <cstdint>
#include <optional>
#include <string>

#include "assets/my_manifest.h"

namespace TorvikHot::AssetsRes {

class DownloadInfo {
 public:
  enum class Type {
    Unkown = 0,               // only before the plan decides
    Decompress = 1,           // copy out of the package: the package holds the wanted file
    DecompressThenPatch = 2,  // copy out of the package, then patch that copy
    Patch = 3,                // patch the copy in the bundle folder
    Download = 4,             // download the whole bundle
  };

  MyManifest::Item item;  // bundle, priority, size (KB), hash (upper-case MD5)
  Type type = Type::Unkown;
  std::optional<std::string> currentHash;  // MD5 of the usable copy in the bundle folder
  std::optional<std::string> inpackHash;   // MD5 of the copy inside the package
  std::uint32_t estimatedSize = 0;         // KB to transfer: 0 for a copy, the patch or the bundle size
};

}  // namespace TorvikHot::AssetsRes
