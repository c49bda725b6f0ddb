#pragma once
// A change list between two content folders (what to create, delete and modify) and its binary
// form, an MS-NRBF object stream whose classes carry the names "ChangeList.ChangeList" and
// "ChangeList.FileCollection" and the field names below.
//
//   ChangeList::ChangeList list("v1", "v2", {"new"}, {"new/a.txt"}, {"old.txt"}, {"b.txt"});
//   ChangeList::BinarySerializer::SaveToBinary(list, path);           // 0, or -1 on any failure
//   auto back = ChangeList::BinarySerializer::LoadFromBinary(path);   // nullopt on any failure
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ChangeList {

// Each list may be missing (none), which is kept apart from an empty list.
struct FileCollection {
  std::optional<std::vector<std::string>> Folders, Files, Extensions;

  // "Folders:\n\t...\nFiles:\n\t...\nExtensions:\n\t..." with each list joined by "\n\t".
  std::string Desc() const;
  // Appends each given file that Files does not hold yet (exact comparison), in order.
  void AddFiles(const std::vector<std::string>* files);
  bool operator==(const FileCollection&) const = default;
};

struct ChangeList {
  std::string PathFrom, PathTo;
  std::optional<FileCollection> Create, Delete, Modify;

  ChangeList() = default;
  ChangeList(std::string from, std::string to, std::optional<FileCollection> create,
             std::optional<FileCollection> remove, std::optional<FileCollection> modify);
  ChangeList(std::string from, std::string to, std::vector<std::string> createdFolders,
             std::vector<std::string> createdFiles, std::vector<std::string> deletedFiles,
             std::vector<std::string> modifiedFiles);

  // "Create {0}\nDelete {1}\nModify {2}", "[NULL]" for a missing collection.
  std::string Desc() const;
  bool operator==(const ChangeList&) const = default;
};

// None of these logs: failures are the result.
class BinarySerializer {
 public:
  static int SaveToBinary(const ChangeList& list, const std::string& path);
  static std::optional<ChangeList> LoadFromBinary(const std::string& path);
  static std::optional<std::string> ConvertToBytes(const ChangeList& list);
  // nullopt for a malformed stream or one whose root is another class.
  static std::optional<ChangeList> ConvertFromBytes(std::string_view bytes);
};

}  // namespace ChangeList
