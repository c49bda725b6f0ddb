/*
 * Serialises a map spec into a byte string, record by record: header, library, class with its
 * three members, their values, the array and an optional end mark. Values go out as the spec gives
 * them, without checking that ids, lengths and words agree, so a test can spoil one field and
 * leave the rest intact. CountingMap supplies a consistent spec to start from.
 */
#include "support/map_stream.h"

namespace testsupport {

namespace {

struct Out {
  std::string bytes;
  void U8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // Lowest byte first, whatever the host's order: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Text(const std::string& s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // The length goes out in groups of seven bits, low group first, with the top bit set while
    // more follow: 300 becomes AC 02. The loop runs at least once, so an empty text still writes a
    // single 0 byte.
    do {
      const std::uint8_t b = n & 0x7F;
      n >>= 7;
      U8(n ? (b | 0x80) : b);
    } while (n);
    bytes += s;
  }
};

}  // namespace

std::string BuildMapStream(const MapStreamSpec& spec) {
  Out o;
  o.U8(0);  // header
  o.I32(spec.rootId);
  o.I32(-1);
  o.I32(1);
  o.I32(0);
  o.U8(12);  // library
  o.I32(spec.libraryId);
  o.Text(kMapLibrary);
  o.U8(5);  // class with members and types
  o.I32(spec.rootId);
  o.Text(spec.className);
  o.I32(3);
  o.Text("_blocks");
  o.Text("row");
  o.Text("col");
  // One type byte per member comes first, then the extra type details in the same member order.
  o.U8(3);  // system class
  o.U8(0);  // primitive
  o.U8(0);
  o.Text("System.UInt32[,]");
  o.U8(spec.rowPrimitive);
  o.U8(8);
  o.I32(spec.libraryId);
  o.U8(9);  // member reference
  o.I32(spec.referencedId);
  // With this type byte the row takes eight bytes, low half first, so the fields after it stay
  // aligned.
  if (spec.rowPrimitive == 9) {
    o.I32(spec.row);
    o.I32(0);
  } else {
    o.I32(spec.row);
  }
  o.I32(spec.col);
  o.U8(7);  // binary array
  o.I32(spec.arrayId);
  o.U8(spec.arrayKind);
  const std::vector<std::int32_t> lengths =
      spec.lengths.value_or(std::vector<std::int32_t>{spec.row, spec.col});
  o.I32(static_cast<std::int32_t>(lengths.size()));
  for (std::int32_t l : lengths) o.I32(l);
  o.U8(spec.elementType);
  o.U8(spec.elementPrimitive);
  for (std::uint32_t w : spec.words) o.I32(static_cast<std::int32_t>(w));
  if (spec.end) o.U8(11);
  return o.bytes;
}

MapStreamSpec CountingMap(std::int32_t rows, std::int32_t cols) {
  MapStreamSpec spec;
  spec.row = rows;
  spec.col = cols;
  // Row by row, x running fastest. Cell x = 3, z = 2 gets 0x00020003; the halves stay separate
  // while both are below 65536.
  for (std::int32_t z = 0; z < rows; ++z)
    for (std::int32_t x = 0; x < cols; ++x)
      spec.words.push_back((static_cast<std::uint32_t>(z) << 16) | static_cast<std::uint32_t>(x));
  return spec;
}

}  // namespace testsupport
