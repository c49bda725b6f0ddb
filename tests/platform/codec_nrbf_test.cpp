/*
 * Checks that nrbf::Write and nrbf::Read undo each other and that both throw FormatError on input
 * that breaks the format's rules. Tests either build a Stream in memory, where objects sit in a
 * map keyed by id and point at each other through Ref, or assemble record bytes by hand. Streams
 * are compared by their written bytes, which relies on the writer giving the same bytes for the
 * same graph.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codec/nrbf.h"

namespace {

namespace nrbf = engine::nrbf;

// A stream with a class of every member kind, a reused class, a top-level string and an array.
nrbf::Stream Sample() {
  nrbf::Stream s;
  s.rootId = 1;
  s.libraries[2] = "Lib";
  nrbf::ClassObject root{"Sample.Root", 2, {}};
  // A member holds its value directly, as std::monostate for null, or as a Ref to the id of an
  // entry in s.objects. The class members also name their class and its library id, which must be
  // a key of s.libraries.
  root.members = {
      {"name", nrbf::BinaryType::String, nrbf::PrimitiveType::None, {}, 0, std::string("root")},
      {"none", nrbf::BinaryType::String, nrbf::PrimitiveType::None, {}, 0, std::monostate{}},
      {"count", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0, std::int64_t{-7}},
      {"big", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int64, {}, 0, std::int64_t{1} << 40},
      {"on", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Boolean, {}, 0, true},
      {"ratio", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Double, {}, 0, 0.25},
      {"left", nrbf::BinaryType::Class, nrbf::PrimitiveType::None, "Sample.Leaf", 2, nrbf::Ref{3}},
      {"right", nrbf::BinaryType::Class, nrbf::PrimitiveType::None, "Sample.Leaf", 2, nrbf::Ref{4}},
      {"shared", nrbf::BinaryType::String, nrbf::PrimitiveType::None, {}, 0, nrbf::Ref{5}},
  };
  s.objects[1] = root;
  // Both leaves share one name, library and member layout and differ only in the value, which is
  // what lets the writer emit the second by pointing back at the first one's metadata.
  auto leaf = [](nrbf::Value files) {
    return nrbf::ClassObject{
        "Sample.Leaf",
        2,
        {{"files", nrbf::BinaryType::StringArray, nrbf::PrimitiveType::None, {}, 0, files}}};
  };
  s.objects[3] = leaf(nrbf::Ref{6});
  s.objects[4] = leaf(std::monostate{});
  s.objects[5] = std::string("shared text");
  // One item of each kind: a direct string, a null, a reference and an empty string, which must
  // not come back as a null. Object 5 is also the target of the root's "shared" member, so two
  // places refer to one string.
  s.objects[6] = nrbf::StringArray{{std::string("a"), std::monostate{}, nrbf::Ref{5}, std::string("")}};
  return s;
}

// Write throws for a stream with a dangling reference, so this raises FormatError rather than
// returning false when either side cannot be written.
bool SameStream(const nrbf::Stream& a, const nrbf::Stream& b) { return nrbf::Write(a) == nrbf::Write(b); }

TEST(Nrbf, StreamsRoundTripWithTheirMemberTypes) {
  const nrbf::Stream sample = Sample();
  const std::string bytes = nrbf::Write(sample);
  const nrbf::Stream back = nrbf::Read(bytes);
  // Comparing the second write with the first covers what the checks below leave out, such as the
  // nulls and the boolean.
  EXPECT_EQ(nrbf::Write(back), bytes);
  const nrbf::ClassObject* root = back.Class(1);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "Sample.Root");
  EXPECT_EQ(back.String(root->Find("name")->value), "root");
  EXPECT_EQ(back.String(root->Find("shared")->value), "shared text");
  EXPECT_EQ(root->Find("count")->value, nrbf::Value(std::int64_t{-7}));
  EXPECT_EQ(root->Find("big")->value, nrbf::Value(std::int64_t{1} << 40));
  EXPECT_EQ(root->Find("ratio")->value, nrbf::Value(0.25));
  EXPECT_EQ(root->Find("left")->className, "Sample.Leaf");
  const nrbf::StringArray* files = back.Array(6);
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->items.size(), 4u);
  // Item 2 was stored as Ref{5}; String follows the reference through the stream to reach the
  // text.
  EXPECT_EQ(back.String(files->items[2]), "shared text");
  // The second leaf reuses the first one's metadata (record kind 1).
  EXPECT_NE(bytes.find(std::string("\x01\x04\x00\x00\x00\x03\x00\x00\x00", 9)), std::string::npos);
}

TEST(Nrbf, RunsOfNullsFillStringArrays) {
  // The explicit length is needed because the bytes contain zeros: built from the bare literal,
  // the string would end at the first zero and be empty.
  std::string bytes("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 17);
  bytes += std::string("\x11\x01\x00\x00\x00\x05\x00\x00\x00", 9);  // 5 items
  bytes += std::string("\x0d\x03", 2);                              // 3 nulls
  bytes += std::string("\x06\x02\x00\x00\x00\x01x", 7);             // "x"
  bytes += std::string("\x0e\x01\x00\x00\x00", 5);                  // 1 null
  bytes += "\x0b";
  const nrbf::Stream s = nrbf::Read(bytes);
  const nrbf::StringArray* array = s.Array(1);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->items.size(), 5u);
  // The run of three nulls fills items 0 to 2, so "x" lands at index 3 and the single null at 4: 3
  // + 1 + 1 matches the declared 5.
  EXPECT_EQ(s.String(array->items[3]), "x");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(array->items[4]));
}

struct BadStream {
  const char* what;
  std::string bytes;
};

// Cases that append to this get past the header, so what they test is the refusal of the appended
// bytes.
std::string Header() {
  return std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 17);
}

TEST(Nrbf, BadStreamsFailBeforeAllocating) {
  const std::string good = nrbf::Write(Sample());
  // Literals with embedded zeros carry their length. Some are split before a "C" because C is a
  // hex digit: written together, "\x01C" would be read as one escape. As an example of a case,
  // "nulls past the array" declares 2 items and then a run of 3 nulls, one more than fits.
  const BadStream cases[] = {
      {"empty", ""},
      {"no header", "\x0b"},
      {"truncated header", Header().substr(0, 9)},
      {"no message end", Header() + std::string("\x06\x01\x00\x00\x00\x01x", 7)},
      {"root missing", Header() + "\x0b"},
      {"string longer than the stream",
       Header() + std::string("\x06\x01\x00\x00\x00\xff\xff\xff\xff\x07", 10) + "\x0b"},
      {"string length of six bytes",
       Header() + std::string("\x06\x01\x00\x00\x00\x80\x80\x80\x80\x80\x01", 11)},
      {"array length past the stream", Header() + std::string("\x11\x01\x00\x00\x00\xff\xff\xff\x7f", 9)},
      {"negative array length", Header() + std::string("\x11\x01\x00\x00\x00\xff\xff\xff\xff", 9)},
      {"member count past the stream",
       Header() + std::string("\x0c\x02\x00\x00\x00\x01L\x05\x01\x00\x00\x00\x01"
                              "C\xff\xff\xff\x7f",
                              17)},
      {"nulls past the array",
       Header() + std::string("\x11\x01\x00\x00\x00\x02\x00\x00\x00\x0d\x03\x0b", 12)},
      {"unknown record", Header() + "\x15\x0b"},
      {"class before its library", Header() + std::string("\x05\x01\x00\x00\x00\x01"
                                                          "C\x00\x00\x00\x00\x02\x00\x00\x00\x0b",
                                                          16)},
      {"metadata never seen", Header() + std::string("\x01\x01\x00\x00\x00\x09\x00\x00\x00\x0b", 10)},
      {"id used twice", Header() + std::string("\x06\x01\x00\x00\x00\x00\x06\x01\x00\x00\x00\x00\x0b", 13)},
      {"bytes after the end", good + "x"},
      {"cut short", good.substr(0, good.size() - 3)},
  };
  for (const BadStream& c : cases) EXPECT_THROW(nrbf::Read(c.bytes), nrbf::FormatError) << c.what;
}

TEST(Nrbf, TheWriterRefusesReferencesToMissingObjects) {
  nrbf::Stream s = Sample();
  // Both the root's "shared" member and item 2 of the array still refer to object 5.
  s.objects.erase(5);
  EXPECT_THROW(nrbf::Write(s), nrbf::FormatError);
  // A fresh sample leaves the root id as the only thing wrong, since no object has id 42.
  s = Sample();
  s.rootId = 42;
  EXPECT_THROW(nrbf::Write(s), nrbf::FormatError);
  EXPECT_TRUE(SameStream(Sample(), Sample()));
}

}  // namespace

namespace {

// Word arrays: rectangular and single, as a member value and at the top level; their lengths
// are refused past the caller's limit or the stream's size, before the words are allocated.
TEST(Nrbf, WordArraysRoundTripAndKeepToTheirLimits) {
  nrbf::Stream s;
  s.rootId = 1;
  s.libraries[2] = "Lib";
  s.objects[1] = nrbf::ClassObject{"Grid",
                                   2,
                                   {{"cells", nrbf::BinaryType::SystemClass, nrbf::PrimitiveType::None,
                                     "System.UInt32[,]", 0, nrbf::Ref{3}}}};
  // The lengths 2 and 3 call for exactly 2 x 3 = 6 words. The last word has all bits set, so a
  // signed conversion on the way could not go unnoticed.
  s.objects[3] = nrbf::WordArray{nrbf::PrimitiveType::UInt32, true, {2, 3}, {1, 2, 3, 4, 5, 0xFFFFFFFFu}};
  // Words hold raw 32-bit patterns whatever the element type, so a Single is given as its bits. No
  // member refers to object 4, so it also shows that objects unreachable from the root are written
  // and read.
  s.objects[4] = nrbf::WordArray{nrbf::PrimitiveType::Single, false, {1}, {0x3F800000u}};
  const std::string bytes = nrbf::Write(s);
  const nrbf::Stream back = nrbf::Read(bytes);
  ASSERT_NE(back.Words(3), nullptr);
  EXPECT_EQ(back.Words(3)->lengths, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(back.Words(3)->words, s.Words(3)->words);
  EXPECT_FALSE(back.Words(4)->rectangular);
  EXPECT_EQ(nrbf::Write(back), bytes);

  nrbf::Limits narrow;
  // The 2 x 3 array exceeds 2 both by its longer side and by its total of six words.
  narrow.maxArrayLength = 2;
  EXPECT_THROW(nrbf::Read(bytes, narrow), nrbf::FormatError);
  // Back to the default limits, so that only the rank, 2 against a maximum of 1, can cause the
  // refusal.
  narrow = {};
  narrow.maxArrayRank = 1;
  EXPECT_THROW(nrbf::Read(bytes, narrow), nrbf::FormatError);

  // A rank-2 array claiming 65535 x 65535 words in a stream of a few bytes.
  const std::string header("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 17);
  // 65535 x 65535 is 4294836225, which would wrap to -131071 in a signed 32-bit product and slip
  // under a plain upper bound; the size check has to hold for such a count too.
  const std::string huge =
      header +
      std::string("\x07\x01\x00\x00\x00\x02\x02\x00\x00\x00\xff\xff\x00\x00\xff\xff\x00\x00\x00\x0f", 20) +
      "\x0b";
  EXPECT_THROW(nrbf::Read(huge), nrbf::FormatError);
  nrbf::Stream wrong = s;
  // Leaves five words for lengths that call for six.
  wrong.Words(3)->words.pop_back();
  EXPECT_THROW(nrbf::Write(wrong), nrbf::FormatError) << "lengths that do not match the words";
}

}  // namespace
