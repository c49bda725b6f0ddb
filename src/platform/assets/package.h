#pragma once
// The application package: a zip archive like an Android package, or a folder laid out the same
// way, with the shipped files under "assets/". Entry names are relative to the package root
// ("assets/manifest_in"). Reads are safe from any thread.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Package {
 public:
  // Empty (and an error in the log) when the path is neither a readable zip nor a folder.
  static std::shared_ptr<Package> Open(const std::string& path);
  ~Package();
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  const std::string& path() const { return path_; }
  bool Exists(std::string_view entry) const;
  // The entry's bytes; empty when it is missing or cannot be read (logged). Names that leave the
  // package root (absolute, "..", backslashes) are refused.
  std::optional<std::string> Read(std::string_view entry) const;
  // Files whose names start with the prefix, sorted by name.
  std::vector<std::string> List(std::string_view prefix = {}) const;

  // "<package>!assets/<name>" and "<package>!/assets/<name>": the package path and the entry.
  struct Location {
    std::string package;
    std::string entry;
  };
  static std::optional<Location> SplitPath(std::string_view path);

  // An entry name that stays inside the package root.
  static bool IsSafeEntryName(std::string_view entry);

 private:
  explicit Package(std::string path);
  std::string path_;
  bool isFolder_ = false;
  struct Zip;
  std::unique_ptr<Zip> zip_;
  mutable std::mutex mutex_;  // libzip archives are not safe for concurrent use
};

}  // namespace engine
