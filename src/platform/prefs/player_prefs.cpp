/*
 * Keeps the preferences in one process-wide map that is filled from a text file on first use and
 * turned back into text by Save(). The public calls take the store's mutex, make sure the file has
 * been loaded and then work on the map, so changes reach the disk only through Save(). Escaping on
 * the way out and unescaping on the way in let keys and strings hold the characters that separate
 * fields and lines.
 */
#include "platform/prefs/player_prefs.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <variant>

#include "platform/core/application.h"
#include "platform/core/file_access.h"
#include "platform/core/log.h"
#include "platform/prefs/atomic_file.h"

namespace engine {
namespace {

constexpr const char* kHeader = "# preferences v1";

using Value = std::variant<int, float, std::string>;

// The mutex guards the other three fields. It is not recursive, so code that holds it must not
// call back into PlayerPrefs.
struct Store {
  std::mutex mutex;
  bool loaded = false;
  std::string path;
  std::map<std::string, Value> values;
};

Store& store() {
  // Built on the first call, which C++ makes thread-safe, so the store also works during static
  // initialisation.
  static Store s;
  return s;
}

// One entry per line: type letter, key and value separated by tabs; tabs, line breaks and
// backslashes inside keys and values are escaped.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // The backslash needs its own escape, or a stored backslash followed by "t" would read back
      // as a tab.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Reverses Escape() in one pass, stepping over both characters of an escape so that an escaped
// backslash before "n" does not turn into a line break. A lone backslash at the end or an unknown
// escape makes the whole text invalid.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out.push_back('\\'); break;
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      default: return std::nullopt;
    }
  }
  return out;
}

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text and fit the type: "12x", an empty text and an int of
  // 99999999999 are all refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <class T>
std::string FormatNumber(T value) {
  // to_chars and from_chars ignore the locale, so a file written under one language setting reads
  // the same under another.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest exact form
  return std::string(buffer, end);
}

// Splits at the first two tabs. For "i", tab, "score", tab, "42" the tabs are at 1 and 7, the key
// is the 5 characters from index 2 and the value is "42". An unknown type letter or a bad value
// gives nullopt.
std::optional<std::pair<std::string, Value>> ParseLine(std::string_view line) {
  std::size_t tab1 = line.find('\t');
  // The type is exactly one character, so the first tab must be at index 1. This also guarantees
  // that line[0] exists below.
  if (tab1 != 1) return std::nullopt;
  std::size_t tab2 = line.find('\t', tab1 + 1);
  if (tab2 == std::string_view::npos) return std::nullopt;
  auto key = Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
  std::string_view raw = line.substr(tab2 + 1);
  if (!key) return std::nullopt;
  switch (line[0]) {
    case 'i':
      if (auto v = ParseNumber<int>(raw)) return std::make_pair(*key, Value(*v));
      break;
    case 'f':
      if (auto v = ParseNumber<float>(raw)) return std::make_pair(*key, Value(*v));
      break;
    case 's':
      if (auto v = Unescape(raw)) return std::make_pair(*key, Value(std::move(*v)));
      break;
  }
  return std::nullopt;
}

// The caller must hold the mutex. The flag is set before reading, so a missing or unreadable file
// is tried once and not again until Unload().
void LoadLocked(Store& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  s.path = (std::filesystem::path(Application::persistentDataPath()) / kPlayerPrefsFileName).string();
  std::string text, error;
  FileRead read = ReadRegularFile(s.path, text, error);
  if (read == FileRead::kMissing) return;  // first start: nothing stored yet
  if (read != FileRead::kRead) {
    Debug::LogError("Preferences: cannot read " + s.path + " (" + error + "); starting without them");
    return;
  }
  std::istringstream in(std::move(text));
  std::string line;
  int skipped = 0;
  bool first = true;
  while (std::getline(in, line)) {
    if (first) {
      first = false;
      // Only a first line equal to the header is passed over; any other first line is parsed as an
      // entry.
      if (line == kHeader) continue;
    }
    if (line.empty()) continue;
    if (auto entry = ParseLine(line)) {
      // When a key occurs twice in the file, the later line wins.
      s.values.insert_or_assign(std::move(entry->first), std::move(entry->second));
    } else {
      ++skipped;
    }
  }
  if (skipped > 0)
    Debug::LogWarning("Preferences: skipped " + std::to_string(skipped) + " unreadable entries in " + s.path);
}

template <class T>
T Get(const std::string& key, T defaultValue) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;  // stored under another type
}

// Replaces the type along with the value: after SetFloat and then SetInt on one key, GetFloat
// returns its default.
void Set(const std::string& key, Value value) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  s.values.insert_or_assign(key, std::move(value));
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return Get<float>(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  return s.values.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  s.values.erase(key);
}

void PlayerPrefs::DeleteAll() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  // Loading before clearing sets the path and the loaded flag, so a later call does not bring the
  // file's entries back.
  LoadLocked(s);
  s.values.clear();
}

bool PlayerPrefs::Save() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  std::string text = std::string(kHeader) + "\n";
  // The map is ordered by key, so equal contents give the same text whatever the order of the Set
  // calls.
  for (const auto& [key, value] : s.values) {
    if (const int* i = std::get_if<int>(&value)) {
      text += "i\t" + Escape(key) + "\t" + FormatNumber(*i) + "\n";
    } else if (const float* f = std::get_if<float>(&value)) {
      text += "f\t" + Escape(key) + "\t" + FormatNumber(*f) + "\n";
    } else {
      text += "s\t" + Escape(key) + "\t" + Escape(std::get<std::string>(value)) + "\n";
    }
  }
  std::string error;
  if (!CreatePrivateFolders(std::filesystem::path(s.path).parent_path().string(), error) ||
      !WriteFileAtomically(s.path, text, kPrivateFileMode, error)) {
    Debug::LogError("Preferences: saving " + s.path + " failed (" + error + ")");
    return false;
  }
  return true;
}

void PlayerPrefs::Unload() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  // The path is worked out anew at the next load, so a changed data folder takes effect from then
  // on.
  s.loaded = false;
  s.values.clear();
}

std::string PlayerPrefs::FilePath() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  return s.path;
}

}  // namespace engine
