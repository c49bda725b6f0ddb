/*
 * Rotates over two address lists and keeps a few settings in the preference store. A caller moves
 * on with ChangeSSOPath or ChangeCDNPath and then asks for the address again. The move stays in
 * memory until SaveCurrentSSOIndex stores the sign-on index; the content-server index is not
 * stored at all. SetCDNPath has to come before SERVER_CDN_URL, and CheckAppVersion before
 * AppVersionMatching says anything about the stored version. The state is static and has no lock.
 */
#include "core/base_define.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "core/logger.h"
#include "core/runtime_data.h"
#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/format.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/player_prefs.h"

namespace {

// Cuts the text at the separator and skips empty parts: "a;;b;" with ';' gives "a" and "b".
std::vector<std::string> SplitDroppingEmpty(std::string_view text, char separator) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    std::size_t end = text.find(separator);
    std::string_view part = text.substr(0, end);
    if (!part.empty()) parts.emplace_back(part);
    // The last part has no separator after it. Without this break, npos + 1 would wrap to 0,
    // nothing would be removed and the loop would never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parts;
}

}  // namespace

void BaseDefine::EnsureInitialised() {
  if (initialised_) return;
  // Set before the work, so the setup is tried once per process, even if a step below fails.
  initialised_ = true;
  ssoUrlIndex_ = engine::PlayerPrefs::GetInt(SSO_INDEX_KEY, 0);
  std::string ignored;
  // A failure to make the folder is dropped here; it does not stop the settings from being used.
  engine::CreatePrivateFolders(PersistentFile(PLAYER_ICONS_FOLDER), ignored);
}

std::string BaseDefine::PersistentFile(const char* name) {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / name).string();
}

// --- sign-on addresses ---

std::string BaseDefine::SERVER_SSO_URL() {
  EnsureInitialised();
  const auto& urls = RuntimeData::ServerSSOUrls();
  if (urls.empty()) throw std::logic_error("the build configuration has no sign-on address");
  // The stored index may come from a build with a longer list: with 3 addresses, a stored 5
  // becomes 2.
  const int last = static_cast<int>(urls.size()) - 1;
  if (ssoUrlIndex_ < 0) ssoUrlIndex_ = 0;
  if (ssoUrlIndex_ > last) ssoUrlIndex_ = last;
  return urls[static_cast<std::size_t>(ssoUrlIndex_)];
}

int BaseDefine::SSOLength() { return static_cast<int>(RuntimeData::ServerSSOUrls().size()); }

int BaseDefine::SSOUrlIndex() {
  EnsureInitialised();
  return ssoUrlIndex_;
}

void BaseDefine::ChangeSSOPath() {
  EnsureInitialised();
  ++ssoUrlIndex_;
  // With 3 addresses, index 2 goes to 3 and back to 0. The >= also brings back an index stored
  // from beyond the list, which SERVER_SSO_URL has not clamped yet.
  if (ssoUrlIndex_ >= SSOLength()) ssoUrlIndex_ = 0;
}

void BaseDefine::SaveCurrentSSOIndex() {
  EnsureInitialised();
  try {
    Logger::Log("save index " + std::to_string(ssoUrlIndex_));
    engine::PlayerPrefs::SetInt(SSO_INDEX_KEY, ssoUrlIndex_);
    engine::PlayerPrefs::Save();
  } catch (const std::exception& e) {
    Logger::LogException(e);
  }
}

// --- content servers ---

void BaseDefine::SetCDNPath(std::optional<std::string_view> list) {
  EnsureInitialised();
  if (!list) return;
  cdnUrls_ = SplitDroppingEmpty(*list, ';');
  // The old index may lie past the end of a shorter new list, and SERVER_CDN_URL does not check
  // it.
  cdnUrlIndex_ = 0;
}

std::string BaseDefine::SERVER_CDN_URL() {
  EnsureInitialised();
  if (cdnUrls_.empty()) throw std::runtime_error("no content-server address");
  // Joined without a separator, so a delivered address must bring its own closing slash.
  return cdnUrls_[static_cast<std::size_t>(cdnUrlIndex_)] + PLATFROM_FOLDER();
}

void BaseDefine::ChangeCDNPath() {
  EnsureInitialised();
  if (cdnUrls_.empty()) return;
  ++cdnUrlIndex_;
  if (cdnUrlIndex_ >= static_cast<int>(cdnUrls_.size())) cdnUrlIndex_ = 0;
}

