/*
 * Turns a binary object stream into a Stream of objects keyed by id, and turns such a Stream back
 * into bytes. Reader walks the records once with a cursor; objects found inside a member are moved
 * into the same id map as top-level ones and leave a Ref behind, while inline strings stay in the
 * member. Writer works from that flat map, so nested objects come out as separate records joined
 * by references. Libraries and class metadata must appear before the records that use them, on
 * both sides. A violation of the format throws FormatError, and no partial result is returned.
 */
#include "platform/codec/nrbf.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <utility>

namespace engine::nrbf {

namespace {

// The byte that opens each record. A kind that is not listed ends in the default branch of the
// switch that meets it, which throws.
enum Record : std::uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kNullMultiple256 = 13,
  kNullMultiple = 14,
  kArraySingleString = 17,
};

// Deeper nesting of inline objects than this is refused rather than followed on the stack.
constexpr int kMaxDepth = 64;
// Bytes of reused class metadata allowed per byte of stream (plus a fixed allowance).
constexpr std::size_t kCopyBudgetPerByte = 64;
constexpr std::size_t kCopyBudgetBase = 1 << 20;

// The zero for an unlisted type doubles as the "not supported" answer: ReadAdditionalInfo and
// WritePrimitive both test for it. A new primitive needs its size here as well as its conversion
// in ReadPrimitive and WritePrimitive.
std::size_t PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64: return 8;
    case PrimitiveType::None: break;
  }
  return 0;
}

// WordArray keeps its elements as raw 32-bit words and both directions copy four bytes per
// element, so only types of exactly that width may pass.
bool IsWord(PrimitiveType type) {
  return type == PrimitiveType::Int32 || type == PrimitiveType::UInt32 || type == PrimitiveType::Single;
}

// Binary array kinds of the subset (the jagged and offset kinds are not).
constexpr std::uint8_t kArraySingle = 0;
constexpr std::uint8_t kArrayRectangular = 2;

// Good for one ReadStream call, since the cursor, the seen ids and the budget are not reset. It
// keeps a view of the input, so the bytes must outlive it.
class Reader {
 public:
  Reader(std::string_view bytes, const Limits& limits) : bytes_(bytes), limits_(limits) {}

  Stream ReadStream() {
    Stream stream;
    if (U8() != kHeader) throw FormatError("the stream does not start with a header record");
    stream.rootId = I32();
    I32();  // header id
    const std::int32_t major = I32(), minor = I32();
    if (major != 1 || minor != 0) throw FormatError("unsupported stream version");
    // The record readers store libraries and objects through this pointer, so it has to be set
    // before the first record is read. It points at a local and is of use only while this method
    // runs.
    stream_ = &stream;
    for (;;) {
      const std::uint8_t kind = U8();
      if (kind == kMessageEnd) break;
      ReadTopLevel(kind);
    }
    // The end record must be the last byte; a longer input is refused instead of being silently
    // cut.
    if (pos_ != bytes_.size()) throw FormatError("bytes after the end of the stream");
    // Checked only now because the root's record may stand anywhere in the stream, or inside
    // another object.
    if (stream.objects.find(stream.rootId) == stream.objects.end())
      throw FormatError("the root object is missing");
    return stream;
  }

 private:
  std::string_view bytes_;
  Limits limits_;
  std::size_t pos_ = 0;
  Stream* stream_ = nullptr;
  // Every object id met so far, including those of inline strings, which get no entry in
  // Stream::objects.
  std::set<std::int32_t> ids_;
  int depth_ = 0;
  // Running total of reused class metadata, in bytes, for the whole stream rather than for one
  // class.
  std::size_t copied_ = 0;

