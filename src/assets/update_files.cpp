/*
 * Deletes files through one announced path and clears the bundle folder of names that an
 * unfinished update leaves. RemoveLeftovers picks files by name, lets the caller's isBundle spare
 * some, and sends the rest through Delete, which tells the hook before it touches the disk.
 */
#include "assets/update_files.h"

#include <filesystem>
#include <vector>

#include "core/logger.h"

namespace TorvikHot::AssetsRes::UpdateFiles {
namespace {

Hook& CurrentHook() {
  static Hook hook;
  return hook;
}

bool EndsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

// Tests the shape alone, 32 hexadecimal digits in either case; nothing is hashed or compared.
bool IsMd5Name(std::string_view name) {
  if (name.size() != 32) return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

void SetHookForTests(Hook hook) { CurrentHook() = std::move(hook); }

void Before(std::string_view operation, const std::string& path) {
  if (const Hook& hook = CurrentHook()) hook(operation, path);
}

bool Delete(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  // Announced after the existence test, so a missing file raises no hook call, and before the
  // removal, so a hook that throws leaves the file in place.
  Before("delete", path);
  if (std::filesystem::remove(path, ec) || !std::filesystem::exists(path)) return true;
  Logger::LogError("Cannot delete " + path + ": " + ec.message());
  return false;
}

bool IsLeftoverName(std::string_view name) {
  // ".tmp." counts anywhere in the name because digits follow it: "a.tmp.123" matches, "a.tmp"
  // does not. "temp" must be the whole name, and the other marks must end it.
  return name == "temp" || name.find(".tmp.") != std::string_view::npos || EndsWith(name, ".download") ||
         EndsWith(name, "_raw") || EndsWith(name, "_v2") || EndsWith(name, "_@decode@") ||
         EndsWith(name, "_@temp@") || EndsWith(name, "~tmp") || IsMd5Name(name);
}

std::size_t RemoveLeftovers(const std::string& bundleFolder,
                            const std::function<bool(const std::string& fileName)>& isBundle) {
  std::size_t removed = 0;
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  // Paths are gathered first and deleted afterwards, so the folder does not change under the
  // iterator. A folder that cannot be opened sets ec, and the result is 0.
  for (auto it = std::filesystem::directory_iterator(bundleFolder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && IsLeftoverName(name) && !(isBundle && isBundle(name)))
      found.push_back(it->path());
  }
  for (const auto& path : found) {
    if (Delete(path.string())) ++removed;
  }
  if (removed > 0) Logger::Log("Removed " + std::to_string(removed) + " files left by an earlier update");
  return removed;
}

}  // namespace TorvikHot::AssetsRes::UpdateFiles
