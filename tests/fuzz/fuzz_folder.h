#pragma once
// A private data folder for one fuzz process, removed when it exits. Targets that save through the
// atomic-write helper flush every file to disk: on a memory file system (when there is one) that
// costs nothing, so the fuzzer keeps its pace.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzsupport {

inline std::string MakeDataFolder(const char* name) {
  static std::filesystem::path folder;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  folder = base / (std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder, ec);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder.string();
}

}  // namespace fuzzsupport