  std::size_t Remaining() const { return bytes_.size() - pos_; }
  // Compares with what is left instead of adding n to the position, so a huge n cannot wrap around
  // and pass.
  void Need(std::size_t n) const {
    if (n > Remaining()) throw FormatError("the stream ends early");
  }
  // Assembles n bytes, at most 8, lowest byte first, whatever the byte order of the machine: 2C 01
  // gives 0x012C, which is 300.
  std::uint64_t Unsigned(std::size_t n) {
    Need(n);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
      v |= std::uint64_t{static_cast<std::uint8_t>(bytes_[pos_ + i])} << (8 * i);
    pos_ += n;
    return v;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
  std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Unsigned(4))); }
  // A count of items that each take at least one byte: never more than the bytes left.
  std::size_t Count() {
    const std::int32_t n = I32();
    // Tested before the cast, because a negative number would turn into a huge unsigned one.
    if (n < 0) throw FormatError("a negative count");
    if (static_cast<std::size_t>(n) > Remaining()) throw FormatError("a count larger than the stream");
    return static_cast<std::size_t>(n);
  }
  std::string Text() {
    // 7 bits per byte, at most five bytes, at most 2^31 - 1.
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      if (i == 5) throw FormatError("a string length of more than five bytes");
      const std::uint8_t b = U8();
      // Each byte adds seven bits, lowest group first, and its top bit says that another follows.
      // AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > 0x7FFFFFFFu) throw FormatError("a string length out of range");
    // Comes before the copy so that a length beyond the input throws instead of giving a shortened
    // string.
    Need(length);
    std::string text(bytes_.substr(pos_, length));
    pos_ += length;
    return text;
  }
  // Called before an object's content is read, so an object nested inside it cannot take the same
  // id. It also means that the later emplace into Stream::objects always finds the id free.
  void NewId(std::int32_t id) {
    if (!ids_.insert(id).second) throw FormatError("object id " + std::to_string(id) + " used twice");
  }

  // Library ids are checked against the libraries map alone, so a library and an object may carry
  // the same number.
  void ReadLibrary() {
    const std::int32_t id = I32();
    std::string name = Text();
    if (!stream_->libraries.emplace(id, std::move(name)).second) throw FormatError("a library id used twice");
  }

  // Handles one record that is not inside another. References and nulls are refused here because
  // they have meaning only as a member value or an array item.
  void ReadTopLevel(std::uint8_t kind) {
    switch (kind) {
      case kLibrary: ReadLibrary(); return;
      case kClassWithMembersAndTypes:
      case kClassWithId: {
        auto [id, object] = ReadClass(kind);
        stream_->objects.emplace(id, std::move(object));
        return;
      }
      case kObjectString: {
        const std::int32_t id = I32();
        NewId(id);
        stream_->objects.emplace(id, Text());
        return;
      }
      case kArraySingleString: {
        auto [id, array] = ReadArray();
        stream_->objects.emplace(id, std::move(array));
        return;
      }
      case kBinaryArray: {
        auto [id, array] = ReadWordArray();
        stream_->objects.emplace(id, std::move(array));
        return;
      }
      default: throw FormatError("record kind " + std::to_string(kind) + " is outside the supported subset");
    }
  }

  // Reads a class record whose kind byte is already consumed. It recurses through ReadMemberValue
  // when a member holds an inline object. The object goes back to the caller, which stores it
  // under the returned id.
  std::pair<std::int32_t, ClassObject> ReadClass(std::uint8_t kind) {
    // Counts the classes open at this moment, so 64 levels pass and the 65th throws. The count
    // goes down again only on success, which is enough because an exception ends the whole read.
    if (++depth_ > kMaxDepth) throw FormatError("objects nested too deeply");
    ClassObject object;
    const std::int32_t id = I32();
    NewId(id);
    if (kind == kClassWithId) {
      const std::int32_t metadataId = I32();
      // Any class object already stored can lend its shape, whether it carried full metadata
      // itself or borrowed it.
      const ClassObject* shape = stream_->Class(metadataId);
      if (shape == nullptr)
        throw FormatError("class metadata " + std::to_string(metadataId) + " not seen before");
      // Each reuse copies the names: a budget keeps a short record from multiplying long ones.
      for (const Member& m : shape->members) copied_ += m.name.size() + m.className.size() + sizeof(Member);
      // With a stream of 1,000 bytes the limit is 64 * 1,000 + 1,048,576 = 1,112,576 bytes. The
      // test stands before the copy, so the reuse that crosses the limit is never made.
      if (copied_ > kCopyBudgetPerByte * bytes_.size() + kCopyBudgetBase)
        throw FormatError("class metadata reused beyond what the stream's size allows");
      object = *shape;
    } else {
      object.name = Text();
      const std::size_t count = Count();
      object.members.resize(count);
      // The stream stores the metadata in columns: all names, then all type bytes, then the extra
      // information. Merging these loops would read the bytes in the wrong order.
      for (Member& m : object.members) m.name = Text();
      for (Member& m : object.members) {
        const std::uint8_t type = U8();
        // Keeps the cast below within the declared enumerators, whose values run from 0 to 7
        // without gaps.
        if (type > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
          throw FormatError("an unknown member type");
        m.type = static_cast<BinaryType>(type);
      }
      for (Member& m : object.members) ReadAdditionalInfo(m);
      object.libraryId = I32();
      if (stream_->libraries.find(object.libraryId) == stream_->libraries.end())
        throw FormatError("class " + object.name + " names a library not seen before");
    }
    // Values follow the metadata in member order. With a reused class this overwrites the values
    // that came along with the copied shape.
    for (Member& m : object.members) m.value = ReadMemberValue(m);
    --depth_;
    return {id, std::move(object)};
  }

  // Consumes bytes only for the types that carry extra information. For String, Object,
  // ObjectArray and StringArray nothing is stored, and reading a byte here would shift everything
  // after it.
  void ReadAdditionalInfo(Member& m) {
    switch (m.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        m.primitive = static_cast<PrimitiveType>(U8());
        // The cast accepts any byte, so this test is what turns unlisted type numbers away.
        if (PrimitiveSize(m.primitive) == 0)
          throw FormatError("a primitive type outside the supported subset");
        return;
      case BinaryType::SystemClass: m.className = Text(); return;
      case BinaryType::Class:
        m.className = Text();
        m.libraryId = I32();
        if (stream_->libraries.find(m.libraryId) == stream_->libraries.end())
          throw FormatError("member type " + m.className + " names a library not seen before");
        return;
      default: return;
    }
  }

  // The narrowing cast before the widening one restores the sign: the byte FF becomes -1 as SByte
  // but 255 as Byte. The result type also picks the variant alternative that WritePrimitive later
  // insists on.
  Value ReadPrimitive(PrimitiveType type) {
    const std::uint64_t raw = Unsigned(PrimitiveSize(type));
    switch (type) {
      case PrimitiveType::Boolean: return raw != 0;
      case PrimitiveType::SByte: return std::int64_t{static_cast<std::int8_t>(raw)};
      case PrimitiveType::Int16: return std::int64_t{static_cast<std::int16_t>(raw)};
      case PrimitiveType::Int32: return std::int64_t{static_cast<std::int32_t>(raw)};
      case PrimitiveType::Int64: return static_cast<std::int64_t>(raw);
      case PrimitiveType::Single: {
        float f;
        const auto bits = static_cast<std::uint32_t>(raw);
        std::memcpy(&f, &bits, sizeof f);
        return static_cast<double>(f);
      }
      case PrimitiveType::Double: {
        double d;
        std::memcpy(&d, &raw, sizeof d);
        return d;
      }
      // A UInt64 with its top bit set shows up as a negative number here; writing it back yields
      // the same eight bytes.
      default: return static_cast<std::int64_t>(raw);  // the unsigned kinds (64-bit ones as their bits)
    }
  }

  // The declared type decides only between a bare primitive, which has no record byte, and a
  // record. For the latter, the record's own kind determines what is returned.
  Value ReadMemberValue(const Member& m) {
    if (m.type == BinaryType::Primitive) return ReadPrimitive(m.primitive);
    for (;;) {
      const std::uint8_t kind = U8();
      switch (kind) {
        case kLibrary: ReadLibrary(); continue;  // a library may precede the object that needs it
        case kObjectNull: return std::monostate{};
        case kMemberReference: return Ref{I32()};
        case kObjectString: {
          // The id is checked for duplicates and then dropped, since the text lives in the member
          // itself. Writer gives such strings new ids.
          NewId(I32());
          return Text();
        }
        case kClassWithMembersAndTypes:
        case kClassWithId: {
          auto [id, object] = ReadClass(kind);
          // Stored only once it has been read completely, after any objects nested in it. The
          // member keeps just the id, so inline and referenced objects look alike to users of the
          // Stream.
          stream_->objects.emplace(id, std::move(object));
          return Ref{id};
        }
        case kArraySingleString: {
          auto [id, array] = ReadArray();
          stream_->objects.emplace(id, std::move(array));
          return Ref{id};
        }
        case kBinaryArray: {
          auto [id, array] = ReadWordArray();
          stream_->objects.emplace(id, std::move(array));
          return Ref{id};
        }
        default: throw FormatError("record kind " + std::to_string(kind) + " cannot be a member value");
      }
    }
  }

  std::pair<std::int32_t, StringArray> ReadArray() {
    const std::int32_t id = I32();
    NewId(id);
    StringArray array;
    const std::size_t length = Count();
    array.items.reserve(length);
    // Runs on the number of items, not of records, because one null record can fill several
    // places.
    while (array.items.size() < length) {
      const std::uint8_t kind = U8();
      switch (kind) {
        case kObjectString: {
          NewId(I32());
          array.items.emplace_back(Text());
          break;
        }
        case kMemberReference: array.items.emplace_back(Ref{I32()}); break;
        case kObjectNull: array.items.emplace_back(std::monostate{}); break;
        case kNullMultiple256:
        case kNullMultiple: {
          const std::size_t nulls = kind == kNullMultiple256 ? U8() : static_cast<std::size_t>(I32());
          // A negative count becomes a huge unsigned number and fails here too. In an array of 5
          // with 2 items read, a run of 3 fits and a run of 4 throws.
          if (nulls == 0 || nulls > length - array.items.size())
            throw FormatError("a run of nulls past the array");
          // The added items are default values, and the variant's default alternative is the null.
          array.items.resize(array.items.size() + nulls);
          break;
        }
        default: throw FormatError("record kind " + std::to_string(kind) + " cannot be a string array item");
      }
    }
    return {id, std::move(array)};
  }

  std::pair<std::int32_t, WordArray> ReadWordArray() {
    const std::int32_t id = I32();
    NewId(id);
    WordArray array;
    const std::uint8_t kind = U8();
    if (kind != kArraySingle && kind != kArrayRectangular)
      throw FormatError("binary array kind " + std::to_string(kind) + " is outside the supported subset");
    array.rectangular = kind == kArrayRectangular;
    const std::int32_t rank = I32();
    // Also bounds the reserve below. A non-rectangular array has one dimension by definition, so
    // any other rank there is a contradiction.
    if (rank < 1 || rank > limits_.maxArrayRank || (!array.rectangular && rank != 1))
      throw FormatError("a binary array of rank " + std::to_string(rank));
    // Every length is checked, and the element count against the bytes that remain, before the
    // words are allocated.
    std::uint64_t count = 1;
    array.lengths.reserve(static_cast<std::size_t>(rank));
    for (std::int32_t i = 0; i < rank; ++i) {
      const std::int32_t length = I32();
      if (length < 0) throw FormatError("a negative array length");
      if (length > limits_.maxArrayLength)
        throw FormatError("an array length of " + std::to_string(length) + " beyond the limit");
      array.lengths.push_back(length);
      count *= static_cast<std::uint64_t>(length);
      // Testing after every factor stops the product while it is still small. Lengths 3 and 4 give
      // 12 elements; a zero length makes the array empty.
      if (count > Remaining()) throw FormatError("an array larger than the stream");
    }
    if (U8() != static_cast<std::uint8_t>(BinaryType::Primitive))
      throw FormatError("a binary array of other than primitives");
    array.element = static_cast<PrimitiveType>(U8());
    if (!IsWord(array.element)) throw FormatError("a binary array of other than 32-bit primitives");
    // The loop compared elements with bytes left; this compares bytes, so 12 elements need 48.
    Need(count * 4);
    array.words.resize(static_cast<std::size_t>(count));
    if constexpr (std::endian::native == std::endian::little) {
      // An empty vector may have a null data pointer, which memcpy must not receive even for zero
      // bytes.
      if (count > 0)
        std::memcpy(array.words.data(), bytes_.data() + pos_, static_cast<std::size_t>(count) * 4);
      pos_ += static_cast<std::size_t>(count) * 4;
    } else {
      for (std::uint32_t& w : array.words) w = static_cast<std::uint32_t>(Unsigned(4));
    }
    return {id, std::move(array)};
  }
};