const std::vector<std::string>& BaseDefine::server_CDN_URLs() {
  EnsureInitialised();
  return cdnUrls_;
}

int BaseDefine::CdnUrlIndex() {
  EnsureInitialised();
  return cdnUrlIndex_;
}

std::string BaseDefine::PLATFROM_FOLDER() {
  const bool android = engine::Application::platform() == engine::RuntimePlatform::Android;
  return std::string(android ? "android/" : "webplayer/") + "lz4_spinenew/";
}

int BaseDefine::GetServerPlatformType() {
  return engine::Application::platform() == engine::RuntimePlatform::Android ? 1 : 2;
}

// --- switches and version ---

void BaseDefine::SetSkAdNetwork(bool on) {
  EnsureInitialised();
  if (services().adAttributionFramework()) skAdNetwork_ = on;
}

void BaseDefine::SetATT(bool on) {
  EnsureInitialised();
  // Once the permission is authorised, att_ keeps its value; switching it off is ignored as well.
  if (services().adAttributionFramework() && !ATTAuthorized()) att_ = on;
}

void BaseDefine::CheckAppVersion() {
  EnsureInitialised();
  AppVersionMatching = engine::PlayerPrefs::GetString(AppVersionKey, "") == RuntimeData::Version();
}

void BaseDefine::UpdateAppVersion() {
  EnsureInitialised();
  // After one successful save the flag is true, so further calls write nothing. The flag is set
  // last: if a store call throws, the next call tries again.
  if (AppVersionMatching) return;
  engine::PlayerPrefs::SetString(AppVersionKey, RuntimeData::Version());
  engine::PlayerPrefs::Save();
  AppVersionMatching = true;
}

// --- other addresses ---

void BaseDefine::SaveFeedUrl(const std::string& address) {
  EnsureInitialised();
  if (address.empty()) return;
  FeedUrl = address;
  engine::PlayerPrefs::SetString(FEED_URL_KEY, address);
  engine::PlayerPrefs::Save();
}

std::string BaseDefine::GetFeedUrl() {
  EnsureInitialised();
  // Reads the preference and not FeedUrl, so an address saved in an earlier run is found too.
  return engine::PlayerPrefs::GetString(FEED_URL_KEY, feed_url);
}

std::string BaseDefine::GetOfflineUrl() {
  EnsureInitialised();
  if (OfflineNotifyUrl.empty() || UserId < 1) return "";
  return engine::Format("{0}/getNoticeMsg?uid={1}", OfflineNotifyUrl, UserId);
}

// --- files ---

std::string BaseDefine::LoadFromFile(const std::string& path, std::size_t maxBytes) {
  std::string text, error;
  engine::FileRead read = engine::ReadRegularFile(path, text, error, maxBytes);
  if (read == engine::FileRead::kRead) return text;
  // An empty error text with a result other than kRead is reported as a missing file. The caller
  // gets the same empty string for a failure as for an empty file; only the log tells them apart.
  Logger::LogException("LoadFromFile " + path + ": " + (error.empty() ? "no such file" : error));
  return "";
}

void BaseDefine::SaveToFile(const std::string& path, std::string_view content) {
  std::string error;
  if (!engine::WriteFileAtomically(path, content, engine::kPrivateFileMode, error))
    Logger::LogException("SaveToFile " + path + ": " + error);
}

// Resets memory only. The preference store is untouched, so the next use reads the stored sign-on
// index again.
void BaseDefine::ResetForTests() {
  initialised_ = false;
  ssoUrlIndex_ = 0;
  cdnUrls_.clear();
  cdnUrlIndex_ = 0;
  deviceId_.clear();
  skAdNetwork_ = false;
  att_ = false;
  firstLoadGame_ = false;
  appsFlyerTrackingTime_ = 0;
  server_GAME_URL = std::string(DEFAULT_GAME_URL);
  SERVER_GAME_URL_6.reset();
  IPV6CheckResult = false;
  UserId = 0;
  FeedUrl.clear();
  OfflineNotifyUrl.clear();
  UploadHeaderImageURL.clear();
  DownloadHeaderImageURL.clear();
  DorAzuzaUrl.clear();
  BundleSize = 0;
  ManifestFromSSO.reset();
  CheckBundleDownload = false;
  UseNewVerRes = true;
  AFConversionData.clear();
  AttStatus = ATT_STATUS_DENIED;
  AppVersionMatching = false;
}
