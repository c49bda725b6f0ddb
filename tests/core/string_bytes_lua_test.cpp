/*
 * Checks that byte strings cross the border between Lua and native code unchanged, embedded zeros
 * included. Scripts call a small native class that stores its arguments in a file-wide record, and
 * the tests then compare that record or the values the script returned. Because the record
 * outlives a single test, the fixture empties it before registering the native classes and running
 * any script. The later tests feed raw bytes to the unpacking functions and check numbers, list
 * handling and error texts.
 */
#include "core/string_bytes_lua.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/my_packer_lua.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_state.h"

namespace {

using namespace engine::lua;
using TorvikHot::StringBytes;

// What a native function received from the script, by argument kind.
struct Received {
  std::vector<std::shared_ptr<StringBytes>> carriers;
  // One inner vector per call; an entry is null where the script's element was not a byte string.
  std::vector<std::vector<std::shared_ptr<const StringBytes>>> arrays;
  std::vector<std::string> byteStrings;
} received;

// Each method except Give records argument 1 and returns 0, the number of results for the script.
// Give works the other way and pushes five bytes, with the length stated so that the zeros
// survive.
void RegisterProbe(ClassRegistry& r) {
  r.StaticClass("Probe")
      .Method("Carrier",
              [](CallContext& c) {
                received.carriers.push_back(TorvikHot::ToStringBytes(c, 1));
                return 0;
              })
      .Method("Array",
              [](CallContext& c) {
                received.arrays.push_back(TorvikHot::ToStringBytesArray(c, 1));
                return 0;
              })
      .Method("Bytes",
              [](CallContext& c) {
                received.byteStrings.push_back(c.ByteString(1).data);
                return 0;
              })
      .Method("Give", [](CallContext& c) { return c.Push(Bytes{std::string("a\0b\0\xff", 5)}); });
}

class StringBytesLuaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    // The record is a global, so entries of an earlier test would upset the size checks.
    received = {};
    state.OpenLibraries();
    state.Register({&TorvikHot::RegisterStringBytes, &TorvikHot::RegisterMyPacker, &RegisterProbe});
  }
  // The codec is set by a free function and not through the state, so it is put back to null here
  // instead of lasting into the next test.
  void TearDown() override { SetByteCodec(nullptr); }
  // A failed script is reported with its source and gives an empty vector. Callers therefore
  // assert the result count before they index into it.
  std::vector<LuaValue> Run(const std::string& code) {
    auto results = state.DoString(code, "test");
    EXPECT_TRUE(results.has_value()) << code;
    return results.value_or(std::vector<LuaValue>{});
  }
  // The marker text keeps a null carrier apart from one that holds an empty string.
  static std::string Text(const std::shared_ptr<const StringBytes>& carrier) {
    return carrier ? std::string(carrier->view()) : std::string("<none>");
  }
  LuaState state;
};

// The length 7 is needed: without it the constructor would stop at the leading zero and give an
// empty string. The scripts write the same bytes with the decimal escape \255 for \xff.
const std::string kZeros("\0x\0\0y\xff\0", 7);

TEST_F(StringBytesLuaTest, ScriptStringsReachNativeCodeWholeAndOtherValuesGiveNone) {
  Run(R"(
    local s = "\0x\0\0y\255\0"
    Probe.Carrier(s)
    Probe.Carrier(5)
    Probe.Carrier({})
    Probe.Carrier(nil)
    Probe.Array({ s, "", 7, "z" })
    Probe.Array("not a table")
    Probe.Bytes(s)
  )");
  ASSERT_EQ(received.carriers.size(), 4u);
  EXPECT_EQ(Text(received.carriers[0]), kZeros);
  EXPECT_EQ(received.carriers[0]->bytes().size(), 7u);
  // The number, the table and nil all give null; the number is not turned into the text "5".
  for (int i = 1; i < 4; ++i) EXPECT_EQ(received.carriers[i], nullptr) << i;
  ASSERT_EQ(received.arrays.size(), 2u);
  ASSERT_EQ(received.arrays[0].size(), 4u);
  EXPECT_EQ(Text(received.arrays[0][0]), kZeros);
  // An empty string is still a byte string, so it gives an empty carrier and not null.
  EXPECT_EQ(Text(received.arrays[0][1]), "");
  // The number keeps its place as a null entry, so the positions of the elements after it still
  // match the script's table.
  EXPECT_EQ(received.arrays[0][2], nullptr);
  EXPECT_EQ(Text(received.arrays[0][3]), "z");
  // An argument that is no table gives an empty array, not an error.
  EXPECT_TRUE(received.arrays[1].empty());
  EXPECT_EQ(received.byteStrings, std::vector<std::string>{kZeros});
}

