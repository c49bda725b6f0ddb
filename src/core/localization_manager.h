#pragma once
// Text keys to the texts of the player's language, for the native parts of the client (sign-on
// and download boxes, progress screen, rescue and failure panels). The language id is the
// preference "language"; its table is read once from the bundles ("<table>.txt", English when the
// bundles lack it) or from the built-in resources ("Text/<table>"). Tables are JSON arrays of
// ["key","text"] pairs. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class TextAsset;
}

class LocalizationManager {
 public:
  static constexpr const char* kLanguageKey = "language";
  static constexpr int kArabic = 1;
  static constexpr int kChinese = 6;
  static constexpr int kChineseSimplified = 40;
  static constexpr int kDefaultLanguage = 39;  // when no language is stored

  // Where the bundle tables come from. The default knows no bundles, so only the built-in tables
  // are read; the asset pipeline hands in its bundle loader when the program starts.
  struct Services {
    // The text asset of a file name with extension ("string_en.txt") from the bundles, or null.
    std::function<std::shared_ptr<engine::TextAsset>(const std::string& fileName)> bundleText;
  };
  static Services DefaultServices();
  // Replaces the services; an empty member keeps its default.
  static void SetServices(Services services);

  // The stored language id; none stored gives 39; 6 is stored back as 40.
  static int GetLanguage();
  // "string_xx" of GetLanguage(), "string_en" for ids without a table of their own.
  static std::string GetTextResName();
  static std::string TableNameOf(int language);

  // The text from the bundle table (read on the first call), empty for an unknown key. Reading a
  // bundle table switches the labels to right-to-left for "string_ar" and back otherwise.
  static std::string GetString(const std::string& key);
  // The text from the built-in table of the language (read on the first call, no English
  // fallback), empty for an unknown key. For use before the bundles are ready.
  static std::string GetStringFromResource(const std::string& key);
  // Forgets every text so that the next lookup reads its table again.
  static void Clear();

  // Whether labels lay out right-to-left (as the last bundle table read set it).
  static bool RightToLeft();

 private:
  // Adds the pairs of a table text; later pairs overwrite earlier texts of the same key.
  static void ReadTable(std::string_view text, const std::string& tableName);

  static inline std::unordered_map<std::string, std::string> stringDic;
  static inline bool readFromHotRes = false;
  static inline bool readFromResource = false;
};
