#pragma once
// Names that come from a catalogue end up in file paths (the bundle folder, the package, the
// content server). These checks keep such a name from leaving its folder.
#include <string_view>

namespace TorvikHot::AssetsRes {

// One plain file-name component: not empty, not "." or "..", and without "/", "\" or NUL.
bool IsSafeFileName(std::string_view name);

// A relative path of safe components joined by "/" (an asset path inside a bundle).
bool IsSafeAssetPath(std::string_view path);
// The same test on the path the three pieces make when joined (prefix + asset + postfix), without
// building it.
bool IsSafeAssetPath(std::string_view prefix, std::string_view asset, std::string_view postfix);

}  // namespace TorvikHot::AssetsRes
