#pragma once
// Names that come from a catalogue end up in file paths (the bundle folder, the package, the
// content server). These checks keep such a name from leaving its folder.
#include <cstddef>
#include <string_view>

namespace TorvikHot::AssetsRes {

// One plain file-name component: not empty, not "." or "..", and without "/", "\" or NUL.
bool IsSafeFileName(std::string_view name);

// A relative path of safe components joined by "/" (an asset path inside a bundle).
bool IsSafeAssetPath(std::string_view path);
// The same test on the path the three pieces make when joined (prefix + asset + postfix), without
// building it.
bool IsSafeAssetPath(std::string_view prefix, std::string_view asset, std::string_view postfix);

// That test for every asset of one record: the shared prefix is walked once, and each asset is
// scanned eight bytes at a time.
class AssetPathCheck {
 public:
  AssetPathCheck(std::string_view prefix, std::string_view postfix);
  bool IsSafe(std::string_view asset) const;

 private:
  // Where a walk stands: the length and the dots so far of its current component.
  struct Walk {
    std::size_t length = 0, dots = 0;
    bool ok = true;
    bool ComponentEnds() const { return length > 0 && !(length == dots && dots <= 2); }
    void Extend(std::string_view part);  // a part without separators
    void Over(std::string_view piece);
  };
  Walk afterPrefix_;
  std::string_view postfix_;
};

}  // namespace TorvikHot::AssetsRes
