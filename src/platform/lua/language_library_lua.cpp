/*
 * Gives scripts a list of 32-bit integers, a set of text functions and a web request description.
 * Three registration functions bind the static functions here to their script names. List
 * positions are 0-based and are checked before the list is touched, while Lua tables going in and
 * out stay 1-based. The text functions share one conversion from script value to text. Bad input
 * is reported by throwing, except that a web address with another scheme gives nil.
 */
#include "platform/lua/language_library_lua.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <lua.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/format.h"
#include "platform/net/http_request.h"

namespace engine::lua {

namespace {

// A number that fits a 32-bit integer exactly; anything else is the script's error.
std::int32_t IntArg(CallContext& c, int index) {
  // NaN fails the truncation test and infinities fail the range test. The range is tested on the
  // double because casting an out-of-range value is undefined. Stack slot 1 is the list itself, so
  // the message subtracts one: Add(1.5) complains about argument #1.
  const double value = c.Number(index);
  if (value != std::trunc(value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    throw std::invalid_argument("bad argument #" + std::to_string(index - 1) + " (32-bit integer expected)");
  return static_cast<std::int32_t>(value);
}

// A position of the list: 0 .. size - 1, or up to size itself where an end position is allowed.
std::size_t PositionArg(CallContext& c, int index, const IntList& list, bool endAllowed) {
  const std::int64_t position = c.Integer(index);
  // With 3 items, positions 0 to 2 pass, and 3 passes only when the end is allowed. The comparison
  // stays signed so that a negative position is caught before the cast to an unsigned type.
  const auto limit = static_cast<std::int64_t>(list.size()) + (endAllowed ? 1 : 0);
  if (position < 0 || position >= limit)
    throw std::out_of_range("index " + std::to_string(position) + " is out of range (count " +
                            std::to_string(list.size()) + ")");
  return static_cast<std::size_t>(position);
}

int NewIntList(CallContext& c) {
  auto list = std::make_shared<IntList>();
  if (c.ArgCount() >= 1 && !c.IsNil(1)) {
    c.Table(1);  // the usual bad-argument error for anything else
    lua_State* L = c.state();
    const int count = static_cast<int>(lua_objlen(L, 1));
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, 1, i);
      // Testing the type itself refuses numeric strings such as "5", which lua_tonumber alone
      // would convert. A nil inside the table's length is refused as well.
      const bool whole =
          lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == std::trunc(lua_tonumber(L, -1));
      const double value = lua_tonumber(L, -1);
      lua_pop(L, 1);
      if (!whole) throw std::invalid_argument("item " + std::to_string(i) + " is not an integer");
      list->push_back(static_cast<std::int32_t>(value));
    }
  }
  return c.PushOwned(std::move(list));
}
int Count(CallContext& c) { return c.Push(static_cast<int>(c.Self<IntList>().size())); }
int Add(CallContext& c) {
  c.Self<IntList>().push_back(IntArg(c, 2));
  return 0;
}
int Insert(CallContext& c) {
  IntList& list = c.Self<IntList>();
  // The end is allowed here, so inserting at the current count appends.
  const std::size_t at = PositionArg(c, 2, list, true);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), IntArg(c, 3));
  return 0;
}
int RemoveAt(CallContext& c) {
  IntList& list = c.Self<IntList>();
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(PositionArg(c, 2, list, false)));
  return 0;
}
// Linear search for the first match, or -1. In [4, 7, 4] the value 4 is found at 0, so Remove
// takes that one and leaves [7, 4].
int IndexOfValue(const IntList& list, std::int32_t value) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == value) return static_cast<int>(i);
  return -1;
}
// Removes at most one item and tells the script whether there was one; an absent value is no
// error.
int Remove(CallContext& c) {
  IntList& list = c.Self<IntList>();
  const int at = IndexOfValue(list, IntArg(c, 2));
  if (at >= 0) list.erase(list.begin() + at);
  return c.Push(at >= 0);
}
int Contains(CallContext& c) { return c.Push(IndexOfValue(c.Self<IntList>(), IntArg(c, 2)) >= 0); }
int IndexOf(CallContext& c) { return c.Push(IndexOfValue(c.Self<IntList>(), IntArg(c, 2))); }
int Get(CallContext& c) {
  const IntList& list = c.Self<IntList>();
  return c.Push(list[PositionArg(c, 2, list, false)]);
}
int Set(CallContext& c) {
  IntList& list = c.Self<IntList>();
  // The right side of an assignment is evaluated first, so a bad value is reported before a bad
  // position, and either one leaves the list unchanged. Setting at the count is refused: only Add
  // and Insert grow the list.
  list[PositionArg(c, 2, list, false)] = IntArg(c, 3);
  return 0;
}
int Clear(CallContext& c) {
  c.Self<IntList>().clear();
  return 0;
}
// Returns a copy in which list position 0 becomes table key 1; later changes to either do not
// reach the other.
int ToTable(CallContext& c) {
  const IntList& list = c.Self<IntList>();
  lua_State* L = c.state();
  lua_createtable(L, static_cast<int>(list.size()), 0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    lua_pushnumber(L, list[i]);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

// A script value as the language library prints it: nil as nothing, booleans as True/False.
std::string TextOf(CallContext& c, int index) {
  // Switching on the exact type matters: lua_tolstring would turn a number into a string in place,
  // which would alter the caller's table entry or argument slot.
  lua_State* L = c.state();
  switch (lua_type(L, index)) {
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return ToText(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER: return ToText(lua_tonumber(L, index));
    case LUA_TSTRING: {
      std::size_t size = 0;
      // Taking the length along keeps zero bytes inside the string.
      const char* text = lua_tolstring(L, index, &size);
      return std::string(text, size);
    }
    // Tables, functions and other objects print as their type name, such as "table".
    default: return luaL_typename(L, index);
  }
}
int Empty(CallContext& c) { return c.Push(std::string()); }
int IsNullOrEmpty(CallContext& c) { return c.Push(c.IsNil(1) || TextOf(c, 1).empty()); }
int IsNullOrWhiteSpace(CallContext& c) {
  if (c.IsNil(1)) return c.Push(true);
  // Characters are read as unsigned because std::isspace is undefined for negative values. An
  // empty text never enters the loop and counts as white space.
  for (unsigned char ch : TextOf(c, 1))
    if (!std::isspace(ch)) return c.Push(false);
  return c.Push(true);
}
int FormatText(CallContext& c) {
  std::vector<std::string> args;
  // The format is argument 1, so args[0] is the script's second argument.
  for (int i = 2; i <= c.ArgCount(); ++i) args.push_back(TextOf(c, i));
  return c.Push(FormatList(c.String(1), args));
}
int Join(CallContext& c) {
  const std::string separator = TextOf(c, 1);
  c.Table(2);
  lua_State* L = c.state();
  std::string out;
  const int count = static_cast<int>(lua_objlen(L, 2));
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, 2, i);
    // The separator goes before every item but the first, so "," with {"a", "b"} gives "a,b". A
    // nil within the table's length adds no text but still gets its separator.
    if (i > 1) out += separator;
    out += TextOf(c, lua_gettop(L));
    lua_pop(L, 1);
  }
  return c.Push(out);
}
int Concat(CallContext& c) {
  std::string out;
  for (int i = 1; i <= c.ArgCount(); ++i) out += TextOf(c, i);
  return c.Push(out);
}

bool IsHttpAddress(const std::string& url) {
  auto startsWith = [&](std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}
// Create(address): nil for an address that is not http or https.
int Create(CallContext& c) {
  std::string url = c.String(1);
  if (!IsHttpAddress(url)) return c.Push(LuaValue{});
  // Only the options object is made here; nothing is sent.
  auto request = std::make_shared<HttpRequestOptions>();
  request->url = std::move(url);
  return c.PushOwned(std::move(request));
}
int RequestUri(CallContext& c) { return c.Push(c.Self<HttpRequestOptions>().url); }
// Shared by both time-out setters; the value is argument 2 because the request itself is argument
// 1.
std::chrono::milliseconds MillisecondsArg(CallContext& c) {
  const std::int64_t ms = c.Integer(2);
  if (ms < 0) throw std::invalid_argument("a time-out is 0 (none) or more milliseconds");
  return std::chrono::milliseconds(ms);
}
int Timeout(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<HttpRequestOptions>().timeout.count()));
}
int SetTimeout(CallContext& c) {
  c.Self<HttpRequestOptions>().timeout = MillisecondsArg(c);
  return 0;
}
// The script's read-write time-out is kept in stallTimeout, apart from the overall timeout field.
int ReadWriteTimeout(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<HttpRequestOptions>().stallTimeout.count()));
}
int SetReadWriteTimeout(CallContext& c) {
  c.Self<HttpRequestOptions>().stallTimeout = MillisecondsArg(c);
  return 0;
}

}  // namespace