// Serves one WriteStream call, which moves the output away. It holds a reference, so the Stream
// must stay alive and unchanged meanwhile.
class Writer {
 public:
  explicit Writer(const Stream& stream) : stream_(stream) {
    // Finds the highest id in use, so that ids given to inline strings cannot clash with an
    // object. If the highest is 7, the first inline string gets 8; with no id above 1 it gets 2.
    for (const auto& [id, object] : stream.objects) nextId_ = std::max(nextId_, id);
    ++nextId_;
  }

  std::string WriteStream() {
    const auto root = stream_.objects.find(stream_.rootId);
    if (root == stream_.objects.end()) throw FormatError("the root object is missing");
    U8(kHeader);
    I32(stream_.rootId);
    I32(-1);
    I32(1);
    I32(0);
    // All libraries go out before the first object because the reader looks up a library id as
    // soon as a class names it.
    for (const auto& [id, name] : stream_.libraries) {
      U8(kLibrary);
      I32(id);
      Text(name);
    }
    WriteObject(root->first, root->second);
    for (const auto& [id, object] : stream_.objects)
      if (id != stream_.rootId) WriteObject(id, object);
    U8(kMessageEnd);
    return std::move(out_);
  }

 private:
  const Stream& stream_;
  std::string out_;
  std::int32_t nextId_ = 1;
  std::map<std::pair<std::string, std::int32_t>, std::int32_t> classIds_;  // metadata already written

  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Unsigned(std::uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void I32(std::int32_t v) { Unsigned(static_cast<std::uint32_t>(v), 4); }
  void Text(std::string_view text) {
    if (text.size() > 0x7FFFFFFFu) throw FormatError("a string too long for the stream");
    auto n = static_cast<std::uint32_t>(text.size());
    // The do loop makes length 0 still write one byte, 00. For 300 it writes AC, the low seven
    // bits with the continuation bit, then 02.
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      U8(n ? (b | 0x80) : b);
    } while (n);
    out_.append(text);
  }
  // Looks at the whole map rather than at what has been written, so references may point forward
  // and objects may refer to each other in a circle.
  void CheckRef(Ref ref) {
    if (stream_.objects.find(ref.id) == stream_.objects.end())
      throw FormatError("a reference to object " + std::to_string(ref.id) + ", which the stream lacks");
  }

