#pragma once
// The export table: every class of the game that scripts can name, one entry per class, in the
// order the state registers them (after the engine's classes and the UI toolkit's). A class left
// out of it cannot be reached from a script at all.
#include <span>
#include <string_view>
#include <vector>

#include "platform/lua/lua_class.h"

class BindCustom {
 public:
  struct Entry {
    std::string_view fullName;  // the dotted name the scripts use, as its registration gives it
    engine::lua::RegisterFunction registerClass;
  };

  // The table, in export order.
  static std::span<const Entry> Entries();
  // The registration functions of the table, in its order; built anew on each call.
  static std::vector<engine::lua::RegisterFunction> GetBindList();
  // Makes the table the list that every new script state is bound with.
  static void Install();
};
