/*
 * Gives a Lua-backed component typed fields that are declared as text, such as "int hp", and
 * stored in three lists: items, ints and strings. UpdateSchema sorts the declarations into three
 * categories, and a name's position in its category is also its index in the matching list. When
 * the schema is parsed again, Refresh carries the values over to their new positions. PassExtras
 * hands the stored values to the Lua side, and SetValue stores a single field and then passes it
 * on. Names, types and lists must therefore stay in step.
 */
#include "core/lua_behaviour.h"

#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/lua/engine_object.h"
#include "platform/scene/type_registry.h"

using Kind = LuaBehaviour::FieldType::Kind;

namespace {

// Engine object classes that are not components (components are found in the type registry).
const std::unordered_set<std::string>& EngineObjectTypes() {
  static const std::unordered_set<std::string> names = {
      "Object",  "GameObject", "Component", "Behaviour", "MonoBehaviour", "Transform",  "TextAsset",
      "Texture", "Texture2D",  "AudioClip", "Material",  "Shader",        "SceneAsset",
  };
  return names;
}

// Types the engine knows that hold no engine object: such a field is skipped.
const std::unordered_set<std::string>& OtherKnownTypes() {
  static const std::unordered_set<std::string> names = {
      "Vector2",        "Vector3",  "Vector4", "Quaternion", "Color",   "Rect",   "Bounds", "LayerMask",
      "AnimationCurve", "Gradient", "double",  "long",       "ulong",   "uint",   "short",  "ushort",
      "byte",           "sbyte",    "char",    "decimal",    "object",  "Int16",  "Int32",  "Int64",
      "UInt32",         "UInt64",   "Single",  "Double",     "Boolean", "String", "Byte",   "Char",
  };
  return names;
}

// Tried before GetEngineType, and the spelling matters: "int" makes a stored field, while "Int32"
// is a known type that is skipped.
std::optional<LuaBehaviour::FieldType> BuiltinType(const std::string& word) {
  if (word == "int") return LuaBehaviour::FieldType{Kind::Int, word};
  if (word == "float") return LuaBehaviour::FieldType{Kind::Float, word};
  if (word == "bool") return LuaBehaviour::FieldType{Kind::Bool, word};
  if (word == "string") return LuaBehaviour::FieldType{Kind::String, word};
  if (word == "LuaTable") return LuaBehaviour::FieldType{Kind::LuaTable, word};
  return std::nullopt;
}

std::string Trim(const std::string& text) {
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

// Empty parts are kept, so "int  hp" with two spaces gives three parts and UpdateSchema skips the
// entry.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t space = text.find(' ', start);
    parts.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) return parts;
    start = space + 1;
  }
}

// The live engine object a stored value refers to.
engine::Object* LiveObject(const engine::Value& value) {
  // An object that the id lookup does not give back counts as gone and reads as null.
  engine::Object* object = value.object();
  if (object == nullptr || engine::Object::FindByInstanceID(object->GetInstanceID()) != object)
    return nullptr;
  return object;
}

// Accepts the behaviour itself, its game object or another component on that object. The direct
// test comes first so that a given LuaBehaviour yields itself and not whichever one GetComponent
// finds. Null gives null, as each cast fails.
LuaBehaviour* HostOf(engine::Object* object) {
  if (auto* host = dynamic_cast<LuaBehaviour*>(object)) return host;
  if (auto* go = dynamic_cast<engine::GameObject*>(object)) return go->GetComponent<LuaBehaviour>();
  if (auto* component = dynamic_cast<engine::Component*>(object))
    return component->gameObject()->GetComponent<LuaBehaviour>();
  return nullptr;
}

// Makes index valid and never shrinks: index 3 on an empty list gives four elements, the new ones
// value-initialised.
template <class T>
void Grow(std::vector<T>& list, std::size_t index) {
  if (list.size() <= index) list.resize(index + 1);
}

}  // namespace

// ---- Category ----

void LuaBehaviour::Category::Add(const std::string& name, const FieldType& type) {
  // The first declaration of a name wins within a category: after "int hp", a "float hp" is
  // dropped. "string hp" would still be added, since it belongs to another category.
  if (IndexOf(name) >= 0) return;
  names.push_back(name);
  types.push_back(type);
}

