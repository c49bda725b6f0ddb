// The file, hash and device functions of the scripts' utility class.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "core/logger.h"
#include "core/lua_utility.h"
#include "core/persistent_folder.h"
#include "core/utils.h"
#include "platform/assets/asset.h"
#include "platform/assets/resources.h"
#include "platform/assets/texture_encoder.h"
#include "platform/codec/digest.h"
#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {

// Both names are plain strings handed to ExecutionAndroidApi with a method name, by the three
// device queries at the end. The compiler can't check them, so a rename on the Android side shows
// only when a query runs.
constexpr const char* kDeviceUtils = "der.aradurereri.device.DeviceUtils";
constexpr const char* kDeviceHighLowCheck = "der.aradurereri.deviceBridge.DeviceHighLowCheck";

// Quotes the path as the script gave it, not a resolved one: "../x" given to ClearFile reads
// "ClearFile: the path is outside the persistent data folder: ../x".
std::string Refused(const char* function, const std::string& path) {
  return std::string(function) + ": the path is outside the persistent data folder: " + path;
}

// For the functions that report a refused path by exception; those that answer a bool call
// ResolveInsidePersistentFolder themselves. Callers must open the returned path, not their
// argument, because a relative argument would otherwise be taken from the working directory.
std::string InsideOrThrow(const char* function, const std::string& path) {
  std::optional<std::string> resolved = TorvikHot::ResolveInsidePersistentFolder(path);
  if (!resolved) throw std::invalid_argument(Refused(function, path));
  return *resolved;
}

// Writes `bytes` in the given mode; the reason of a failure in `error`.
bool WriteFile(const std::string& path, std::string_view bytes, std::ios::openmode mode, std::string& error) {
  // Binary mode keeps line ends and JPEG bytes unchanged. The stream creates a missing file but no
  // missing folder, so the parent must exist by now.
  std::ofstream out(path, std::ios::binary | mode);
  if (!out) {
    // errno is read at once, before another library call can overwrite it.
    error = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show only here. Testing the stream afterwards
  // covers both the write and the flush.
  out.close();
  if (!out) {
    error = "write failed";
    return false;
  }
  return true;
}

}  // namespace

std::string Lua::DirectoryCreate(const std::string& path) {
  const std::string resolved = InsideOrThrow("DirectoryCreate", path);
  std::error_code error;
  // The result is not used: it is false for a folder that already existed too, which is no failure
  // here. The is_directory test decides instead.
  fs::create_directories(resolved, error);
  if (error || !fs::is_directory(resolved))
    throw std::runtime_error("DirectoryCreate: cannot create " + path + ": " + error.message());
  return resolved;
}

bool Lua::DirectoryExists(const std::string& path) {
  std::optional<std::string> resolved = TorvikHot::ResolveInsidePersistentFolder(path);
  // A refused path looks the same to the script as a folder that does not exist.
  if (!resolved) return false;
  std::error_code error;
  return fs::is_directory(*resolved, error);
}

bool Lua::WriteBytesToFile(const std::string& path, engine::Texture2D* texture) {
  if (texture == nullptr) throw std::invalid_argument("WriteBytesToFile: the texture is missing");
  // Encoding comes before the path is looked at, so a texture that cannot be encoded throws even
  // when the path would be refused.
  std::optional<std::string> jpeg = engine::EncodeToJPG(*texture);
  if (!jpeg) throw std::invalid_argument("WriteBytesToFile: the texture cannot be encoded as JPEG");
  std::optional<std::string> resolved = TorvikHot::ResolveInsidePersistentFolder(path);
  std::string error;
  if (!resolved) {
    // A refused path is not thrown here; it shares the log line and the false answer with a failed
    // write.
    error = "outside the persistent data folder";
  } else if (WriteFile(*resolved, *jpeg, std::ios::trunc, error)) {
    return true;
  }
  engine::Debug::LogError("Failed to write bytes to file: " + path + ", " + error);
  return false;
}

void Lua::AppendFile(const std::string& path, std::string_view text) {
  const std::string resolved = InsideOrThrow("AppendFile", path);
  std::string error;
  if (!WriteFile(resolved, text, std::ios::app, error))
    throw std::runtime_error("AppendFile: " + path + ": " + error);
}

void Lua::ClearFile(const std::string& path) {
  const std::string resolved = InsideOrThrow("ClearFile", path);
  std::string error;
  // Opening with trunc does the emptying; the empty view then adds no bytes.
  if (!WriteFile(resolved, {}, std::ios::trunc, error))
    throw std::runtime_error("ClearFile: " + path + ": " + error);
}

std::string Lua::GetSHA256Hash(std::string_view text) { return engine::Sha256Hex(text); }

void Lua::LoadConfig() {
  try {
    const std::string path = engine::Application::persistentDataPath() + "/lz4_spinenew/config";
    std::error_code ignored;
    // Only existence counts, the content is not compared. If the query itself fails, exists
    // answers false and the copy goes ahead.
    if (fs::exists(path, ignored)) return;  // an existing copy is never replaced
    auto text = engine::Resources::Load<engine::TextAsset>("config", engine::AssetKind::Text);
    if (!text) throw std::runtime_error("the built-in resource \"config\" is missing");
    std::string error;
    std::FILE* file = engine::OpenPrivateFileForWriting(path, error);
    if (file == nullptr) throw std::runtime_error("cannot create " + path + ": " + error);
    const std::string& bytes = text->bytes();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed before either result is tested, so a short write does not leak the handle. As
    // buffered bytes may reach the disk only now, a failed close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
      fs::remove(path, ignored);  // a short copy would stand in for the real one next time
      throw std::runtime_error("cannot write " + path);
    }
    Logger::LogGreen("Load Config From ResourceFolder");
  } catch (const std::exception& e) {
    // The failure ends here as a log line. With no file left behind, the next call tries the copy
    // again.
    Logger::Log(std::string("LoadConfig failed: ") + e.what());
  }
}

std::string Lua::GetCPU() {
  // Asked for as a general Value rather than a string, so that a null answer can be turned into ""
  // instead of failing a conversion.
  engine::services::Value answer =
      TorvikHot::Utils::ExecutionAndroidApi<engine::services::Value>(kDeviceUtils, "GetCPU");
  return answer.is_string() ? answer.get<std::string>() : std::string();
}

std::int32_t Lua::GetMaxCpuFreq() {
  return TorvikHot::Utils::ExecutionAndroidApi<std::int32_t>(kDeviceUtils, "GetMaxCpuFreq");
}

std::int32_t Lua::GetAndroidDeviceLevel() {
  return TorvikHot::Utils::ExecutionAndroidApi<std::int32_t>(kDeviceHighLowCheck, "judgeDeviceLevel");
}
