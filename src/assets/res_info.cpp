/*
 * Reads the revision and engine version from a bundled JSON asset and keeps the first good result
 * until ResetForTests. ResInfo2::Instance chooses the bundle file, loads the asset and passes it
 * through FromAsset to ResInfoFields::Read; data that does not fit gives an empty optional there
 * and null from Instance. EngineVersion and Reversion turn that null into defaults.
 * RuntimeEngineVersion and SupportASTC ask the running engine and never touch the record.
 */
#include "assets/res_info.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "assets/res_manager.h"
#include "core/custom_expression.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/system_info.h"

// A missing field keeps its default, so {"ResInfo2": {}} reads as 0 and "0000", but a field of the
// wrong type refuses the whole record.
std::optional<ResInfoFields> ResInfoFields::Read(std::string_view bytes, std::string_view typeName) {
  // With exceptions off, malformed text gives a discarded value, which the is_object test turns
  // away.
  auto json = nlohmann::json::parse(bytes, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  auto record = json.find(std::string(typeName));
  if (record == json.end() || !record->is_object()) return std::nullopt;
  ResInfoFields fields;
  if (auto rev = record->find("_reversion"); rev != record->end()) {
    if (!rev->is_number_integer()) return std::nullopt;
    // Taken as 64 bits first, so that 2147483648 is refused by the range test and not cut to a
    // negative number.
    auto value = rev->get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    fields._reversion = static_cast<std::int32_t>(value);
  }
  if (auto version = record->find("_engineVersion"); version != record->end()) {
    if (!version->is_string()) return std::nullopt;
    fields._engineVersion = version->get<std::string>();
  }
  return fields;
}

namespace {
template <class T>
std::optional<T> FromDataAsset(const engine::Asset* asset, const char* typeName) {
  // The cast gives null for a null asset as well as for another kind, so callers may pass a failed
  // load straight in.
  auto* data = dynamic_cast<const engine::TextAsset*>(asset);
  if (!data) return std::nullopt;
  auto fields = ResInfoFields::Read(data->bytes(), typeName);
  if (!fields) return std::nullopt;
  T record;
  static_cast<ResInfoFields&>(record) = *fields;
  return record;
}
}  // namespace

std::optional<ResInfo> ResInfo::FromAsset(const engine::Asset* asset) {
  return FromDataAsset<ResInfo>(asset, "ResInfo");
}

std::optional<ResInfo2> ResInfo2::FromAsset(const engine::Asset* asset) {
  return FromDataAsset<ResInfo2>(asset, "ResInfo2");
}

namespace {
// The cached record and the bundle it came from, which stays loaded.
struct Loaded {
  std::optional<ResInfo2> record;
  std::shared_ptr<engine::AssetBundle> bundle;
};
Loaded& loaded() {
  static Loaded l;
  return l;
}
}  // namespace

const ResInfo2* ResInfo2::Instance() {
  auto& instance_ = loaded().record;
  auto& bundle_ = loaded().bundle;
  if (instance_) return &*instance_;
  std::string file = ResManager::BundleToLocalFile(RESINFO2_ABNAME);
  std::error_code ec;
  // The error code form keeps a failed file check from throwing; it then counts as no local file.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec))
    file = engine::Application::dataPath() + "!assets/" + RESINFO2_ABNAME;
  try {
    // A bundle left from an earlier failed try is used again only while it is loaded and the
    // chosen path is the same.
    if (!bundle_ || bundle_->path() != file || !bundle_->isLoaded()) {
      if (bundle_) bundle_->Unload(false);
      bundle_ = engine::AssetBundle::LoadFromFile(file);
    }
  } catch (const std::exception&) {
    bundle_.reset();
  }
  if (bundle_) {
    auto asset = bundle_->LoadAsset(_PATH, engine::AssetKind::Object);
    instance_ = FromAsset(asset.get());
  }
  engine::Debug::Log(std::string("Load ab ") + RESINFO2_ABNAME + " from " + file + ", result == null ? " +
                     (instance_ ? "False" : "True"));
  return instance_ ? &*instance_ : nullptr;
}

std::string ResInfo2::EngineVersion() {
  const ResInfo2* info = Instance();
  return info ? info->_engineVersion : UNKNOWN_ENGINE_VERSION;
}

std::int32_t ResInfo2::Reversion() {
  const ResInfo2* info = Instance();
  return info ? info->_reversion : 0;
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the first "<digits>.<digits>.<digits>" in the text, dots removed; empty when none.
std::string FirstThreeNumbers(const std::string& text) {
  for (std::size_t start = 0; start < text.size(); ++start) {
    // Starts only at the first digit of a run, so no number is taken from its middle.
    if (!IsDigit(text[start]) || (start > 0 && IsDigit(text[start - 1]))) continue;
    std::string digits;
    std::size_t i = start;
    int numbers = 0;
    while (numbers < 3) {
      std::size_t first = i;
      while (i < text.size() && IsDigit(text[i])) digits += text[i++];
      if (i == first) break;
      // "v1.2.30b4" gives "1230". In "1.2-3.4.5" the tries from 1 and 2 stop at the dash, and the
      // one from 3 gives "345".
      if (++numbers == 3) return digits;
      if (i >= text.size() || text[i] != '.') break;
      ++i;
    }
  }
  return {};
}
}  // namespace

std::string ResInfo2::RuntimeEngineVersion() {
  const std::string version = engine::Application::version();
  const std::string digits = FirstThreeNumbers(version);
  if (digits.empty()) throw std::runtime_error("engine version without three numbers: " + version);
  return CustomExpression::FromText(digits).ToString();
}

bool ResInfo2::SupportASTC() {
  using engine::TextureFormat;
  // Walks the enum by value, so one unsupported format from ASTC_RGB_4x4 up to Count makes the
  // answer false.
  for (int f = static_cast<int>(TextureFormat::ASTC_RGB_4x4); f < static_cast<int>(TextureFormat::Count); ++f)
    if (!engine::SystemInfo::SupportsTextureFormat(static_cast<TextureFormat>(f))) return false;
  return true;
}

void ResInfo2::ResetForTests() {
  auto& bundle_ = loaded().bundle;
  loaded().record.reset();
  if (bundle_) bundle_->Unload(false);
  bundle_.reset();
}