// Count has no setter, so scripts change the size only through the methods.
void RegisterIntList(ClassRegistry& r) {
  r.Class<IntList>("Lang.IntList")
      .Constructor(&NewIntList)
      .Property("Count", &Count)
      .Method("Add", &Add)
      .Method("Insert", &Insert)
      .Method("RemoveAt", &RemoveAt)
      .Method("Remove", &Remove)
      .Method("Contains", &Contains)
      .Method("IndexOf", &IndexOf)
      .Method("Get", &Get)
      .Method("Set", &Set)
      .Method("Clear", &Clear)
      .Method("ToTable", &ToTable);
}

// These functions have no self, so their own arguments start at index 1, unlike those of the list.
void RegisterLangString(ClassRegistry& r) {
  r.StaticClass("Lang.String")
      .StaticProperty("Empty", &Empty)
      .Method("IsNullOrEmpty", &IsNullOrEmpty)
      .Method("IsNullOrWhiteSpace", &IsNullOrWhiteSpace)
      .Method("Format", &FormatText)
      .Method("Join", &Join)
      .Method("Concat", &Concat);
}

// Create is called without a request and reads the address as argument 1. RequestUri has no
// setter, so the address that passed the scheme check cannot be replaced through this property.
void RegisterWebRequest(ClassRegistry& r) {
  r.Class<HttpRequestOptions>("Lang.WebRequest")
      .Method("Create", &Create)
      .Property("RequestUri", &RequestUri)
      .Property("Timeout", &Timeout, &SetTimeout)
      .Property("ReadWriteTimeout", &ReadWriteTimeout, &SetReadWriteTimeout);
}

}  // namespace engine::lua
