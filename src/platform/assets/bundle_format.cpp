/*
 * Writes bundles to a byte string and reads their tables back with strict checks. WriteBundle
 * builds the table first, patches in the payload offsets once the table size is known, then puts
 * the header in front and the payloads behind. ReadBundleTable checks the header, then the table's
 * CRC, and only then parses entries through Reader, which throws rather than read past its end.
 * The two must change together, since the reader accepts just the layout that the writer produces.
 */
#include "platform/assets/bundle_format.h"

#include <zlib.h>

#include <algorithm>
#include <unordered_set>

namespace engine {
namespace {

// Magic, version, file size, table size and table CRC: 24 bytes, which is also where the table
// starts.
constexpr std::size_t kHeaderSize = 4 + 4 + 8 + 4 + 4;

// The lowest byte goes first whatever the machine's own byte order: 0x01020304 is written as 04 03
// 02 01.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutString(std::string& out, std::string_view s) {
  PutU32(out, static_cast<std::uint32_t>(s.size()));
  out.append(s);
}
// Overwrites eight bytes that are already in the buffer; the caller must have reserved them.
void SetU64(std::string& out, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t Crc(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes uInt lengths; tables are far below 4 GiB, but feed in chunks anyway.
  const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    // At most 1 GiB per step, which fits a 32-bit uInt; the running value carries over from step
    // to step.
    uInt n = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
    crc = crc32(crc, p, n);
    p += n;
    left -= n;
  }
  return static_cast<std::uint32_t>(crc);
}

// A forward-only cursor over bytes it does not own, so the viewed data and the label must outlive
// it. Each read checks the remaining length before it touches the bytes and moves on only after
// success.
class Reader {
 public:
  Reader(std::string_view bytes, std::string_view what) : b_(bytes), what_(what) {}
  std::uint8_t U8() {
    Need(1);
    return static_cast<std::uint8_t>(b_[at_++]);
  }
  std::uint32_t U32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
    at_ += 4;
    return v;
  }
  std::uint64_t U64() {
    Need(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
    at_ += 8;
    return v;
  }
  std::string String() {
    std::uint32_t n = U32();
    // The length comes from the file, so it is checked before a string of that size is made.
    Need(n);
    std::string s(b_.substr(at_, n));
    at_ += n;
    return s;
  }
  std::size_t remaining() const { return b_.size() - at_; }
  std::size_t position() const { return at_; }

 private:
  void Need(std::size_t n) const {
    // The position never passes the end, so this subtraction cannot wrap, whereas adding n to the
    // position could.
    if (b_.size() - at_ < n)
      throw BundleFormatError("bundle " + std::string(what_) + " ends early at byte " + std::to_string(at_));
  }
  std::string_view b_;
  std::string_view what_;
  std::size_t at_ = 0;
};

}  // namespace

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string WriteBundle(std::string_view name, const std::vector<std::string>& dependencies,
                        const std::vector<BundleSource>& assets) {
  std::string table;
  PutString(table, name);
  PutU32(table, static_cast<std::uint32_t>(dependencies.size()));
  for (const auto& d : dependencies) PutString(table, d);
  PutU32(table, static_cast<std::uint32_t>(assets.size()));

  // Offsets depend on the table size, which the offsets' fixed width keeps independent of them.
  std::unordered_set<std::string> seen;
  // Remembers where each entry's offset field lies in the table, in asset order.
  std::vector<std::size_t> offsetSlots;
  for (const auto& a : assets) {
    if (a.kind == AssetKind::Object) throw std::invalid_argument("asset " + a.path + " has no stored kind");
    std::string path = ToLowerAscii(a.path);
    if (path.empty()) throw std::invalid_argument("asset with an empty path");
    // Compared after lower-casing, so "A/B.txt" and "a/b.txt" count as the same path.
    if (!seen.insert(path).second) throw std::invalid_argument("asset path repeated: " + path);
    PutString(table, path);
    table.push_back(static_cast<char>(a.kind));
    // The name is derived from the path as given, not the lower-cased copy, to keep the authored
    // case.
    PutString(table, a.objectName.empty() ? ObjectNameOf(a.path) : a.objectName);
    offsetSlots.push_back(table.size());
    // Placeholder for the offset, filled in by the loop below.
    PutU64(table, 0);
    PutU64(table, a.payload.size());
  }
  // With a 100-byte table and payloads of 10 and 5 bytes, the offsets are 124 and 134, and the
  // final value 139 is the file size.
  std::uint64_t offset = kHeaderSize + table.size();
  for (std::size_t i = 0; i < assets.size(); ++i) {
    SetU64(table, offsetSlots[i], offset);
    offset += assets[i].payload.size();
  }

  std::string out;
  out.reserve(offset);
  out.append(kBundleMagic, 4);
  PutU32(out, kBundleVersion);
  PutU64(out, offset);
  PutU32(out, static_cast<std::uint32_t>(table.size()));
  PutU32(out, Crc(table));
  out += table;
  for (const auto& a : assets) out += a.payload;
  return out;
}

