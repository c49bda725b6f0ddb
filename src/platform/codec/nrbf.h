#pragma once
// A subset of MS-NRBF, the binary object-stream format: a header, libraries, classes with member
// types (and later objects reusing a class's metadata), strings, single-dimension string arrays,
// binary arrays of 32-bit primitives (single or rectangular, as grids of cell words are stored),
// references and nulls. Enough for records of strings, primitives, string lists and word grids.
//
//   engine::nrbf::Stream s = engine::nrbf::Read(bytes);   // throws engine::nrbf::FormatError
//   const auto* root = s.Class(s.rootId);
//   std::optional<std::string> from = s.String(root->Find("PathFrom")->value);
//   std::string again = engine::nrbf::Write(s);
//
// The reader checks every count and length against the bytes that remain before it allocates,
// refuses duplicate or unknown object ids, record kinds outside the subset and unterminated
// streams; a caller that knows the largest array it takes says so in Limits, and a longer one is
// refused before anything is allocated for it. Member values are kept as written: an inline string is a
// string, a reference a Ref.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// The fixed-size primitives (Char, Decimal, TimeSpan, DateTime and Null are outside the subset).
enum class PrimitiveType : std::uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

struct Ref {
  std::int32_t id = 0;
  bool operator==(const Ref&) const = default;
};
// Null, a primitive (integers widened to 64 bits, floats to double), an inline string, a reference.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, Ref>;

struct Member {
  std::string name;
  BinaryType type = BinaryType::String;
  PrimitiveType primitive = PrimitiveType::None;  // for Primitive and PrimitiveArray
  std::string className;                          // for SystemClass and Class
  std::int32_t libraryId = 0;                     // for Class
  Value value;
};

struct ClassObject {
  std::string name;
  std::int32_t libraryId = 0;  // 0: a system class
  std::vector<Member> members;
  const Member* Find(std::string_view memberName) const;
};

// Items are strings, references or nulls.
struct StringArray {
  std::vector<Value> items;
};

// A binary array of 32-bit primitives (Int32, UInt32 or Single): its lengths, outer first, and
// its elements as raw words in row order (the last index fastest).
struct WordArray {
  PrimitiveType element = PrimitiveType::UInt32;
  bool rectangular = true;  // false: a single-dimension array (rank 1)
  std::vector<std::int32_t> lengths;
  std::vector<std::uint32_t> words;
};

using Object = std::variant<std::string, ClassObject, StringArray, WordArray>;

struct Stream {
  std::int32_t rootId = 1;
  std::map<std::int32_t, std::string> libraries;
  std::map<std::int32_t, Object> objects;  // top-level and inline objects by id

  const ClassObject* Class(std::int32_t id) const;
  const StringArray* Array(std::int32_t id) const;
  const WordArray* Words(std::int32_t id) const;
  WordArray* Words(std::int32_t id);
  // The text of an inline string or of a reference to a string object; nullopt otherwise.
  std::optional<std::string> String(const Value& value) const;
};

struct Limits {
  std::int32_t maxArrayLength = 0x7FFFFFFF;  // per dimension of a binary array
  std::int32_t maxArrayRank = 32;
};

// Throws FormatError for anything outside the subset, truncated or inconsistent, or beyond the limits.
Stream Read(std::string_view bytes, const Limits& limits = {});
// The root first, then every other object the map holds; classes sharing a name and library
// share their metadata. Throws FormatError for a reference to an object the stream lacks.
std::string Write(const Stream& stream);

}  // namespace engine::nrbf
