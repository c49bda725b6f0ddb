#pragma once
// Reading and creating the client's own files. Anything may stand where the client expects a file
// it wrote: a FIFO (whose plain open would block the calling thread until a writer comes), a
// device or a folder are refused before a byte is read, with the reason for the caller's error
// line. Files and folders the client creates are private to the user, as they hold its identity.
// Safe on any thread; logs nothing.
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>

namespace engine {

inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateFolderMode = 0700;

enum class FileRead {
  kRead,
  kMissing,     // no file of that name; `error` stays empty
  kNotRegular,  // a folder, FIFO, device or socket stands there
  kTooLarge,    // larger than the caller allows
  kFailed,      // cannot open or read (permissions, I/O)
};

// Opens `path` for reading only when it is a regular file: opened non-blocking, checked with
// fstat, then switched back to blocking reads. Returns the descriptor (close it), or -1 with the
// status and, but for kMissing, the reason. `followLinks` false refuses a symbolic link.
int OpenRegularFile(const std::string& path, FileRead& status, std::string& error, bool followLinks = true);

// The whole regular file into `bytes` (unchanged unless kRead).
FileRead ReadRegularFile(const std::string& path, std::string& bytes, std::string& error,
                         std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Creates `folder` and any missing parent with mode 0700 (folders that exist keep their mode).
bool CreatePrivateFolders(const std::string& folder, std::string& error);

// Creates or truncates `path` with mode 0600 for writing ("wb"); null with the reason.
std::FILE* OpenPrivateFileForWriting(const std::string& path, std::string& error);

}  // namespace engine
