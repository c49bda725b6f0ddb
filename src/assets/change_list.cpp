/*
 * Turns a change list into an object stream and back, and renders it as text. ToStream builds the
 * whole stream in memory, giving out object ids as it goes, before nrbf::Write encodes it. In the
 * other direction nrbf::Read decodes the bytes, and small helpers pick out the members the model
 * expects. A missing collection or list gets no object of its own and no reference, which keeps it
 * apart from an empty one. The helpers throw Malformed on a wrong shape, and ConvertFromBytes
 * turns that into nullopt.
 */
#include "assets/change_list.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/codec/nrbf.h"

namespace ChangeList {

namespace {

namespace nrbf = engine::nrbf;

// Kept apart from the object ids: the root takes 1, the library 2, and next_ starts at 3.
constexpr std::int32_t kLibrary = 2;
constexpr char kLibraryName[] = "ChangeList, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
// Reading compares class names with these two constants, so changing either makes streams written
// earlier unreadable.
constexpr char kListClass[] = "ChangeList.ChangeList";
constexpr char kCollectionClass[] = "ChangeList.FileCollection";

// The separator goes before every item but the first, so {"a", "b"} becomes "a\n\tb"; a missing
// list and an empty one both give an empty text.
std::string Joined(const std::optional<std::vector<std::string>>& items) {
  std::string text;
  if (!items) return text;
  for (std::size_t i = 0; i < items->size(); ++i) text += (i ? "\n\t" : "") + (*items)[i];
  return text;
}

// Good for one Build, which moves stream_ out; ConvertToBytes therefore makes a new one per call.
class ToStream {
 public:
  nrbf::Stream Build(const ChangeList& list) {
    stream_.rootId = 1;
    stream_.libraries[kLibrary] = kLibraryName;
    nrbf::ClassObject root{kListClass, kLibrary, {}};
    root.members.push_back(StringMember("PathFrom", list.PathFrom));
    root.members.push_back(StringMember("PathTo", list.PathTo));
    root.members.push_back(CollectionMember("Create", list.Create));
    root.members.push_back(CollectionMember("Delete", list.Delete));
    root.members.push_back(CollectionMember("Modify", list.Modify));
    stream_.objects[1] = std::move(root);
    return std::move(stream_);
  }

 private:
  nrbf::Stream stream_;
  std::int32_t next_ = 3;

