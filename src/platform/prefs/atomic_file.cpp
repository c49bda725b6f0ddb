/*
 * Runs the replacement as a chain of POSIX calls in which the first failure records its reason and
 * the later steps are skipped. The flush must come before the rename, or a crash could leave the
 * new name on incomplete content.
 */
#include "platform/prefs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// Reads errno, so call it before any other system call can overwrite the failing one's code.
std::string Reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may accept fewer bytes than asked, so the loop continues with the rest: 10 bytes with
    // 4 taken leaves 6.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void SyncFolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: makes the rename itself durable
    ::close(fd);
  }
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, std::string& error) {
  const std::string temp = path + kAtomicTempSuffix;
  // A leftover from an interrupted run would make the O_EXCL open below fail.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    error = Reason("cannot remove stale temporary file");
    return false;
  }
  // O_EXCL with O_NOFOLLOW: never write through a file or link that someone else placed there.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    error = Reason("cannot create temporary file");
    return false;
  }
  bool ok = true;
  if (::fchmod(fd, mode) != 0) {  // the umask may have narrowed or the caller may want it exact
    error = Reason("cannot set file mode");
    ok = false;
  } else if (!WriteAll(fd, bytes)) {
    error = Reason("write failed");
    ok = false;
  } else if (::fsync(fd) != 0) {
    error = Reason("flush failed");
    ok = false;
  }
  // The descriptor is closed on failure too, but an earlier reason is kept.
  if (::close(fd) != 0 && ok) {
    error = Reason("close failed");
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = Reason("rename failed");
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace engine
