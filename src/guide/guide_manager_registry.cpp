// The guide manager's registries of step kinds, script step modules and overlay builders, and the
// parse of a step list into step objects.
#include <exception>

#include "guide/guide_item_for_lua.h"
#include "guide/guide_manager.h"
#include "guide/guide_ui.h"
#include "guide/guide_utils.h"

namespace Guide {

// A type code lives in at most one of the two maps, because both Register functions remove it from
// either before adding. Without that, a code moved from a C++ kind to a script module would still
// make the C++ step, since ParseGuideList looks in itemDict_ first.
void GuideManager::RegisterItem(std::int32_t type, ItemFactory itemType) {
  if (TryRemoveItem(type))
    Utils::LogWarning("GuideManager RegisterItem: overwrite type " + std::to_string(type));
  itemDict_[type] = std::move(itemType);
}

void GuideManager::RegisterLuaItem(std::int32_t type, const std::string& luafile) {
  if (TryRemoveItem(type))
    Utils::LogWarning("GuideManager RegisterItem: overwrite type " + std::to_string(type));
  luaItemDict_[type] = luafile;
  Utils::Log("RegisterLuaItem " + std::to_string(type) + " file " + luafile);
}

// Stopping at the first map that held the code is enough, as the other cannot hold it too.
bool GuideManager::TryRemoveItem(std::int32_t type) {
  if (itemDict_.erase(type) != 0) return true;
  return luaItemDict_.erase(type) != 0;
}

// The builder is taken by value, so a refused one is destroyed on return.
void GuideManager::RegisterUI(std::int32_t type, std::unique_ptr<GuideUI> ui) {
  if (uiDict_.count(type) != 0) {
    Utils::Log("<color=yellow>type: " + std::to_string(type) + " already registered. </color>");
    return;
  }
  uiDict_[type] = std::move(ui);
}

GuideUI* GuideManager::GetGuideUI(std::int32_t type) const {
  auto it = uiDict_.find(type);
  return it == uiDict_.end() ? nullptr : it->second.get();
}

// The pointer leads into the map and dies when the code is removed.
const std::string* GuideManager::LuaItemModule(std::int32_t type) const {
  auto it = luaItemDict_.find(type);
  return it == luaItemDict_.end() ? nullptr : &it->second;
}

// An empty array gives an empty list, not nullopt; PrepareGuideJson refuses both.
std::optional<GuideItems> GuideManager::ParseGuideList(const std::string& data) {
  engine::OrderedJson root;
  try {
    root = engine::OrderedJson::parse(data);
  } catch (const engine::OrderedJson::exception& e) {
    Utils::LogError(e.what());
    return std::nullopt;
  }
  if (!root.is_array())
    throw engine::JsonTypeError("a guide list is a JSON array, found " + std::string(root.type_name()));
  GuideItems result;
  std::vector<std::shared_ptr<GuideItem>> pending;
  try {
    for (const engine::OrderedJson& element : root) {
      const std::int32_t code =
          engine::json::RequireInt32(engine::json::RequireObject(element, "a step"), "type");
      std::shared_ptr<GuideItem> item;
      if (auto kind = itemDict_.find(code); kind != itemDict_.end()) {
        item = kind->second();
      } else if (const std::string* module = LuaItemModule(code)) {
        item = std::make_shared<GuideItemForLua>(*module);
      } else {
        Utils::LogError("Can't find guideItemType which type is : " + std::to_string(code));
        // An unknown step leaves no gap: of three steps with the middle one unknown, the third
        // gets index 1, and that is the index listeners hear.
        continue;
      }
      // In the list before its own parse, so that a failing parse still releases what it made.
      result.push_back(item);
      item->Parse(element);
      // Non-key steps wait here for the next key step. For A, B, C with only C a key step, A and B
      // get C as NextKeyItem. Non-key steps after the last key step are left without one.
      if (!item->IsKeyNode()) {
        pending.push_back(item);
        continue;
      }
      for (const auto& waiting : pending) waiting->NextKeyItem = item;
      pending.clear();
    }
  } catch (...) {
    // A list that fails part-way releases the script tables of the steps it made.
    for (const auto& item : result) item->ReleaseScript();
    throw;
  }
  return result;
}

}  // namespace Guide
