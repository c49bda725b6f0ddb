#include "core/persistent_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/core/application.h"

namespace fs = std::filesystem;

namespace TorvikHot {

namespace {

// Resolves ".." by name before asking the file system, so that the part of the path that does
// not exist yet (and is therefore kept as written by weakly_canonical) holds no ".." either.
std::optional<fs::path> Resolve(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(path.lexically_normal(), error);
  if (error) return std::nullopt;
  return resolved;
}

bool IsWithin(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ResolveInsidePersistentFolder(const std::string& path) {
  const std::string& folder = engine::Application::persistentDataPath();
  if (folder.empty() || path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  std::optional<fs::path> root = Resolve(fs::absolute(fs::path(folder)));
  if (!root) return std::nullopt;
  fs::path asked(path);
  if (asked.is_relative()) asked = *root / asked;
  std::optional<fs::path> resolved = Resolve(asked);
  if (!resolved || !IsWithin(*resolved, *root)) return std::nullopt;
  return resolved->string();
}

}  // namespace TorvikHot
