/*
 * Checks that a byte string is decoded as consecutive little-endian 32-bit floats and then
 * delivered as floats, integers, or vectors of two or three components. Inputs come from
 * hand-written bytes or from a local packing helper, and results are compared with plain lists.
 * The number of items follows from the byte length alone, and a remainder too short for a whole
 * item is dropped. Some forms return a new list, while others append to the one passed in.
 */
#include "core/my_packer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using TorvikHot::MyPacker;
using TorvikHot::PackedVector2;
using TorvikHot::PackedVector3;

namespace {

// Little-endian bytes of the floats, written by hand so the test does not share the reader's code.
std::string Pack(std::initializer_list<float> values) {
  // Writes the lowest byte first: 1.0f has the bits 0x3F800000 and becomes 00 00 80 3F. Shifting
  // the word instead of copying memory gives the same bytes whatever the byte order of the
  // machine.
  std::string bytes;
  for (float v : values) {
    auto word = std::bit_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((word >> (8 * b)) & 0xFF));
  }
  return bytes;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

}  // namespace

TEST(MyPackerTest, ReadsLittleEndianFloatsAndIgnoresTrailingBytes) {
  // The explicit length is needed because the literal starts with zero bytes; without it the
  // string would end at the first one and be empty.
  EXPECT_EQ(MyPacker::UnpackToFloats(std::string("\x00\x00\x80\x3F", 4)), std::vector<float>{1.0f});
  EXPECT_EQ(MyPacker::UnpackToFloats(std::string("\x00\x00\xC0\xBF\x01\x02\x03", 7)),
            std::vector<float>{-1.5f});
  EXPECT_TRUE(MyPacker::UnpackToFloats(std::string("\x00\x00\x80", 3)).empty());
  EXPECT_TRUE(MyPacker::UnpackToFloats("").empty());
  EXPECT_EQ(MyPacker::UnpackToFloats(Pack({0.0f, -0.0f, 3.25e-7f, 6.5e30f})),
            (std::vector<float>{0.0f, -0.0f, 3.25e-7f, 6.5e30f}));
  auto nan = MyPacker::UnpackToFloats(Pack({kNaN}));
  // NaN is unequal to itself, so comparing lists would fail even for a correct result; size and
  // kind are checked instead.
  ASSERT_EQ(nan.size(), 1u);
  EXPECT_TRUE(std::isnan(nan[0]));
}

TEST(MyPackerTest, IntsTruncateTowardZeroSaturateAndMapNaNToZero) {
  struct Case {
    float in;
    std::int32_t out;
  } cases[] = {
      {-1.5f, -1},
      {1.99f, 1},
      {-0.7f, 0},
      {123456.9f, 123456},
      {kNaN, 0},
      {-kNaN, 0},
      {kInf, kMax},
      {-kInf, kMin},
      {1e20f, kMax},
      {-1e20f, kMin},
      {2147483648.0f, kMax},
      {-2147483648.0f, kMin},
      {2147483520.0f, 2147483520},  // the largest float below 2^31 still fits
  };
  // Out-of-range input has to be caught before the conversion, since casting such a float to an
  // integer is undefined in C++. The bounds are not symmetric: -2^31 fits exactly, while 2^31 is
  // one too many and becomes the maximum.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(MyPacker::UnpackToInts(Pack({c.in})), std::vector<std::int32_t>{c.out});
  }
}

TEST(MyPackerTest, AppendingFormsKeepWhatTheListHeld) {
  std::vector<std::int32_t> ints{7};
  MyPacker::UnpackToInts(Pack({2.5f}), ints);
  // The extra byte makes nine: two floats are appended and the ninth byte adds nothing.
  MyPacker::UnpackToInts(Pack({-3.5f, 4.0f}) + "\x01", ints);
  EXPECT_EQ(ints, (std::vector<std::int32_t>{7, 2, -3, 4}));

  std::vector<PackedVector3> v3;
  MyPacker::UnpackToVector3s(Pack({1, 2, 3}), v3);
  MyPacker::UnpackToVector3s(Pack({4, 5, 6}), v3);
  EXPECT_EQ(v3, (std::vector<PackedVector3>{{1, 2, 3}, {4, 5, 6}}));
}

TEST(MyPackerTest, VectorCountsFollowFromTheLength) {
  const std::string six = Pack({1, 2, 3, 4, 5, 6});  // 24 bytes
  EXPECT_EQ(MyPacker::UnpackToVector3s(six), (std::vector<PackedVector3>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_TRUE(MyPacker::UnpackToVector3s(six.substr(0, 11)).empty());
  // A vector of three takes 12 bytes, so 23 bytes hold one and 11 hold none.
  EXPECT_EQ(MyPacker::UnpackToVector3s(six.substr(0, 23)).size(), 1u);

  std::vector<PackedVector2> v2;
  MyPacker::UnpackToVector2s(six, v2);
  EXPECT_EQ(v2, (std::vector<PackedVector2>{{1, 2}, {3, 4}, {5, 6}}));
  MyPacker::UnpackToVector2s(six.substr(0, 15), v2);  // one more pair, 7 bytes left over
  EXPECT_EQ(v2.size(), 4u);
}

TEST(MyPackerTest, EmbeddedZeroBytesAreData) {
  // 0.0f is four zero bytes; a reader that stopped at a zero would lose the second item.
  const std::string bytes = Pack({0.0f, 2.0f});
  // Guards the test itself: if the helper lost the zero bytes, the check below would prove
  // nothing.
  ASSERT_EQ(bytes.size(), 8u);
  EXPECT_EQ(MyPacker::UnpackToFloats(bytes), (std::vector<float>{0.0f, 2.0f}));
}
