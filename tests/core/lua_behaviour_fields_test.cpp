// Authored fields of script hosts: schema, categories, value lists and what the table receives.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/lua_behaviour.h"
#include "lua_behaviour_fixture.h"

namespace {

using engine::LogType;
using engine::lua::LuaValue;

// An empty table is enough for "Utils/LuaData", the module a host has when none was set: these
// tests look at fields, not at calls into it.
constexpr const char* kLuaData = "return {}";

// Records the order in which the host sets keys on the table.
constexpr const char* kFields = R"(
local order = {}
local M = {}
function M.Awake(self)
  fieldOrder = table.concat(order, ',')
  hp, speed, title = self.hp, self.speed, self.title
  targetName = self.target and self.target.gameObject.name
end
return setmetatable(M, { __newindex = function(t, k, v) order[#order + 1] = k; rawset(t, k, v) end })
)";

// Sign 0, exponent 127 and a fraction of one half make 1.5. The same number stands in the "ints"
// list of the schema example, where it fills a float field.
constexpr std::int32_t kBitsOf1_5 = 1069547520;  // 0x3FC00000

class LuaBehaviourFieldsTest : public testsupport::LuaBehaviourFixture {
 protected:
  // "Peer" copies its object's name into its own table in Awake, so a test can tell whose table it
  // holds and that Awake ran.
  void SetUp() override {
    LuaBehaviourFixture::SetUp();
    Scripts({{"Utils/LuaData", kLuaData},
             {"Fields", kFields},
             {"Peer", "local M = {} function M.Awake(self) self.name = self.gameObject.name end return M"}});
  }
  // A runtime host on an inactive object: nothing is made until the test asks.
  LuaBehaviour* Detached() {
    // The object is switched off before the component is added; in the other order the host would
    // wake at once, before the test had filled its lists.
    engine::GameObject* go = engine::GameObject::Create("Detached");
    go->SetActive(false);
    return go->AddComponent<LuaBehaviour>();
  }
};

// Integers and floats share "ints", strings have "strings" and objects have "items". A field's
// index counts within its own list: hp is ints[0], speed is ints[1], title is strings[0] and
// target is items[0], whatever stands between them in the schema.
TEST_F(LuaBehaviourFieldsTest, SchemaExampleStoresAndPassesFieldsByCategory) {
  engine::GameObject* go = Spawn(R"({"objects": [{"name": "Host",
    "components": [{"type": "LuaBehaviour", "fields": {"lua": "Fields",
      "schema": ["int hp", "string title", "float speed", "Transform target"],
      "ints": [7, 1069547520], "strings": ["Boss"], "items": [{"local": 5}]}}],
    "children": [{"name": "Target", "transform": {"id": 5}}]}]})");
  auto* host = go->GetComponent<LuaBehaviour>();
  ASSERT_NE(host, nullptr);
  // The three built-in keys come first, then the fields by category: objects, numbers, strings.
  // That is why target precedes hp although the schema names it last. Lua calls __newindex just
  // for absent keys, so a name is recorded when it is first set.
  EXPECT_EQ(Text(Global("fieldOrder")), "gameObject,transform,behaviour,target,hp,speed,title");
  EXPECT_EQ(Global("hp"), LuaValue(7));
  EXPECT_EQ(Global("speed"), LuaValue(1.5));
  EXPECT_EQ(Text(Global("title")), "Boss");
  EXPECT_EQ(Text(Global("targetName")), "Target");

  auto fields = host->GetFakeFields();
  ASSERT_EQ(fields.size(), 4u);
  // The number is the category: 0 for objects, 1 for integers and floats, 2 for strings. Fields
  // are listed in category order, and schema order holds within a category, as with hp and speed.
  const std::pair<const char*, int> expected[] = {{"target", 0}, {"hp", 1}, {"speed", 1}, {"title", 2}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fields[i].name, expected[i].first);
    EXPECT_EQ(fields[i].category, expected[i].second);
  }
  EXPECT_EQ(host->GetInt(0), 7);
  EXPECT_EQ(host->GetFloat(1), 1.5f);
  EXPECT_EQ(*host->GetString(0), "Boss");
  EXPECT_EQ(host->GetObject(0), go->transform()->Find("Target"));

  // A new value goes into its list (a float as its bit pattern) and onto the table.
  host->SetValue(fields[2], engine::Value(2.5));
  // fields[2] is speed, the second number of the schema, so its bits land in ints[1] and hp in
  // ints[0] keeps its place.
  EXPECT_EQ(host->ints[1], LuaBehaviour::FloatToIntBits(2.5f));
  EXPECT_EQ(host->LuaTable().Get("speed"), LuaValue(2.5));
  host->SetValue(fields[3], engine::Value("Chief"));
  EXPECT_EQ(host->strings[0], "Chief");
  EXPECT_EQ(host->LuaTable().Get("title"), LuaValue("Chief"));
}