  static nrbf::Member StringMember(std::string name, const std::string& value) {
    return {std::move(name), nrbf::BinaryType::String, nrbf::PrimitiveType::None, {}, 0, value};
  }
  nrbf::Member CollectionMember(std::string name, const std::optional<FileCollection>& collection) {
    nrbf::Member m{
        std::move(name), nrbf::BinaryType::Class, nrbf::PrimitiveType::None, kCollectionClass, kLibrary, {}};
    if (!collection) return m;
    // The id is taken before the arrays take theirs. If the first collection has Folders and Files
    // but no Extensions, it gets 3, its arrays get 4 and 5, and the next collection gets 6.
    const std::int32_t id = next_++;
    nrbf::ClassObject object{kCollectionClass, kLibrary, {}};
    object.members.push_back(ArrayMember("Folders", collection->Folders));
    object.members.push_back(ArrayMember("Files", collection->Files));
    object.members.push_back(ArrayMember("Extensions", collection->Extensions));
    stream_.objects[id] = std::move(object);
    m.value = nrbf::Ref{id};
    return m;
  }
  nrbf::Member ArrayMember(std::string name, const std::optional<std::vector<std::string>>& items) {
    nrbf::Member m{std::move(name), nrbf::BinaryType::StringArray, nrbf::PrimitiveType::None, {}, 0, {}};
    // An empty list passes this test and becomes an array object without items; a missing one uses
    // up no id.
    if (!items) return m;
    const std::int32_t id = next_++;
    nrbf::StringArray array;
    for (const std::string& item : *items) array.items.emplace_back(item);
    stream_.objects[id] = std::move(array);
    m.value = nrbf::Ref{id};
    return m;
  }
};

// Reading back: every member must have the kind the model gives it.
struct Malformed {};

// Finds members by name, so their order in the stream does not matter and extra ones go unnoticed.
const nrbf::Member& MemberOf(const nrbf::ClassObject& object, const char* name) {
  const nrbf::Member* m = object.Find(name);
  if (m == nullptr) throw Malformed{};
  return *m;
}

// Null reads as an empty string, so a null path or array item cannot be told from an empty one
// afterwards.
std::string StringOf(const nrbf::Stream& s, const nrbf::Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return {};
  auto text = s.String(v);
  if (!text) throw Malformed{};
  return *text;
}

std::optional<std::vector<std::string>> ArrayOf(const nrbf::Stream& s, const nrbf::Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  const auto* ref = std::get_if<nrbf::Ref>(&v);
  const nrbf::StringArray* array = ref ? s.Array(ref->id) : nullptr;
  if (array == nullptr) throw Malformed{};
  std::vector<std::string> items;
  for (const nrbf::Value& item : array->items) items.push_back(StringOf(s, item));
  return items;
}

// Null means no collection, but a collection that is there must have all three members: a null
// member is a missing list, an absent member is malformed.
std::optional<FileCollection> CollectionOf(const nrbf::Stream& s, const nrbf::Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  const auto* ref = std::get_if<nrbf::Ref>(&v);
  const nrbf::ClassObject* object = ref ? s.Class(ref->id) : nullptr;
  if (object == nullptr || object->name != kCollectionClass) throw Malformed{};
  FileCollection c;
  c.Folders = ArrayOf(s, MemberOf(*object, "Folders").value);
  c.Files = ArrayOf(s, MemberOf(*object, "Files").value);
  c.Extensions = ArrayOf(s, MemberOf(*object, "Extensions").value);
  return c;
}

}  // namespace

std::string FileCollection::Desc() const {
  return "Folders:\n\t" + Joined(Folders) + "\nFiles:\n\t" + Joined(Files) + "\nExtensions:\n\t" +
         Joined(Extensions);
}

void FileCollection::AddFiles(const std::vector<std::string>* files) {
  // Leaves before Files is created, so adding nothing keeps a missing list missing.
  if (files == nullptr || files->empty()) return;
  if (!Files) Files.emplace();
  // The search also covers files appended by this call, so repeats in the input are dropped: {"a"}
  // plus {"b", "a", "b"} gives {"a", "b"}.
  for (const std::string& file : *files)
    if (std::find(Files->begin(), Files->end(), file) == Files->end()) Files->push_back(file);
}

ChangeList::ChangeList(std::string from, std::string to, std::optional<FileCollection> create,
                       std::optional<FileCollection> remove, std::optional<FileCollection> modify)
    : PathFrom(std::move(from)),
      PathTo(std::move(to)),
      Create(std::move(create)),
      Delete(std::move(remove)),
      Modify(std::move(modify)) {}

// Makes all three collections present even when the vectors are empty; lists without a parameter,
// such as Extensions, stay missing.
ChangeList::ChangeList(std::string from, std::string to, std::vector<std::string> createdFolders,
                       std::vector<std::string> createdFiles, std::vector<std::string> deletedFiles,
                       std::vector<std::string> modifiedFiles)
    : ChangeList(std::move(from), std::move(to),
                 FileCollection{std::move(createdFolders), std::move(createdFiles), std::nullopt},
                 FileCollection{std::nullopt, std::move(deletedFiles), std::nullopt},
                 FileCollection{std::nullopt, std::move(modifiedFiles), std::nullopt}) {}

std::string ChangeList::Desc() const {
  auto part = [](const std::optional<FileCollection>& c) { return c ? c->Desc() : std::string("[NULL]"); };
  return "Create " + part(Create) + "\nDelete " + part(Delete) + "\nModify " + part(Modify);
}

std::optional<std::string> BinarySerializer::ConvertToBytes(const ChangeList& list) {
  try {
    return nrbf::Write(ToStream().Build(list));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<ChangeList> BinarySerializer::ConvertFromBytes(std::string_view bytes) {
  try {
    const nrbf::Stream s = nrbf::Read(bytes);
    const nrbf::ClassObject* root = s.Class(s.rootId);
    if (root == nullptr || root->name != kListClass) return std::nullopt;
    ChangeList list;
    list.PathFrom = StringOf(s, MemberOf(*root, "PathFrom").value);
    list.PathTo = StringOf(s, MemberOf(*root, "PathTo").value);
    list.Create = CollectionOf(s, MemberOf(*root, "Create").value);
    list.Delete = CollectionOf(s, MemberOf(*root, "Delete").value);
    list.Modify = CollectionOf(s, MemberOf(*root, "Modify").value);
    return list;
  } catch (const nrbf::FormatError&) {
    return std::nullopt;
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

int BinarySerializer::SaveToBinary(const ChangeList& list, const std::string& path) {
  // Converted before the file is opened, because opening truncates: a list that cannot be encoded
  // leaves an existing file untouched.
  std::optional<std::string> bytes = ConvertToBytes(list);
  if (!bytes) return -1;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  // Closing flushes the buffer, so a late write error shows in the state tested next; a failed
  // open ends in -1 there too.
  out.close();
  return out ? 0 : -1;
}

std::optional<ChangeList> BinarySerializer::LoadFromBinary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ConvertFromBytes(bytes.str());
}

}  // namespace ChangeList