  void WriteObject(std::int32_t id, const Object& object) {
    if (const auto* text = std::get_if<std::string>(&object)) {
      U8(kObjectString);
      I32(id);
      Text(*text);
    } else if (const auto* words = std::get_if<WordArray>(&object)) {
      WriteWordArray(id, *words);
    } else if (const auto* array = std::get_if<StringArray>(&object)) {
      U8(kArraySingleString);
      I32(id);
      I32(static_cast<std::int32_t>(array->items.size()));
      // Every null is written as its own one-byte record; runs of nulls are accepted by the reader
      // but not produced here.
      for (const Value& item : array->items) WriteReferenceOrString(item);
    } else {
      WriteClass(id, std::get<ClassObject>(object));
    }
  }

  void WriteWordArray(std::int32_t id, const WordArray& array) {
    if (!IsWord(array.element)) throw FormatError("a binary array of other than 32-bit primitives");
    if (array.lengths.empty() || (!array.rectangular && array.lengths.size() != 1))
      throw FormatError("a binary array without fitting lengths");
    std::uint64_t count = 1;
    for (std::int32_t length : array.lengths) {
      if (length < 0) throw FormatError("a negative array length");
      count *= static_cast<std::uint64_t>(length);
    }
    // The reader derives the number of words from the lengths alone, so a mismatch would make it
    // take the following records for data, or the reverse.
    if (count != array.words.size()) throw FormatError("a binary array whose lengths do not match its words");
    U8(kBinaryArray);
    I32(id);
    U8(array.rectangular ? kArrayRectangular : kArraySingle);
    I32(static_cast<std::int32_t>(array.lengths.size()));
    for (std::int32_t length : array.lengths) I32(length);
    U8(static_cast<std::uint8_t>(BinaryType::Primitive));
    U8(static_cast<std::uint8_t>(array.element));
    const std::size_t start = out_.size();
    out_.resize(start + array.words.size() * 4);
    if constexpr (std::endian::native == std::endian::little) {
      if (!array.words.empty()) std::memcpy(out_.data() + start, array.words.data(), array.words.size() * 4);
    } else {
      // Drops the space reserved above, because Unsigned appends at the end of the output.
      out_.resize(start);
      for (std::uint32_t w : array.words) Unsigned(w, 4);
    }
  }

