#pragma once
// The preference store: typed values by key, kept in memory and written to the file "playerprefs" in
// the persistent data folder by Save (atomically). The file is read on first use. A value stored under
// another type reads as the caller's default. Safe to call from any thread.
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes every value to the file. On failure the old file stays, the error is logged and false returned.
  static bool Save();

  // Forgets the in-memory values without saving; the next call reads the file again (as after a restart).
  static void Unload();
  // The file the store reads and writes (in the persistent data folder at the time of first use).
  static std::string FilePath();
};

inline constexpr const char* kPlayerPrefsFileName = "playerprefs";

}  // namespace engine
