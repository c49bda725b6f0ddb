/*
 * Wraps the table that one script module returns, with a cache of the functions looked up in it.
 * The constructor fetches the table and opens the cache only if that worked; a call by name then
 * runs through GetFunction into the overload that takes a function. Without a valid table, lookups
 * and calls return empty results and writes do nothing. Dispose ends the use of both table and
 * cache.
 */
#include "core/my_lua_table.h"

#include "core/logger.h"
#include "core/lua_manager.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/lua/lua_error.h"

using engine::lua::LuaFunction;

MyLuaTable::MyLuaTable(std::string lua) : lua_(std::move(lua)) {
  try {
    table_ = LuaManager::Instance().Fetch(lua_);
  } catch (const std::exception& e) {
    // A module that does not compile: the host goes on without a table.
    engine::Debug::LogException(e.what());
  }
  if (table_.Valid()) functions_.emplace();
}

MyLuaTable::~MyLuaTable() { Dispose(); }

LuaFunction MyLuaTable::GetFunction(const std::string& name) {
  if (!table_.Valid() || !functions_) return {};
  auto it = functions_->find(name);
  if (it != functions_->end()) return it->second;
  LuaFunction function;
  try {
    LuaValue value = table_.Get(name);
    if (const LuaFunction* found = value.As<LuaFunction>()) function = *found;
  } catch (const std::exception& e) {
    Logger::LogWarning(FormatException(e));
  }
  // Misses are cached too: a name that held no function, or whose lookup threw, yields an invalid
  // function from then on without asking the table again.
  functions_->emplace(name, function);
  return function;
}

MyLuaTable::Result MyLuaTable::CallMethod(const std::string& name, const LuaValue& first,
                                          const LuaValue& second, const LuaValue& third,
                                          const LuaValue& fourth) {
  if (!table_.Valid() || name.empty()) return {};
  return CallMethod(GetFunction(name), first, second, third, fourth);
}

MyLuaTable::Result MyLuaTable::CallMethod(const LuaFunction& function, const LuaValue& first,
                                          const LuaValue& second, const LuaValue& third,
                                          const LuaValue& fourth) {
  if (!table_.Valid() || !function.Valid()) return {};
  const LuaValue* all[] = {&first, &second, &third, &fourth};
  // Cuts only the nils at the end: 5, nil, 7, nil leaves a count of 3, with the middle nil still
  // passed.
  std::size_t count = 4;
  while (count > 0 && all[count - 1]->IsNil()) --count;
  try {
    std::optional<Result> results;
    if (count == 0) {
      results = function.CallWith(table_);
    } else {
      std::vector<LuaValue> arguments;
      arguments.reserve(count);
      for (std::size_t i = 0; i < count; ++i) arguments.push_back(*all[i]);
      results = function.CallWith(table_, arguments);
    }
    // A call without results and one that throws look the same to the caller: an empty Result.
    return results ? std::move(*results) : Result{};
  } catch (const std::exception& e) {
    Logger::LogWarning(FormatException(e));
    return {};
  }
}

void MyLuaTable::SetValue(const std::string& key, const LuaValue& value) {
  if (!table_.Valid()) return;
  try {
    // The cache is not updated, so a function already looked up under this key stays the one
    // GetFunction returns.
    table_.Set(key, value);
  } catch (const std::exception& e) {
    Logger::LogWarning(FormatException(e));
  }
}

std::optional<int> MyLuaTable::GetTableRef() const {
  if (!table_.Valid()) return std::nullopt;
  return table_.RefNumber();
}

void MyLuaTable::Dispose() {
  if (disposed_) return;
  table_.Dispose();
  if (functions_) {
    for (auto& [name, function] : *functions_) function.Dispose();
    functions_.reset();
  }
  disposed_ = true;
}

std::string MyLuaTable::FormatException(const std::exception& error) {
  std::string source;
  if (const auto* lua = dynamic_cast<const engine::lua::LuaException*>(&error)) source = lua->source();
  if (source.empty()) source = "<no source>";
  else if (source.size() > 2) source.resize(source.size() - 2);
  // The empty string fills index 1, which the format does not use, so that the source is argument
  // {2}.
  return engine::Format("{0}\nLua (at {2})", std::string(error.what()), std::string(), source);
}
