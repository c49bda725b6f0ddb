/*
 * Gives one read interface over two kinds of package, a zip archive and a plain folder. Open
 * decides which kind it is, and the later calls branch on that choice. Exists and Read check the
 * entry name first, so a name with ".." never reaches the file system or libzip. All work on an
 * opened archive holds the instance's mutex, while folder access takes no lock.
 */
#include "platform/assets/package.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>

#include "platform/assets/bundle_file.h"
#include "platform/core/log.h"

namespace engine {

namespace fs = std::filesystem;

// Owns the libzip handle. zip_discard closes the archive without writing anything back.
struct Package::Zip {
  zip_t* archive = nullptr;
  ~Zip() {
    if (archive) zip_discard(archive);
  }
};

Package::Package(std::string path) : path_(std::move(path)) {}
// Defined here because unique_ptr needs the complete Zip type to destroy it.
Package::~Package() = default;

std::shared_ptr<Package> Package::Open(const std::string& path) {
  // The constructor is private, so make_shared cannot be used.
  std::shared_ptr<Package> package(new Package(path));
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    package->isFolder_ = true;
    return package;
  }
  int err = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!archive) {
    // libzip gives only a code when opening fails; this temporary error object turns it into text
    // and must be released with zip_error_fini.
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    Debug::LogError("Cannot open package " + path + ": " + zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return nullptr;
  }
  package->zip_ = std::make_unique<Zip>();
  package->zip_->archive = archive;
  return package;
}

bool Package::IsSafeEntryName(std::string_view entry) {
  // A NUL would end the name early in the C calls, so the name looked up would differ from the one
  // checked here.
  if (entry.empty() || entry.front() == '/' || entry.find('\\') != std::string_view::npos ||
      entry.find('\0') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  while (start <= entry.size()) {
    auto end = entry.find('/', start);
    if (end == std::string_view::npos) end = entry.size();
    auto part = entry.substr(start, end - start);
    // Only whole parts count: "a/../b" is refused, "a..b" is accepted.
    if (part == ".." || part == ".") return false;
    start = end + 1;
  }
  return true;
}

bool Package::Exists(std::string_view entry) const {
  if (!IsSafeEntryName(entry)) return false;
  if (isFolder_) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path_) / std::string(entry), ec);
  }
  std::lock_guard lock(mutex_);
  return zip_name_locate(zip_->archive, std::string(entry).c_str(), 0) >= 0;
}

std::optional<std::string> Package::Read(std::string_view entry) const {
  if (!IsSafeEntryName(entry)) {
    Debug::LogError("Refused package entry name: " + std::string(entry));
    return std::nullopt;
  }
  if (isFolder_) {
    std::string bytes;
    // A missing file returns empty without a log line; only a file that exists but cannot be read
    // is logged.
    if (!Exists(entry)) return std::nullopt;
    if (!ReadWholeFile((fs::path(path_) / std::string(entry)).string(), bytes)) {
      Debug::LogError("Cannot read package entry " + std::string(entry) + " of " + path_);
      return std::nullopt;
    }
    return bytes;
  }
  std::lock_guard lock(mutex_);
  // libzip needs a NUL-terminated name, which a string_view does not promise.
  std::string name(entry);
  zip_stat_t st;
  zip_stat_init(&st);
  // The size must be known, as it sets the buffer length below; a missing entry ends here without
  // a log line.
  if (zip_stat(zip_->archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
  zip_file_t* file = zip_fopen(zip_->archive, name.c_str(), 0);
  if (!file) {
    Debug::LogError("Cannot open package entry " + name + " of " + path_ + ": " +
                    zip_strerror(zip_->archive));
    return std::nullopt;
  }
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.size));
  // An empty entry skips the read and still succeeds, returning an empty string rather than no
  // value.
  zip_int64_t got = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
  bool ok = got == static_cast<zip_int64_t>(bytes.size());
  if (!ok)
    Debug::LogError("Cannot read package entry " + name + " of " + path_ + ": " + zip_file_strerror(file));
  // Closed only after the error text above was taken, since that text belongs to the file handle.
  zip_fclose(file);
  if (!ok) return std::nullopt;
  return bytes;
}

std::vector<std::string> Package::List(std::string_view prefix) const {
  std::vector<std::string> names;
  if (isFolder_) {
    std::error_code ec;
    fs::path root(path_);
    // The error-code form does not throw when a folder cannot be read; the walk stops and the
    // names found so far are returned.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      // Forward slashes and root-relative names make the result match the names inside a zip.
      std::string rel = fs::relative(it->path(), root, ec).generic_string();
      if (rel.compare(0, prefix.size(), prefix) == 0) names.push_back(rel);
    }
  } else {
    std::lock_guard lock(mutex_);
    zip_int64_t n = zip_get_num_entries(zip_->archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      const char* raw = zip_get_name(zip_->archive, static_cast<zip_uint64_t>(i), 0);
      if (!raw) continue;
      std::string name(raw);
      if (name.empty() || name.back() == '/') continue;  // folder entries
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(std::move(name));
    }
  }
  // Neither source promises an order, so sorting makes the result the same for both kinds.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<Package::Location> Package::SplitPath(std::string_view path) {
  // The last marker wins: a package path may itself contain "!".
  for (std::string_view marker : {std::string_view("!/assets/"), std::string_view("!assets/")}) {
    auto at = path.rfind(marker);
    if (at == std::string_view::npos || at == 0) continue;
    // For "base.apk!/assets/a.txt" the marker is at 8 and the entry starts at 10, giving
    // "assets/a.txt"; without the slash it would start at 9.
    std::size_t entryStart = at + 1 + (marker[1] == '/' ? 1 : 0);
    return Location{std::string(path.substr(0, at)), std::string(path.substr(entryStart))};
  }
  return std::nullopt;
}

}  // namespace engine