  void WriteClass(std::int32_t id, const ClassObject& object) {
    const auto key = std::make_pair(object.name, object.libraryId);
    // A short record is possible only if the earlier class has the same members too. A class with
    // the same name but another shape gets full metadata, and the first one stays registered for
    // later reuse.
    if (auto shared = classIds_.find(key); shared != classIds_.end() && SameShape(shared->second, object)) {
      U8(kClassWithId);
      I32(id);
      I32(shared->second);
    } else {
      if (stream_.libraries.find(object.libraryId) == stream_.libraries.end())
        throw FormatError("class " + object.name + " names a library the stream lacks");
      classIds_.emplace(key, id);
      U8(kClassWithMembersAndTypes);
      I32(id);
      Text(object.name);
      I32(static_cast<std::int32_t>(object.members.size()));
      for (const Member& m : object.members) Text(m.name);
      for (const Member& m : object.members) U8(static_cast<std::uint8_t>(m.type));
      for (const Member& m : object.members) {
        if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray)
          U8(static_cast<std::uint8_t>(m.primitive));
        else if (m.type == BinaryType::SystemClass) Text(m.className);
        else if (m.type == BinaryType::Class) {
          Text(m.className);
          I32(m.libraryId);
        }
      }
      I32(object.libraryId);
    }
    for (const Member& m : object.members) {
      if (m.type == BinaryType::Primitive) WritePrimitive(m.primitive, m.value);
      else WriteReferenceOrString(m.value);
    }
  }

  // Compares everything except the values. The reader copies names and types from the referenced
  // object, so a difference missed here would label or decode the values wrongly.
  bool SameShape(std::int32_t metadataId, const ClassObject& object) const {
    const ClassObject* shape = stream_.Class(metadataId);
    if (shape == nullptr || shape->members.size() != object.members.size()) return false;
    for (std::size_t i = 0; i < object.members.size(); ++i) {
      const Member &a = shape->members[i], &b = object.members[i];
      if (a.name != b.name || a.type != b.type || a.primitive != b.primitive || a.className != b.className ||
          a.libraryId != b.libraryId)
        return false;
    }
    return true;
  }

  void WriteReferenceOrString(const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) {
      U8(kObjectNull);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      U8(kObjectString);
      // Takes a fresh id for each inline string, even for equal texts, because the reader refuses
      // an id used twice.
      I32(nextId_++);
      Text(*text);
    } else if (const auto* ref = std::get_if<Ref>(&value)) {
      CheckRef(*ref);
      U8(kMemberReference);
      I32(ref->id);
    } else {
      throw FormatError("a primitive where an object is expected");
    }
  }

  // The variant must already hold the kind that fits the type; nothing is converted between
  // integer, boolean and floating point. An integer stored in a Single member throws.
  void WritePrimitive(PrimitiveType type, const Value& value) {
    const std::size_t size = PrimitiveSize(type);
    if (size == 0) throw FormatError("a primitive type outside the supported subset");
    if (type == PrimitiveType::Single || type == PrimitiveType::Double) {
      const auto* d = std::get_if<double>(&value);
      if (d == nullptr) throw FormatError("a floating-point member without a number");
      if (type == PrimitiveType::Single) {
        // A finite Single that came from the reader returns to its exact bits, since widening a
        // float to double loses nothing.
        const auto f = static_cast<float>(*d);
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Unsigned(bits, 4);
      } else {
        std::uint64_t bits;
        std::memcpy(&bits, d, sizeof bits);
        Unsigned(bits, 8);
      }
    } else if (type == PrimitiveType::Boolean) {
      const auto* b = std::get_if<bool>(&value);
      if (b == nullptr) throw FormatError("a boolean member without a boolean");
      U8(*b ? 1 : 0);
    } else {
      const auto* i = std::get_if<std::int64_t>(&value);
      if (i == nullptr) throw FormatError("an integer member without an integer");
      // Writes the low bytes of the 64-bit value, so -1 as Int16 becomes FF FF.
      Unsigned(static_cast<std::uint64_t>(*i), size);
    }
  }
};

}  // namespace