TEST_F(StringBytesLuaTest, CarrierObjectsKeepTheirBytesAndPassAsByteStrings) {
  auto r = Run(R"(
    local c = TorvikHot.StringBytes("\0x\0\0y\255\0")
    Probe.Carrier(c)
    Probe.Bytes(c)
    local copy = TorvikHot.StringBytes(c)
    local ok = pcall(function() c.bytes = "changed" end)
    return #c.bytes, c.bytes == "\0x\0\0y\255\0", copy.bytes == c.bytes, ok
  )");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(*r[0].As<double>(), 7.0);
  // The script evaluates this after its attempt to assign bytes, so it also shows that the refused
  // write changed nothing.
  EXPECT_TRUE(*r[1].As<bool>());
  EXPECT_TRUE(*r[2].As<bool>());
  EXPECT_FALSE(*r[3].As<bool>());  // read-only
  ASSERT_EQ(received.carriers.size(), 1u);
  EXPECT_EQ(Text(received.carriers[0]), kZeros);
  EXPECT_GT(received.carriers[0].use_count(), 1);  // the script's own object, not a copy
  EXPECT_EQ(received.byteStrings, std::vector<std::string>{kZeros});
}

TEST_F(StringBytesLuaTest, NativeBytesReachScriptsAsStringsWithTheirZeros) {
  auto r = Run(R"(
    local s = Probe.Give()
    return type(s), #s, s:byte(1, -1)
  )");
  // One result for the type, one for the length and five from s:byte(1, -1), which returns each
  // byte as its own number.
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(*r[0].As<std::string>(), "string");
  EXPECT_EQ(*r[1].As<double>(), 5.0);
  const double bytes[] = {'a', 0, 'b', 0, 255};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*r[2 + i].As<double>(), bytes[i]) << i;
}

TEST_F(StringBytesLuaTest, PackerUnpacksScriptBytesIntoTablesAndAppendsToLists) {
  // 1.0, -1.5, 2.5, then a float of 1e10 (saturates as an integer), then three stray bytes.
  auto r = Run(R"(
    local bytes = "\0\0\128\63" .. "\0\0\192\191" .. "\0\0\32\64" .. "\249\2\21\80" .. "\1\2\3"
    local P = TorvikHot.MyPacker
    local floats = P.UnpackToFloats(bytes)
    local ints = { 99 }
    P.UnpackToInts(bytes, ints)
    P.UnpackToInts(TorvikHot.StringBytes(bytes), ints)
    local v3 = P.UnpackToVector3s(string.sub(bytes, 1, 12) .. string.sub(bytes, 1, 12))
    local v2 = {}
    P.UnpackToVector2s(string.sub(bytes, 1, 16), v2)
    local none = P.UnpackToVector3s("\1\2\3\4\5\6\7\8\9\10\11")
    return #floats, floats[1], floats[2], floats[3],
           #ints, ints[1], ints[2], ints[3], ints[5], ints[6],
           #v3, v3[2].z, #v2, v2[2].x, v2[2].y, #none, #P.UnpackToInts(bytes)
  )");
  // The floats are read with the low byte first: 0 0 128 63 is 0x3F800000, which is 1.0. Four of
  // them plus the three stray bytes make 19.
  ASSERT_EQ(r.size(), 17u);
  auto n = [&](int i) { return *r[i].As<double>(); };
  EXPECT_EQ(n(0), 4.0);  // 19 bytes: four floats, three ignored
  EXPECT_EQ(n(1), 1.0);
  EXPECT_EQ(n(2), -1.5);
  EXPECT_EQ(n(3), 2.5);
  EXPECT_EQ(n(4), 9.0);   // 99, then two runs of four
  EXPECT_EQ(n(5), 99.0);  // the list is never cleared
  EXPECT_EQ(n(6), 1.0);
  EXPECT_EQ(n(7), -1.0);  // toward zero, not -2
  EXPECT_EQ(n(8), 2147483647.0);
  EXPECT_EQ(n(9), 1.0);  // the second run starts again
  // Two copies of the first 12 bytes make 24, enough for two vectors of three floats; the z of the
  // second is the third float, 2.5.
  EXPECT_EQ(n(10), 2.0);
  EXPECT_EQ(n(11), 2.5);
  EXPECT_EQ(n(12), 2.0);
  // Sixteen bytes pair up as (1, -1.5) and (2.5, 1e10).
  EXPECT_EQ(n(13), 2.5);
  EXPECT_EQ(n(14), 1e10f);
  // Eleven bytes are one short of a single vector, so the result is an empty table.
  EXPECT_EQ(n(15), 0.0);
  // Called without a list, the function returns a new table holding just the four values.
  EXPECT_EQ(n(16), 4.0);
}

TEST_F(StringBytesLuaTest, PackerRefusesWhatIsNoByteString) {
  auto r = Run(R"(
    local ok1, e1 = pcall(TorvikHot.MyPacker.UnpackToFloats, {})
    local ok2, e2 = pcall(TorvikHot.MyPacker.UnpackToVector2s, "12345678")
    return ok1, e1, ok2, e2
  )");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_FALSE(*r[0].As<bool>());
  EXPECT_NE(r[1].As<std::string>()->find("byte string expected"), std::string::npos);
  // The eight bytes are valid input for one vector; what is refused is the missing target list,
  // which this function requires although UnpackToFloats does without.
  EXPECT_FALSE(*r[2].As<bool>());
  EXPECT_NE(r[3].As<std::string>()->find("table expected"), std::string::npos);
}

}  // namespace
