// The preference file: any bytes in its place load (unreadable entries skipped) and the store
// then saves a file that loads and saves again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_folder.h"
#include "platform/core/application.h"
#include "platform/prefs/player_prefs.h"

namespace {

std::string path;

std::string ReadBack() {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::string folder = fuzzsupport::MakeDataFolder("torvik-fuzz-prefs");
  engine::Application::setPersistentDataPath(folder);
  path = (std::filesystem::path(folder) / engine::kPlayerPrefsFileName).string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::PlayerPrefs::Unload();
  (void)engine::PlayerPrefs::GetString("language");
  (void)engine::PlayerPrefs::GetInt("SSOIndex");
  (void)engine::PlayerPrefs::GetFloat("volume");
  if (!engine::PlayerPrefs::Save()) std::abort();
  const std::string saved = ReadBack();
  engine::PlayerPrefs::Unload();
  (void)engine::PlayerPrefs::HasKey("language");
  if (!engine::PlayerPrefs::Save() || ReadBack() != saved) std::abort();
  return 0;
}