int LuaBehaviour::Category::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// A name declared with another type counts as absent. Refresh relies on this, because the stored
// bits of a float mean nothing as an int.
int LuaBehaviour::Category::Has(const std::string& name, const FieldType& type) const {
  int i = IndexOf(name);
  return i >= 0 && types[static_cast<std::size_t>(i)] == type ? i : -1;
}

LuaBehaviour::LuaValue LuaBehaviour::Category::GetValue(const std::string& name) const {
  int i = IndexOf(name);
  if (i < 0 || owner_ == nullptr) return {};
  return owner_->TableValue(types[static_cast<std::size_t>(i)], index_, static_cast<std::size_t>(i));
}

void LuaBehaviour::Category::SetValue(const std::string& name, const engine::Value& value) {
  int found = IndexOf(name);
  if (found < 0 || owner_ == nullptr || !bound_) return;
  auto i = static_cast<std::size_t>(found);
  switch (types[i].kind) {
    case Kind::Int: owner_->SetInt(i, static_cast<std::int32_t>(value.integer())); break;
    case Kind::Float: owner_->SetFloat(i, static_cast<float>(value.number())); break;
    // A value that holds no bool is taken as a number, and anything but zero is true.
    case Kind::Bool: owner_->SetBool(i, value.as<bool>() ? *value.as<bool>() : value.number() != 0); break;
    case Kind::String: owner_->SetString(i, value.string()); break;
    // Table and object fields both keep the value as given; TableValue turns it into a table or an
    // object when it is read.
    default: owner_->SetObject(i, value); break;
  }
}

// The result picks the list: 0 is items, 1 is ints, 2 is strings. Floats and bools share ints, a
// float by its bit pattern. -1 means the type is not stored.
int LuaBehaviour::Category::GetCategoryIndex(const FieldType& type) {
  switch (type.kind) {
    case Kind::LuaTable:
    case Kind::Object: return 0;
    case Kind::Int:
    case Kind::Float:
    case Kind::Bool: return 1;
    case Kind::String: return 2;
    case Kind::Other: break;
  }
  return -1;
}

engine::Value LuaBehaviour::Category::GetDefault(const FieldType& type) {
  switch (type.kind) {
    case Kind::Int:
    case Kind::Float:
    // Integer zero serves all three, since the bits of 0.0f are zero as well.
    case Kind::Bool: return engine::Value(0);
    default: return {};
  }
}

// Rebuilds this category's list in the order of newCategory. A value survives when both its name
// and type do; other fields get their default. With hp = 5 and mp = 7, a new schema of mp and xp
// leaves ints as 7, 0.
void LuaBehaviour::Category::Refresh(const Category& newCategory) {
  if (owner_ == nullptr) return;
  LuaBehaviour& o = *owner_;
  // The stored value of old field i, as a Value (none past the end of the list).
  auto stored = [&](std::size_t i) -> engine::Value {
    switch (index_) {
      case 0: return i < o.items.size() ? o.items[i] : engine::Value();
      // Floats pass through as raw bits, so they are carried over without rounding.
      case 1: return i < o.ints.size() ? engine::Value(o.ints[i]) : engine::Value();
      default: return i < o.strings.size() ? engine::Value(o.strings[i]) : engine::Value();
    }
  };
  std::vector<std::pair<std::string, engine::Value>> kept;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (newCategory.Has(names[i], types[i]) >= 0) {
      engine::Value v = stored(i);
      kept.emplace_back(names[i], v.isNone() ? GetDefault(types[i]) : v);
    }
  std::vector<engine::Value> values;
  for (std::size_t j = 0; j < newCategory.names.size(); ++j) {
    engine::Value v = GetDefault(newCategory.types[j]);
    for (const auto& [name, value] : kept)
      if (name == newCategory.names[j]) {
        v = value;
        break;
      }
    values.push_back(std::move(v));
  }
  // Names, types and lists are replaced only now, because the steps above read the old values by
  // their old positions.
  names = newCategory.names;
  types = newCategory.types;
  switch (index_) {
    case 0: o.items = std::move(values); break;
    case 1:
      o.ints.clear();
      for (const engine::Value& v : values) o.ints.push_back(static_cast<std::int32_t>(v.integer()));
      break;
    default:
      o.strings.clear();
      for (const engine::Value& v : values) o.strings.push_back(v.string());
      break;
  }
}