TEST_F(LuaBehaviourFieldsTest, FloatsTravelAsTheirBitPattern) {
  EXPECT_EQ(LuaBehaviour::FloatToIntBits(1.5f), kBitsOf1_5);
  EXPECT_EQ(LuaBehaviour::IntBitsToFloat(kBitsOf1_5), 1.5f);
  // Negative zero equals zero when compared as a float, so the sign bit is checked through the
  // integer.
  EXPECT_EQ(LuaBehaviour::FloatToIntBits(-0.0f), std::int32_t(0x80000000u));
  LuaBehaviour* host = Detached();
  host->SetFloat(2, 1.5f);
  // Writing index 2 of an empty list makes it three long, with zeros in the gap.
  EXPECT_EQ(host->ints, (std::vector<std::int32_t>{0, 0, kBitsOf1_5}));
  // Reads past the end give the defaults.
  EXPECT_EQ(host->GetInt(9), 0);
  EXPECT_EQ(host->GetFloat(9), 0.0f);
  EXPECT_FALSE(host->GetBool(9));
  EXPECT_FALSE(host->GetString(0).has_value());
  EXPECT_EQ(host->GetObject(0), nullptr);
}

// The host has a schema but no lists at all. Numbers and booleans arrive as 0 and false, while
// strings, tables and objects stay nil.
TEST_F(LuaBehaviourFieldsTest, DefaultsForValuesTheListsDoNotHold) {
  engine::GameObject* go = Spawn(R"({"objects": [{"name": "Host",
    "components": [{"type": "LuaBehaviour", "fields": {"lua": "Peer",
      "schema": ["int n", "float f", "bool b", "string s", "LuaTable t", "GameObject o"]}}]}]})");
  engine::lua::LuaTable table = go->GetComponent<LuaBehaviour>()->LuaTable();
  EXPECT_EQ(table.Get("n"), LuaValue(0));
  EXPECT_EQ(table.Get("f"), LuaValue(0.0));
  EXPECT_EQ(table.Get("b"), LuaValue(false));
  EXPECT_TRUE(table.Get("s").IsNil());
  EXPECT_TRUE(table.Get("t").IsNil());  // unset: nil, and the host binds normally
  EXPECT_TRUE(table.Get("o").IsNil());
  EXPECT_EQ(Text(table.Get("name")), "Host(Clone)");
}

// A and B name each other, so neither table can wait until the other host is completely bound. The
// remaining two references of A lead to an object without a host and to an id that the graph does
// not contain.
TEST_F(LuaBehaviourFieldsTest, LuaTableFieldsReceiveTheOtherHostsTable) {
  engine::GameObject* go = Spawn(R"({"objects": [{"id": 1, "name": "A",
    "components": [{"type": "LuaBehaviour", "fields": {"lua": "Peer",
      "schema": ["LuaTable peer", "LuaTable plain", "LuaTable gone"], "items": [{"local": 2}, {"local": 3}, {"local": 4}]}}],
    "children": [
      {"id": 2, "name": "B", "components": [{"type": "LuaBehaviour",
        "fields": {"lua": "Peer", "schema": ["LuaTable peer"], "items": [{"local": 1}]}}]},
      {"id": 3, "name": "NoHost"}]}]})");
  auto* a = go->GetComponent<LuaBehaviour>();
  auto* b = go->transform()->Find("B")->gameObject()->GetComponent<LuaBehaviour>();
  engine::lua::LuaTable tableA = a->LuaTable();
  auto peerOfA = tableA.Get("peer");
  // The next line dereferences this pointer, so the test has to end here if the field holds no
  // table.
  ASSERT_NE(peerOfA.As<engine::lua::LuaTable>(), nullptr);
  EXPECT_EQ(Text(peerOfA.As<engine::lua::LuaTable>()->Get("name")), "B");
  auto peerOfB = b->LuaTable().Get("peer");
  ASSERT_NE(peerOfB.As<engine::lua::LuaTable>(), nullptr);
  // Instantiating renames the root alone, hence "A(Clone)" here but plain "B" for the child.
  EXPECT_EQ(Text(peerOfB.As<engine::lua::LuaTable>()->Get("name")), "A(Clone)");
  EXPECT_TRUE(tableA.Get("plain").IsNil());  // an object without a host
  EXPECT_TRUE(tableA.Get("gone").IsNil());   // an unknown reference
}

