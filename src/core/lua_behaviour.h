#pragma once
// The script host that object templates use: LuaBehaviourBase plus typed fields authored per
// object. `schema` holds one "<type> <name>" entry per field; the values sit in three lists that
// are saved with the object:
//
//   category 0 objects  `items`    engine object types ("Transform", "Material", a component
//                                  class) and "LuaTable" (the table of that object's host)
//   category 1 numbers  `ints`     "int", "float" (its IEEE-754 bit pattern), "bool" (1 or 0)
//   category 2 strings  `strings`  "string"
//
// When the table is made every field is set on it under its name (objects, then numbers, then
// strings, each in schema order). A type word that names nothing known throws
// std::invalid_argument("Not support type: <word>"). Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lua_behaviour_base.h"
#include "platform/scene/value.h"

class LuaBehaviour : public LuaBehaviourBase {
 public:
  // A resolved schema type.
  struct FieldType {
    enum class Kind { Int, Float, Bool, String, LuaTable, Object, Other };
    Kind kind = Kind::Other;
    std::string name;
    bool operator==(const FieldType& o) const { return kind == o.kind && name == o.name; }
  };

  // One value list of the schema: parallel names and types; values live in the owner's list of
  // this category (position in `names` = position in that list).
  class Category {
   public:
    Category(LuaBehaviour* owner, int index, bool bound) : owner_(owner), index_(index), bound_(bound) {}
    std::vector<std::string> names;
    std::vector<FieldType> types;

    int index() const { return index_; }
    // Ignored when the name is already present.
    void Add(const std::string& name, const FieldType& type);
    int IndexOf(const std::string& name) const;
    // The index when name and type both match, else -1.
    int Has(const std::string& name, const FieldType& type) const;
    // The value as the table receives it (nil for an unknown name).
    LuaValue GetValue(const std::string& name) const;
    void SetValue(const std::string& name, const engine::Value& value);
    // Keeps the values of fields whose name and type survive, in the new order; new and retyped
    // fields get their defaults; the rest are dropped.
    void Refresh(const Category& newCategory);

    // 0 objects, 1 numbers, 2 strings, -1 none.
    static int GetCategoryIndex(const FieldType& type);
    static engine::Value GetDefault(const FieldType& type);

   private:
    friend class LuaBehaviour;
    LuaBehaviour* owner_;
    int index_;
    bool bound_;
  };

  struct FakeField {
    std::string name;
    FieldType type;
    int category = -1;
  };

  LuaBehaviour();

  // Authored.
  std::vector<std::string> schema;
  std::vector<engine::Value> items;
  std::vector<std::int32_t> ints;
  std::vector<std::string> strings;

  // The host's table, made on first use.
  engine::lua::LuaTable LuaTable() { return TryGetLuaTable(); }
  // Binds another module: the old table is released without "OnDestroy"; the new one gets
  // "Awake". Nothing when `path` is the current module.
  void SetLua(const std::string& path);
  // Stores a new value for the field and sets it on the table.
  void SetValue(const FakeField& field, const engine::Value& value);

  std::vector<FakeField> GetFakeFields();
  // Rebuilds the categories from `schema`. Throws std::invalid_argument("Not support type: ...").
  void UpdateSchema();
  // Resolves a type word other than the built-in ones; cached (misses are not).
  static std::optional<FieldType> GetEngineType(const std::string& name);

  static std::int32_t FloatToIntBits(float value);
  static float IntBitsToFloat(std::int32_t bits);

  // Getters read 0, 0.0, false, nullopt or null past the end; setters grow the list first.
  std::int32_t GetInt(std::size_t index) const;
  void SetInt(std::size_t index, std::int32_t value);
  float GetFloat(std::size_t index) const;
  void SetFloat(std::size_t index, float value);
  bool GetBool(std::size_t index) const;
  void SetBool(std::size_t index, bool value);
  std::optional<std::string> GetString(std::size_t index) const;
  void SetString(std::size_t index, std::string value);
  // Null for a missing or destroyed object.
  engine::Object* GetObject(std::size_t index) const;
  void SetObject(std::size_t index, engine::Value object);

  bool hasCategories() const { return categories_.has_value(); }

 protected:
  void PassExtras(const engine::lua::LuaTable& table) override;
  void OnBeforeSerialize() override {}
  void OnAfterDeserialize() override;

 private:
  bool HasInt(std::size_t index) const { return index < ints.size(); }
  void EnsureCategories();
  LuaValue TableValue(const FieldType& type, int category, std::size_t index) const;

  std::optional<std::array<Category, 3>> categories_;
};