// ---- LuaBehaviour ----

LuaBehaviour::LuaBehaviour() { set_classModule(true); }

// Only hits are cached, so a name that is unknown now can still be found once its type is
// registered. The object test comes first: a registered type is an Object even if the other set
// lists its name.
std::optional<LuaBehaviour::FieldType> LuaBehaviour::GetEngineType(const std::string& name) {
  static std::unordered_map<std::string, FieldType> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::optional<FieldType> found;
  if (EngineObjectTypes().count(name) || engine::TypeRegistry::Find(name) != nullptr)
    found = FieldType{Kind::Object, name};
  else if (OtherKnownTypes().count(name)) found = FieldType{Kind::Other, name};
  if (found) cache.emplace(name, *found);
  return found;
}

// The first call installs the categories and leaves the lists alone, so values already loaded are
// matched by position. Later calls build a fresh set and let Refresh move the values. Throws
// std::invalid_argument at the first type it does not know.
void LuaBehaviour::UpdateSchema() {
  const bool install = !categories_;
  std::array<Category, 3> fresh{Category(this, 0, install), Category(this, 1, install),
                                Category(this, 2, install)};
  if (install) categories_.emplace(fresh);
  // The first call fills the installed categories directly, so the entries before a bad one remain
  // usable. On later calls a throw comes before Refresh, and the old categories and values stay as
  // they were.
  std::array<Category, 3>& target = install ? *categories_ : fresh;
  for (const std::string& entry : schema) {
    std::vector<std::string> parts = SplitAtSpaces(Trim(entry));
    // Anything but a type and a name, such as an empty entry or a lone "int", is skipped without a
    // message.
    if (parts.size() != 2) continue;
    std::optional<FieldType> type = BuiltinType(parts[0]);
    if (!type) type = GetEngineType(parts[0]);
    if (!type) throw std::invalid_argument("Not support type: " + parts[0]);
    int category = Category::GetCategoryIndex(*type);
    // Known types without a list, such as "Vector3", are left out without an error.
    if (category < 0) continue;
    target[static_cast<std::size_t>(category)].Add(parts[1], *type);
  }
  if (!install)
    for (std::size_t i = 0; i < 3; ++i) (*categories_)[i].Refresh(fresh[i]);
}

// After a failed first parse the categories exist with the fields read so far, so later calls
// neither parse nor throw again.
void LuaBehaviour::EnsureCategories() {
  if (!categories_) UpdateSchema();
}

// Fields come grouped by category, not in schema order: "string a" before "int b" gives b, then a.
std::vector<LuaBehaviour::FakeField> LuaBehaviour::GetFakeFields() {
  EnsureCategories();
  std::vector<FakeField> fields;
  for (const Category& category : *categories_)
    for (std::size_t i = 0; i < category.names.size(); ++i)
      fields.push_back({category.names[i], category.types[i], category.index()});
  return fields;
}

// Reads a stored field in the form Lua gets. An index past the end of its list gives 0, 0.0 or
// false for numbers and bools, and an empty value for strings.
LuaBehaviour::LuaValue LuaBehaviour::TableValue(const FieldType& type, int category,
                                                std::size_t index) const {
  (void)category;
  switch (type.kind) {
    case Kind::Int: return GetInt(index);
    case Kind::Float: return GetFloat(index);
    case Kind::Bool: return GetBool(index);
    case Kind::String: {
      std::optional<std::string> text = GetString(index);
      return text ? LuaValue(*text) : LuaValue();
    }
    case Kind::LuaTable: {
      // A table field refers to an object, and what is passed is the Lua table of the LuaBehaviour
      // found there. Without such a behaviour or a valid table the value is empty.
      LuaBehaviour* host = HostOf(GetObject(index));
      if (host == nullptr) return {};
      engine::lua::LuaTable table = host->TryGetLuaTable();
      return table.Valid() ? LuaValue(table) : LuaValue();
    }
    case Kind::Object: return engine::lua::ObjectValue(GetObject(index));
    case Kind::Other: break;
  }
  return {};
}

