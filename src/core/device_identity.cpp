// The device identifier and the sign-on credential of BaseDefine.
#include <filesystem>
#include <system_error>

#include "core/base_define.h"
#include "core/logger.h"
#include "platform/codec/guid.h"
#include "platform/core/file_access.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/protected_store.h"

namespace {

// "credential;user id" with empty parts dropped; a missing part is empty.
std::pair<std::string, std::string> SplitRecord(std::string_view record) {
  std::string parts[2];
  int found = 0;
  while (!record.empty() && found < 2) {
    std::size_t end = record.find(';');
    std::string_view part = record.substr(0, end);
    if (!part.empty()) parts[found++] = std::string(part);
    if (end == std::string_view::npos) break;
    record.remove_prefix(end + 1);
  }
  return {parts[0], parts[1]};
}

// Longer than any identifier the client writes (a GUID is 36 characters, a platform id fewer).
constexpr std::size_t kMaxDeviceIdBytes = 128;

// What the client could have written: printable ASCII without blanks, not too long.
bool IsDeviceIdentity(std::string_view text) {
  if (text.size() > kMaxDeviceIdBytes) return false;
  for (char c : text)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// What "dvid.bin" holds, empty when nothing; `replace` when something other than an identifier
// stands there (logged once), so that a new one is written over it.
std::string ReadStoredDeviceId(const std::string& file, bool& replace) {
  std::error_code ec;
  if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) return {};
  std::string stored, error;
  engine::FileRead read = engine::ReadRegularFile(file, stored, error, kMaxDeviceIdBytes);
  if (read == engine::FileRead::kRead && IsDeviceIdentity(stored)) {
    Logger::Log("Read DID " + stored);
    return stored;
  }
  if (read == engine::FileRead::kRead) error = "not a device identifier";
  Logger::LogWarning(std::string(BaseDefine::DEVICE_ID_FILE) + " is replaced: " + error);
  replace = true;
  // A folder or a FIFO in its place would refuse the write; an empty folder can go.
  if (read == engine::FileRead::kNotRegular) std::filesystem::remove(file, ec);
  return {};
}

// Kept in a function so that bridges installing theirs from a static initialiser find it made.
BaseDefine::Services& InstalledServices() {
  static BaseDefine::Services services = BaseDefine::DefaultServices();
  return services;
}

}  // namespace

BaseDefine::Services BaseDefine::DefaultServices() {
  Services s;
  s.androidDeviceId = [] { return std::string(); };
  s.country = [] { return std::string("US"); };
  s.adAttributionFramework = [] { return false; };
  return s;
}

void BaseDefine::SetServices(Services services) {
  Services defaults = DefaultServices();
  if (!services.androidDeviceId) services.androidDeviceId = defaults.androidDeviceId;
  if (!services.country) services.country = defaults.country;
  if (!services.adAttributionFramework) services.adAttributionFramework = defaults.adAttributionFramework;
  InstalledServices() = std::move(services);
}

const BaseDefine::Services& BaseDefine::services() { return InstalledServices(); }

std::string BaseDefine::GetDeviceId() {
  EnsureInitialised();
  if (!deviceId_.empty()) return deviceId_;

  const std::string file = PersistentFile(DEVICE_ID_FILE);
  bool replace = false;
  deviceId_ = ReadStoredDeviceId(file, replace);
  if (!deviceId_.empty()) return deviceId_;
  deviceId_ = engine::PlayerPrefs::GetString(DEVICE_ID_KEY, "");
  if (!deviceId_.empty()) {
    if (replace) SaveToFile(file, deviceId_);
    return deviceId_;
  }

  deviceId_ = services().androidDeviceId();
  if (deviceId_.empty()) {
    deviceId_ = engine::Guid::NewGuid().ToString();
    Logger::Log("Create DID " + deviceId_);
  }
  SaveToFile(file, deviceId_);
  engine::PlayerPrefs::SetString(DEVICE_ID_KEY, deviceId_);
  engine::PlayerPrefs::Save();
  return deviceId_;
}

void BaseDefine::SaveAuthKey(const std::string& authKey, std::int64_t uid) {
  EnsureInitialised();
  if (authKey.empty()) return;
  UserId = uid;
  if (engine::ProtectedStore::Set(CREDENTIAL_ENTRY, authKey + ";" + std::to_string(uid))) {
    DeleteLegacyCredential();
  } else {
    Logger::LogError("The sign-on credential could not be stored");
  }
}

std::string BaseDefine::GetAuthKey() {
  EnsureInitialised();
  auto record = LoadCredential();
  return record ? record->authKey : "";
}

std::string BaseDefine::GetUserId() {
  EnsureInitialised();
  if (UserId != 0) return std::to_string(UserId);
  auto record = LoadCredential();
  return record ? record->userId : "0";
}

std::string BaseDefine::GetCountry() {
  try {
    return services().country();
  } catch (...) {
    return "US";
  }
}

std::optional<BaseDefine::Credential> BaseDefine::LoadCredential() {
  if (auto stored = engine::ProtectedStore::Get(CREDENTIAL_ENTRY)) {
    DeleteLegacyCredential();  // copies a failed clean-up left behind
    auto [authKey, userId] = SplitRecord(*stored);
    return Credential{authKey, userId};
  }
  return MoveLegacyCredential();
}

// Earlier installations kept the record in the clear: the preference (of which only the
// credential counts) and the file (credential and user id). What they hold is moved into
// protected storage; the clear copies go only once the protected copy is written.
std::optional<BaseDefine::Credential> BaseDefine::MoveLegacyCredential() {
  std::optional<std::string> fromPrefs;
  if (engine::PlayerPrefs::HasKey(LEGACY_CREDENTIAL_KEY))
    fromPrefs = engine::PlayerPrefs::GetString(LEGACY_CREDENTIAL_KEY, "");
  std::optional<std::string> fromFile;
  const std::string file = PersistentFile(LEGACY_CREDENTIAL_FILE);
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) fromFile = LoadFromFile(file);
  if (!fromPrefs && !fromFile) return std::nullopt;

  Credential credential;
  if (fromPrefs) credential.authKey = SplitRecord(*fromPrefs).first;
  if (fromFile) {
    auto [authKey, userId] = SplitRecord(*fromFile);
    if (credential.authKey.empty()) credential.authKey = authKey;
    credential.userId = userId;
  }
  if (credential.authKey.empty() && credential.userId.empty()) {
    DeleteLegacyCredential();  // nothing worth keeping
    return std::nullopt;
  }

  std::string record = credential.authKey;
  if (!credential.userId.empty()) record += ";" + credential.userId;
  if (engine::ProtectedStore::Set(CREDENTIAL_ENTRY, record)) {
    DeleteLegacyCredential();
    Logger::Log("The sign-on credential of an earlier installation moved to protected storage");
  } else {
    Logger::LogError(
        "The sign-on credential of an earlier installation could not be moved; the old copy stays");
  }
  return credential;
}

void BaseDefine::DeleteLegacyCredential() {
  if (engine::PlayerPrefs::HasKey(LEGACY_CREDENTIAL_KEY)) {
    engine::PlayerPrefs::DeleteKey(LEGACY_CREDENTIAL_KEY);
    engine::PlayerPrefs::Save();
  }
  const std::string file = PersistentFile(LEGACY_CREDENTIAL_FILE);
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && !std::filesystem::remove(file, ec))
    Logger::LogError("Could not delete " + std::string(LEGACY_CREDENTIAL_FILE) + ": " + ec.message());
}