// Returns the first member of that name, or null. The pointer refers into the members vector and
// ends with it or when the vector reallocates.
const Member* ClassObject::Find(std::string_view memberName) const {
  for (const Member& m : members)
    if (m.name == memberName) return &m;
  return nullptr;
}

// Null means either that the id is absent or that it belongs to another kind of object. The
// pointer stays good while the entry remains in the map and keeps its kind.
const ClassObject* Stream::Class(std::int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : std::get_if<ClassObject>(&it->second);
}

const StringArray* Stream::Array(std::int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : std::get_if<StringArray>(&it->second);
}

// Follows at most one reference and returns a copy. A null, a primitive, a dangling reference and
// a reference to another kind of object all give nullopt.
std::optional<std::string> Stream::String(const Value& value) const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* ref = std::get_if<Ref>(&value)) {
    auto it = objects.find(ref->id);
    if (it != objects.end())
      if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
  }
  return std::nullopt;
}

const WordArray* Stream::Words(std::int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : std::get_if<WordArray>(&it->second);
}

// Allows cells to be changed in place. Whoever resizes the words must adjust the lengths as well,
// or Write throws.
WordArray* Stream::Words(std::int32_t id) {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : std::get_if<WordArray>(&it->second);
}

Stream Read(std::string_view bytes, const Limits& limits) { return Reader(bytes, limits).ReadStream(); }

std::string Write(const Stream& stream) { return Writer(stream).WriteStream(); }

}  // namespace engine::nrbf
