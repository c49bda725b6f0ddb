/*
 * Checks a freshly written file against its expected MD5 and swaps it in for the working one.
 * PlaceIfMd5Matches decides and hands a matching file to MoveIntoPlace, which can also be called
 * alone when there is no hash to check. Both clean up the written file on failure.
 */
#include "assets/checked_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/codec/digest.h"
#include "platform/prefs/atomic_file.h"

namespace TorvikHot::AssetsRes {
namespace {

bool FlushToDisk(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

std::optional<std::string> FileMd5(const std::string& path) {
  std::string md5 = engine::Md5HexOfFile(path);
  // An empty digest can stand for failure because even a file without bytes has a 32-digit MD5.
  if (md5.empty()) return std::nullopt;
  return md5;
}

const char* ToString(PlaceResult result) {
  switch (result) {
    case PlaceResult::Placed: return "placed";
    case PlaceResult::NoExpectedHash: return "no expected MD5";
    case PlaceResult::Unreadable: return "file cannot be read";
    case PlaceResult::Mismatch: return "MD5 mismatch";
    case PlaceResult::MoveFailed: return "cannot move into place";
  }
  return "unknown";
}

PlaceResult PlaceIfMd5Matches(const std::string& written, const std::string& target,
                              std::string_view expectedMd5) {
  PlaceResult result = PlaceResult::Placed;
  if (expectedMd5.empty()) {
    result = PlaceResult::NoExpectedHash;
  } else if (auto md5 = FileMd5(written); !md5) {
    result = PlaceResult::Unreadable;
  } else if (*md5 != expectedMd5) {
    result = PlaceResult::Mismatch;
  } else if (!MoveIntoPlace(written, target)) {
    // Returns directly because MoveIntoPlace has already deleted the written file.
    return PlaceResult::MoveFailed;
  }
  if (result != PlaceResult::Placed) {
    std::error_code ec;
    std::filesystem::remove(written, ec);
  }
  return result;
}

bool MoveIntoPlace(const std::string& written, const std::string& target) {
  // The flush comes first so that the target name never points at data not yet on disk; if it
  // fails, the rename is not tried.
  if (!FlushToDisk(written) || std::rename(written.c_str(), target.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::remove(written, ec);
    return false;
  }
  engine::SyncFolderOf(target);
  return true;
}

}  // namespace TorvikHot::AssetsRes
