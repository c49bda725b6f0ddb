/*
 * Opens files by descriptor first and checks the type on that descriptor, so the file checked is
 * the file used even if the path changes meanwhile. ReadRegularFile builds on OpenRegularFile and
 * adds a size limit; OpenPrivateFileForWriting makes the same check for output and wraps the
 * descriptor in a stdio stream. Failures come back as a status or a null or false result with a
 * text, and a descriptor opened on the way is closed first.
 */
#include "platform/core/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// Reads errno as it stands, so it must be called before close or another call can overwrite it.
std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

int OpenRegularFile(const std::string& path, FileRead& status, std::string& error, bool followLinks) {
  // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a writer.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ENOENT) {
      status = FileRead::kMissing;
      return -1;
    }
    status = errno == ENXIO ? FileRead::kNotRegular : FileRead::kFailed;  // ENXIO: a device or socket
    error = Reason(status == FileRead::kNotRegular ? "not a regular file" : "cannot open");
    if (errno == ELOOP && !followLinks) error = "a symbolic link";
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    status = FileRead::kFailed;
    error = Reason("cannot inspect");
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    status = FileRead::kNotRegular;
    error = std::string(KindOf(st.st_mode)) + ", not a regular file";
    ::close(fd);
    return -1;
  }
  // The flag was needed for the open alone; the caller gets a descriptor with ordinary blocking
  // reads.
  int current = ::fcntl(fd, F_GETFL);
  if (current >= 0) ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
  status = FileRead::kRead;
  return fd;
}

FileRead ReadRegularFile(const std::string& path, std::string& bytes, std::string& error,
                         std::size_t maxBytes) {
  FileRead status = FileRead::kFailed;
  int fd = OpenRegularFile(path, status, error);
  if (fd < 0) return status;
  std::string read;
  struct stat st {};
  // The size is only an early refusal and a reserve hint. A file that reports 0 is still read to
  // its end below.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
      ::close(fd);
      error = "larger than " + std::to_string(maxBytes) + " bytes";
      return FileRead::kTooLarge;
    }
    read.reserve(static_cast<std::size_t>(st.st_size));
  }
  char buffer[1 << 16];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before it delivered data, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason("read failed");
      ::close(fd);
      return FileRead::kFailed;
    }
    if (n == 0) break;
    read.append(buffer, static_cast<std::size_t>(n));
    if (read.size() > maxBytes) {  // grew while being read
      ::close(fd);
      error = "larger than " + std::to_string(maxBytes) + " bytes";
      return FileRead::kTooLarge;
    }
  }
  ::close(fd);
  // Handed over only after the last read, which keeps the caller's bytes intact on a failure.
  bytes = std::move(read);
  return FileRead::kRead;
}

bool CreatePrivateFolders(const std::string& folder, std::string& error) {
  std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
  // "a/b/" ends in an empty name; its parent path is "a/b".
  if (!path.has_filename()) path = path.parent_path();  // written with a trailing "/"
  std::filesystem::path built;
  // Creates from the top down: "/x/y" tries "/", "/x" and "/x/y" in turn.
  for (const auto& part : path) {
    built /= part;
    if (::mkdir(built.c_str(), kPrivateFolderMode) == 0) continue;
    // EEXIST is also the answer when a plain file has the name, hence the folder check after the
    // loop.
    if (errno != EEXIST) {
      error = Reason(("cannot create " + built.string()).c_str());
      return false;
    }
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) {
    error = path.string() + " is not a folder";
    return false;
  }
  return true;
}

std::FILE* OpenPrivateFileForWriting(const std::string& path, std::string& error) {
  // With O_NONBLOCK, opening a FIFO that has no reader fails instead of waiting for one.
  // O_NOFOLLOW refuses a symbolic link as the last part of the path.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                  kPrivateFileMode);
  if (fd < 0) {
    error = Reason("cannot open");
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  ::fchmod(fd, kPrivateFileMode);  // an existing file keeps its mode through O_CREAT
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    error = Reason("cannot open");
    ::close(fd);
  }
  // The stream now owns the descriptor, so the caller's fclose closes both.
  return file;
}

}  // namespace engine