void LuaBehaviour::PassExtras(const engine::lua::LuaTable& table) {
  (void)table;
  try {
    EnsureCategories();
  } catch (const std::exception& e) {
    // The fields before the bad entry are still passed.
    engine::Debug::LogError(e.what(), name());
  }
  if (!categories_) return;
  for (const Category& category : *categories_)
    for (std::size_t i = 0; i < category.names.size(); ++i)
      LuaBehaviourBase::SetValue(category.names[i], TableValue(category.types[i], category.index(), i));
}

// Parses the schema again, since it may have changed with the loaded data. A bad entry is logged
// here and does not throw into the loading code.
void LuaBehaviour::OnAfterDeserialize() {
  try {
    UpdateSchema();
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what(), name());
  }
}

void LuaBehaviour::SetLua(const std::string& path) {
  // Setting the same path again keeps the running table and does not repeat Awake.
  if (path == lua) return;
  RecycleLuaTable();
  lua = path;
  set_classModule(true);
  if (TryGetLuaTable().Valid()) CallMethod("Awake");
}

// Finds the field by its name within the given category; field.type is not consulted, and an
// unknown name or category changes nothing. The value is stored first and then read back through
// TableValue, so Lua gets the converted form: a table field given a game object passes on that
// object's table.
void LuaBehaviour::SetValue(const FakeField& field, const engine::Value& value) {
  EnsureCategories();
  if (field.category < 0 || field.category > 2) return;
  Category& category = (*categories_)[static_cast<std::size_t>(field.category)];
  int index = category.IndexOf(field.name);
  if (index < 0) return;
  category.SetValue(field.name, value);
  LuaBehaviourBase::SetValue(field.name, TableValue(category.types[static_cast<std::size_t>(index)],
                                                    field.category, static_cast<std::size_t>(index)));
}

// Copies the bytes, as reading a float through an int pointer is undefined in C++. The value is
// not converted: 1.0f becomes 1065353216, and IntBitsToFloat turns that back into exactly 1.0f.
std::int32_t LuaBehaviour::FloatToIntBits(float value) {
  std::int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float LuaBehaviour::IntBitsToFloat(std::int32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int32_t LuaBehaviour::GetInt(std::size_t index) const { return HasInt(index) ? ints[index] : 0; }
void LuaBehaviour::SetInt(std::size_t index, std::int32_t value) {
  Grow(ints, index);
  ints[index] = value;
}
float LuaBehaviour::GetFloat(std::size_t index) const {
  return HasInt(index) ? IntBitsToFloat(ints[index]) : 0.0f;
}
// The index counts over all of ints, so a float, an int and a bool field never share a slot.
void LuaBehaviour::SetFloat(std::size_t index, float value) { SetInt(index, FloatToIntBits(value)); }
bool LuaBehaviour::GetBool(std::size_t index) const { return HasInt(index) && ints[index] != 0; }
void LuaBehaviour::SetBool(std::size_t index, bool value) { SetInt(index, value ? 1 : 0); }
std::optional<std::string> LuaBehaviour::GetString(std::size_t index) const {
  // A missing entry is told apart from a stored empty string; TableValue passes the first on as an
  // empty value.
  if (index >= strings.size()) return std::nullopt;
  return strings[index];
}
void LuaBehaviour::SetString(std::size_t index, std::string value) {
  Grow(strings, index);
  strings[index] = std::move(value);
}
// Whether the object is alive is tested on each read, so a destroyed one gives null while its
// entry stays and the later indexes hold.
engine::Object* LuaBehaviour::GetObject(std::size_t index) const {
  return index < items.size() ? LiveObject(items[index]) : nullptr;
}
void LuaBehaviour::SetObject(std::size_t index, engine::Value object) {
  Grow(items, index);
  items[index] = std::move(object);
}

// The lists carry no names, so they have meaning only together with schema. The categories are not
// registered here and are derived from schema by UpdateSchema.
ENGINE_REGISTER_TYPE(LuaBehaviour, "LuaBehaviour", LuaBehaviourBase,
                     .Field("schema", &LuaBehaviour::schema)
                         .Field("items", &LuaBehaviour::items)
                         .Field("ints", &LuaBehaviour::ints)
                         .Field("strings", &LuaBehaviour::strings))
