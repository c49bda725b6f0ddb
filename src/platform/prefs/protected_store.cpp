/*
 * Stores each record as a file of raw bytes and goes to the disk on every call, with no copy kept
 * in memory. Set, Get and Delete share one sequence: check the name, take the mutex, check or
 * repair the folder, then touch the record. The name check must come first because the name
 * becomes part of a path.
 */
#include "platform/prefs/protected_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/log.h"
#include "platform/prefs/atomic_file.h"

namespace engine {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// One lock covers all records, so two threads writing the same name cannot collide on its
// temporary file.
std::mutex& storeMutex() {
  static std::mutex m;
  return m;
}

void LogFailure(const std::string& what, const std::string& name) {
  Debug::LogError("Protected storage: " + what + " (record \"" + name + "\")");
}

// Creates the folder or tightens an existing one. Refuses anything that is not a plain folder of
// this user (a link could send secrets elsewhere).
bool EnsureFolder(const std::string& folder, std::string& error) {
  CreatePrivateFolders(std::filesystem::path(folder).parent_path().string(), error);
  // An existing entry is accepted for now; the checks below decide whether it is usable.
  if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    error = std::string("cannot create the folder: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test instead of being
  // followed.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    error = "the folder is not a private folder of this user";
    return false;
  }
  // Covers a folder that existed with wider rights: 0755 becomes 0700.
  if ((st.st_mode & 07777) != kFolderMode && ::chmod(folder.c_str(), kFolderMode) != 0) {
    error = std::string("cannot restrict the folder: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Expects a name that passed IsValidName(), which has no slash and so cannot lead out of the
// folder.
std::string RecordPath(const std::string& name) { return ProtectedStore::FolderPath() + "/" + name; }

}  // namespace

std::string ProtectedStore::FolderPath() {
  return (std::filesystem::path(Application::persistentDataPath()) / kProtectedFolderName).string();
}

bool ProtectedStore::IsValidName(const std::string& name) {
  // Refusing a leading dot also rules out "." and "..". The "~" of the temporary suffix is not
  // allowed either, so a temporary file never has the name of a record.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool ProtectedStore::Set(const std::string& name, std::string_view value) {
  if (!IsValidName(name)) {
    LogFailure("invalid record name", name);
    return false;
  }
  std::lock_guard lock(storeMutex());
  std::string error;
  if (!EnsureFolder(FolderPath(), error) || !WriteFileAtomically(RecordPath(name), value, kFileMode, error)) {
    LogFailure("write failed: " + error, name);
    return false;
  }
  return true;
}

std::optional<std::string> ProtectedStore::Get(const std::string& name) {
  if (!IsValidName(name)) {
    LogFailure("invalid record name", name);
    return std::nullopt;
  }
  std::lock_guard lock(storeMutex());
  std::string error;
  if (!EnsureFolder(FolderPath(), error)) {
    LogFailure("read failed: " + error, name);
    return std::nullopt;
  }
  FileRead status = FileRead::kFailed;
  int fd = OpenRegularFile(RecordPath(name), status, error, /*followLinks=*/false);
  if (fd < 0) {
    // A missing record is an ordinary answer and is not logged.
    if (status != FileRead::kMissing) LogFailure("read failed: " + error, name);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> value;
  if (::fstat(fd, &st) != 0) {
    LogFailure(std::string("read failed: ") + std::strerror(errno), name);
  } else {
    if ((st.st_mode & 07777) != kFileMode) ::fchmod(fd, kFileMode);
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    // An interrupted read is retried. The loop ends with 0 at the end of the file or a negative
    // count on an error.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    // After an error the bytes read so far are dropped, while an empty file gives an empty string,
    // not nullopt.
    if (n < 0) LogFailure(std::string("read failed: ") + std::strerror(errno), name);
    else value = std::move(bytes);
  }
  ::close(fd);
  return value;
}

bool ProtectedStore::Delete(const std::string& name) {
  if (!IsValidName(name)) {
    LogFailure("invalid record name", name);
    return false;
  }
  std::lock_guard lock(storeMutex());
  std::string error;
  if (!EnsureFolder(FolderPath(), error)) {
    LogFailure("delete failed: " + error, name);
    return false;
  }
  // A record that is already gone counts as deleted.
  if (::unlink(RecordPath(name).c_str()) != 0 && errno != ENOENT) {
    LogFailure(std::string("delete failed: ") + std::strerror(errno), name);
    return false;
  }
  return true;
}

}  // namespace engine
