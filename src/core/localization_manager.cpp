/*
 * Looks up interface texts by key in one shared map, filled on demand from the table of the stored
 * language. GetString and GetStringFromResource fill the same map but keep separate flags, so
 * where both tables hold a key, the one read later wins. A changed language shows only after
 * Clear, because the flags stop further reading.
 */
#include "core/localization_manager.h"

#include "core/json_helper.h"
#include "core/logger.h"
#include "platform/assets/asset.h"
#include "platform/assets/resources.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui_label.h"

namespace {

// The labels' process-wide right-to-left switch.
void SetLabelsRightToLeft(bool on) { engine::UILabel::Arabic = on; }

constexpr const char* kEnglishTable = "string_en";
constexpr const char* kArabicTable = "string_ar";

// Kept in a function so that a subsystem installing its source from a static initialiser finds it made.
LocalizationManager::Services& InstalledServices() {
  static LocalizationManager::Services services = LocalizationManager::DefaultServices();
  return services;
}

}  // namespace

LocalizationManager::Services LocalizationManager::DefaultServices() {
  Services s;
  s.bundleText = [](const std::string&) { return std::shared_ptr<engine::TextAsset>(); };
  return s;
}

void LocalizationManager::SetServices(Services services) {
  // GetString calls this function without testing it, and calling an empty std::function throws.
  if (!services.bundleText) services.bundleText = DefaultServices().bundleText;
  InstalledServices() = std::move(services);
}

int LocalizationManager::GetLanguage() {
  int language = engine::PlayerPrefs::GetInt(kLanguageKey, -1);
  if (language < 0) return kDefaultLanguage;
  // Id 6 has no case in TableNameOf and would end up English; as 40 it gets "string_zh_CN".
  if (language == kChinese) {
    language = kChineseSimplified;
    engine::PlayerPrefs::SetInt(kLanguageKey, language);
  }
  return language;
}

std::string LocalizationManager::TableNameOf(int language) {
  switch (language) {
    case 1: return "string_ar";
    case 9: return "string_nl";
    case 14: return "string_fr";
    case 15: return "string_de";
    case 20: return "string_id";
    case 21: return "string_it";
    case 22: return "string_jp";
    case 23: return "string_kr";
    case 28: return "string_pt";
    case 30: return "string_ru";
    case 34: return "string_es";
    case 36: return "string_th";
    case 39: return "string_vi";
    case 40: return "string_zh_CN";
    case 41: return "string_tw";
    default: return kEnglishTable;
  }
}

std::string LocalizationManager::GetTextResName() { return TableNameOf(GetLanguage()); }

std::string LocalizationManager::GetString(const std::string& key) {
  if (!readFromHotRes) {
    // Set before reading, so a missing or broken table is tried once and not on each lookup.
    readFromHotRes = true;
    std::string name = GetTextResName();
    const auto& bundleText = InstalledServices().bundleText;
    auto table = bundleText(name + ".txt");
    if (!table) {
      // The new name also holds for the built-in load below. With id 14 and no bundles the tries
      // are "string_fr.txt", "string_en.txt", then "Text/string_en".
      name = kEnglishTable;
      table = bundleText(name + ".txt");
    }
    if (table) {
      // Judged by the table actually found: an Arabic player who gets the English bundle table
      // reads left to right.
      SetLabelsRightToLeft(name == kArabicTable);
    } else {
      table = engine::Resources::Load<engine::TextAsset>("Text/" + name, engine::AssetKind::Text);
    }
    if (table) {
      ReadTable(table->text(), name);
      engine::Resources::UnloadAsset(table);
    }
  }
  auto found = stringDic.find(key);
  return found == stringDic.end() ? std::string() : found->second;
}

std::string LocalizationManager::GetStringFromResource(const std::string& key) {
  if (!readFromResource) {
    readFromResource = true;
    std::string name = GetTextResName();
    if (auto table = engine::Resources::Load<engine::TextAsset>("Text/" + name, engine::AssetKind::Text)) {
      ReadTable(table->text(), name);
      engine::Resources::UnloadAsset(table);
    }
  }
  auto found = stringDic.find(key);
  return found == stringDic.end() ? std::string() : found->second;
}

void LocalizationManager::Clear() {
  // The flags must fall together with the map, or lookups would search an empty map without
  // reading again.
  stringDic.clear();
  readFromHotRes = false;
  readFromResource = false;
}

bool LocalizationManager::RightToLeft() { return engine::UILabel::Arabic; }

void LocalizationManager::ReadTable(std::string_view text, const std::string& tableName) {
  auto pairs = TorvikHot::JsonHelper::GetJsonArrays<std::string>(text, tableName);
  for (std::size_t index = 0; index < pairs.size(); ++index) {
    const auto& pair = pairs[index];
    // A short entry ends the reading, but the pairs before it stay: [["a","1"],["b"],["c","3"]]
    // adds only "a". Strings after the second are ignored.
    if (pair.size() < 2) {
      Logger::LogException("Localization table " + tableName + ": entry " + std::to_string(index) +
                           " is not a pair of strings; the entries after it are not read");
      return;
    }
    stringDic[pair[0]] = pair[1];
  }
}
