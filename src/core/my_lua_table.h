#pragma once
// Native code's handle on one script module's table: runs the module once, calls the table's
// functions by name (cached, table first), and turns call failures into warnings so a broken
// script never stops the native step. Main thread only.
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/lua/lua_ref.h"
#include "platform/lua/lua_value.h"

class MyLuaTable {
 public:
  using LuaValue = engine::lua::LuaValue;
  // An empty result stands for "none".
  using Result = std::vector<LuaValue>;

  explicit MyLuaTable(std::string lua);
  ~MyLuaTable();
  MyLuaTable(const MyLuaTable&) = delete;
  MyLuaTable& operator=(const MyLuaTable&) = delete;

  const std::string& lua() const { return lua_; }
  // Invalid when the module was missing, failed or returned no single table.
  const engine::lua::LuaTable& table() const { return table_; }

  engine::lua::LuaFunction GetFunction(const std::string& name);
  // Trailing nil arguments are not passed; a nil between passed ones arrives as nil.
  Result CallMethod(const std::string& name, const LuaValue& first = {}, const LuaValue& second = {},
                    const LuaValue& third = {}, const LuaValue& fourth = {});
  Result CallMethod(const engine::lua::LuaFunction& function, const LuaValue& first = {},
                    const LuaValue& second = {}, const LuaValue& third = {}, const LuaValue& fourth = {});
  void SetValue(const std::string& key, const LuaValue& value);
  std::optional<int> GetTableRef() const;
  void Dispose();
  bool disposed() const { return disposed_; }

  // "{0}\nLua (at {2})": the message, and the error's source text without its last two
  // characters ("<no source>" when it has none; a source of two characters or fewer is kept).
  static std::string FormatException(const std::exception& error);

 private:
  std::string lua_;
  engine::lua::LuaTable table_;
  std::optional<std::unordered_map<std::string, engine::lua::LuaFunction>> functions_;
  bool disposed_ = false;
};