BundleTable ReadBundleTable(std::string_view bytes) {
  // Compares only as many bytes as exist, so a file cut off inside the magic is reported as
  // truncated and not as a foreign format.
  std::size_t magicLength = std::min<std::size_t>(4, bytes.size());
  if (bytes.substr(0, magicLength) != std::string_view(kBundleMagic, 4).substr(0, magicLength))
    throw BundleFormatError("not a bundle file (bad magic)");
  if (bytes.size() < kHeaderSize)
    throw BundleFormatError("bundle is too short for its header (" + std::to_string(bytes.size()) +
                            " bytes, truncated)");
  Reader header(bytes.substr(4, kHeaderSize - 4), "header");
  std::uint32_t version = header.U32();
  if (version != kBundleVersion)
    throw BundleFormatError("unsupported bundle version " + std::to_string(version));
  std::uint64_t fileSize = header.U64();
  // The sizes must be equal, so both a cut-off file and one with extra bytes at the end are
  // rejected.
  if (fileSize != bytes.size())
    throw BundleFormatError("bundle is " + std::to_string(bytes.size()) + " bytes, its header says " +
                            std::to_string(fileSize) + (fileSize > bytes.size() ? " (truncated)" : ""));
  std::uint32_t tableSize = header.U32();
  std::uint32_t tableCrc = header.U32();
  // The header length was checked above, so the subtraction cannot wrap.
  if (tableSize > bytes.size() - kHeaderSize)
    throw BundleFormatError("bundle table runs past the end of the file");
  std::string_view tableBytes = bytes.substr(kHeaderSize, tableSize);
  // The CRC covers the table alone, so a changed payload byte goes unnoticed here.
  if (Crc(tableBytes) != tableCrc) throw BundleFormatError("bundle table is corrupt (CRC mismatch)");

  Reader r(tableBytes, "table");
  BundleTable table;
  table.name = r.String();
  std::uint32_t depCount = r.U32();
  // Each name takes at least its 4-byte length, so 40 remaining bytes allow at most 10 names. This
  // stops an absurd count before the loop starts.
  if (depCount > r.remaining() / 4) throw BundleFormatError("bundle dependency count is too large");
  for (std::uint32_t i = 0; i < depCount; ++i) table.dependencies.push_back(r.String());
  std::uint32_t count = r.U32();
  // The smallest entry is 25 bytes: two empty strings, the kind, the offset and the size.
  constexpr std::size_t kMinEntry = 4 + 1 + 4 + 8 + 8;
  if (count > r.remaining() / kMinEntry) throw BundleFormatError("bundle entry count is too large");
  std::unordered_set<std::string> seen;
  std::uint64_t expectedOffset = kHeaderSize + tableSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    BundleEntry e;
    e.path = r.String();
    std::uint8_t kind = r.U8();
    if (!IsStoredAssetKind(kind))
      throw BundleFormatError("bundle entry " + e.path + " has unknown kind " + std::to_string(kind));
    e.kind = static_cast<AssetKind>(kind);
    e.objectName = r.String();
    e.offset = r.U64();
    e.size = r.U64();
    if (e.path.empty() || e.path != ToLowerAscii(e.path))
      throw BundleFormatError("bundle entry path is empty or not lower case: " + e.path);
    if (!seen.insert(e.path).second) throw BundleFormatError("bundle entry repeated: " + e.path);
    // Payloads must follow each other without gaps or overlaps. The expected offset never exceeds
    // the file size, so once the offset is known to match, the subtraction cannot wrap.
    if (e.offset != expectedOffset || e.size > bytes.size() - e.offset)
      throw BundleFormatError("bundle entry " + e.path + " payload is out of place");
    expectedOffset += e.size;
    table.entries.push_back(std::move(e));
  }
  if (r.remaining() != 0) throw BundleFormatError("bundle table has trailing bytes");
  // Bytes after the last payload would belong to no entry, so the end must match exactly.
  if (expectedOffset != bytes.size()) throw BundleFormatError("bundle payloads do not fill the file");
  return table;
}

}  // namespace engine
