#pragma once
// One bundle record of a catalogue and the index entry that ties an asset name to it.
//
// Line form, "="-separated, numbered from 0:
//   bundle = prefix = priority = assets = dependencies = size = (reserved) = postfix = hash = isInLocalPath
// Assets and dependencies are ","-joined lists. Lines of fewer than five fields are no record;
// five to seven fields are malformed; eight lack the hash, nine lack the local flag.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/name_list.h"

class AB {
 public:
  // One asset of a record, keyed by its file name with extension.
  class ABIndexer {
   public:
    ABIndexer(std::string_view asset, std::shared_ptr<AB> ab);
    // The key without its last extension (used as a scene name).
    std::string ShortName() const;
    // Full path inside the bundle: prefix + asset + postfix.
    std::string Asset() const;

    std::string name;   // file name after the last "/" plus the record's postfix
    std::string asset;  // the entry of `ab->assets`, unchanged
    std::shared_ptr<AB> ab;
  };

  // Only folder prefixes under this root survive a read.
  static constexpr std::string_view kPrefixRoot = "Assets/HotRes/";

  std::string bundle;
  std::optional<std::string> prefix;   // common folder ending in "/", once factored
  std::optional<std::string> postfix;  // common extension with its ".", once factored
  std::uint32_t priority = 0;
  std::uint32_t size = 0;  // kilobytes
  std::optional<std::string> hash;
  NameList assets;  // views into the read catalogue's bytes, or a store of its own
  std::vector<std::string> dependencies;
  bool isInLocalPath = false;

  // A new record, or none for a line of fewer than five fields. A malformed line writes
  // "Exception caught parsing line {0} into AB" to the engine log and throws
  // TorvikHot::AssetsRes::CatalogueFormatError saying why.
  // When `store` holds the line, the asset names view it instead of copying it.
  static std::shared_ptr<AB> Parse(std::string_view line,
                                   const std::shared_ptr<const std::string>& store = {});
  // Fills this record from already split fields (at least eight).
  void Parse(const std::vector<std::string_view>& fields,
             const std::shared_ptr<const std::string>& store = {});

  std::string ToString() const;
  void AppendTo(std::string& builder) const;
  // A new record with the same field values.
  std::shared_ptr<AB> Copy() const;
  // Factors the common folder and the common extension out of `assets`.
  void Simplify();

  // The bundle name or first dependency that is not a safe file-name component, described for
  // an error line; empty when every name is safe. (Asset names are checked by the index.)
  std::string FindUnsafeBundleName() const;
  // The first asset whose path inside the bundle (prefix + asset + postfix) is absolute, has an
  // empty, "." or ".." part, or a backslash or NUL, described for an error line; empty when none.
  std::string FindUnsafeAssetPath() const;

  static std::vector<std::string> ParseStrs(std::string_view text);
  static void AppendStrings(std::string& builder, const std::vector<std::string>& array);
  static void AppendNames(std::string& builder, const NameList& names);
};

using ABPtr = std::shared_ptr<AB>;
