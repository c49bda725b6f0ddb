// The protected store's credential record and the clear copies of earlier installations: any
// bytes give a credential and a user id (possibly empty) without a separator in them.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/base_define.h"
#include "core/runtime_data.h"
#include "fuzz_folder.h"
#include "platform/core/application.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/protected_store.h"

namespace {

std::string folder;

void CheckParts() {
  std::string key = BaseDefine::GetAuthKey();
  std::string uid = BaseDefine::GetUserId();
  if (key.find(';') != std::string::npos || uid.find(';') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = fuzzsupport::MakeDataFolder("torvik-fuzz-credential");
  engine::Application::setPersistentDataPath(folder);
  RuntimeData::SetLoader([](std::string_view) {
    return std::string(R"({"_version":"1.0.0","_serverSSOUrls":["https://sso"]})");
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The record in protected storage.
  engine::PlayerPrefs::DeleteAll();
  engine::ProtectedStore::Set(BaseDefine::CREDENTIAL_ENTRY, bytes);
  BaseDefine::ResetForTests();
  CheckParts();
  // A record of an earlier installation in the clear file, moved into protected storage.
  engine::ProtectedStore::Delete(BaseDefine::CREDENTIAL_ENTRY);
  {
    std::ofstream out(std::filesystem::path(folder) / BaseDefine::LEGACY_CREDENTIAL_FILE, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  BaseDefine::ResetForTests();
  CheckParts();
  return 0;
}
