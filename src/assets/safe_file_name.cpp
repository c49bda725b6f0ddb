#include "assets/safe_file_name.h"

namespace TorvikHot::AssetsRes {

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool IsSafeAssetPath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    if (!IsSafeFileName(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)))
      return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool IsSafeAssetPath(std::string_view prefix, std::string_view asset, std::string_view postfix) {
  // Component by component across the pieces: length and dots so far of the current one.
  std::size_t length = 0, dots = 0;
  auto componentEnds = [&] { return length > 0 && !(length == dots && dots <= 2); };
  for (std::string_view piece : {prefix, asset, postfix}) {
    for (char c : piece) {
      if (c == '\\' || c == '\0') return false;
      if (c == '/') {
        if (!componentEnds()) return false;
        length = dots = 0;
        continue;
      }
      ++length;
      if (c == '.') ++dots;
    }
  }
  return componentEnds();
}

}  // namespace TorvikHot::AssetsRes