// An edited schema moves the stored values to the new positions. A value survives if a field of
// the same name and type is still there; otherwise the slot takes its default.
TEST_F(LuaBehaviourFieldsTest, SchemaEditsKeepValuesByNameAndType) {
  LuaBehaviour* host = Detached();
  host->schema = {"int a", "int b", "string s", "bool flag"};
  host->ints = {1, 2, 1};
  host->strings = {"x"};
  // Ties the values to names before any edit: a = 1, b = 2 and flag = 1 share "ints", and s = "x"
  // is in "strings".
  host->UpdateSchema();

  struct Case {
    std::vector<std::string> schema;
    std::vector<std::int32_t> ints;
    std::vector<std::string> strings;
  };
  const Case cases[] = {
      {{"int b", "int a", "string s", "bool flag"}, {2, 1, 1}, {"x"}},    // reordered: all kept
      {{"int b", "int c", "string s", "bool flag"}, {2, 0, 1}, {"x"}},    // renamed: default
      {{"float b", "int c", "string s", "bool flag"}, {0, 0, 1}, {"x"}},  // retyped: default
      {{"float b", "int c", "bool flag"}, {0, 0, 1}, {}},                 // removed: dropped
  };
  // The cases build on one another, since the host is not reset. The first leaves b = 2, a = 1;
  // renaming a to c then gives {2, 0, 1}; making b a float gives {0, 0, 1}; dropping s finally
  // empties the strings.
  for (const Case& c : cases) {
    host->schema = c.schema;
    host->UpdateSchema();
    EXPECT_EQ(host->ints, c.ints) << c.schema[0] << ", " << c.schema[1];
    EXPECT_EQ(host->strings, c.strings);
  }
}

TEST_F(LuaBehaviourFieldsTest, UnknownTypeWordsAreRefusedAndMalformedEntriesSkipped) {
  LuaBehaviour* host = Detached();
  // Spaces around an entry do no harm, and neither "int  double" nor the bare "int" yields a
  // field. "Vector3 v" raises no error and yields none either; "Foo" is the word that throws.
  host->schema = {" int a ", "int  double", "int", "Vector3 v", "Material m", "Foo b", "int c"};
  try {
    host->UpdateSchema();
    FAIL() << "no error for Foo";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Not support type: Foo");
  }
  // The entries before the bad one count; the ones after it are not added.
  auto fields = host->GetFakeFields();
  ASSERT_EQ(fields.size(), 2u);
  // m comes before a, although a stands first in the schema, because objects are listed ahead of
  // numbers.
  EXPECT_EQ(fields[0].name, "m");
  EXPECT_EQ(fields[0].category, 0);
  EXPECT_EQ(fields[1].name, "a");

  // A template with such a schema logs the error and its host still binds.
  engine::GameObject* go = Spawn(R"({"objects": [{"name": "Host",
    "components": [{"type": "LuaBehaviour", "fields": {"lua": "Peer",
      "schema": ["int a", "Foo b"], "ints": [4]}}]}]})");
  EXPECT_TRUE(capture.contains("Not support type: Foo"));
  engine::lua::LuaTable table = go->GetComponent<LuaBehaviour>()->LuaTable();
  // The field ahead of the bad entry still receives its stored 4.
  EXPECT_EQ(table.Get("a"), LuaValue(4));
  EXPECT_EQ(Text(table.Get("name")), "Host(Clone)");
}

TEST_F(LuaBehaviourFieldsTest, ADestroyedObjectFieldPassesNil) {
  // The root is authored inactive, which holds back Awake and the making of the table until the
  // target has been destroyed.
  engine::GameObject* go = Spawn(R"({"objects": [{"name": "Host", "active": false,
    "components": [{"type": "LuaBehaviour", "fields": {"lua": "Fields",
      "schema": ["GameObject target"], "items": [{"local": 5}]}}],
    "children": [{"id": 5, "name": "Target"}]}]})");
  engine::GameObject* target = go->transform()->Find("Target")->gameObject();
  engine::Object::DestroyImmediate(target);
  go->SetActive(true);
  EXPECT_EQ(Global("targetName"), LuaValue());
  // The host still sets "target", with nil as the value: __newindex runs for a nil assignment too,
  // so the key is recorded although the table never holds it.
  EXPECT_EQ(Text(Global("fieldOrder")), "gameObject,transform,behaviour,target");
}

}  // namespace
