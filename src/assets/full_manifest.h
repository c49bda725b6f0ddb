#pragma once
// The text catalogue of all bundles: one record line per bundle and one "I:" image line.
// Serves the local "manifest_", the package "manifest_in", the downloaded "manifest2" and the
// moved-bundle record, and is the bundle loader's catalogue during start-up.
//
// A text that fails to read throws CatalogueFormatError naming the line and leaves the
// catalogue as it was; writing to a file replaces it through a temporary file and a rename.
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/ab.h"
#include "assets/ab_fetcher.h"
#include "assets/asset_index.h"
#include "assets/catalogue_text.h"
#include "assets/my_manifest.h"
#include "assets/tex_info.h"

namespace TorvikHot::AssetsRes {

class FullManifest : public ABFetcher {
 public:
  FullManifest() = default;

  // Reading. Each replaces the whole content on success (a leading byte-order mark is skipped).
  void ReadFrom(std::istream& reader);
  void ReadFromString2(std::string_view text);  // also logs the piece count and the text
  static std::shared_ptr<FullManifest> ReadFromString(std::string_view text);
  // Missing file: warns and keeps the catalogue.
  void ReadFrom(const std::string& path);
  // Missing file: logs and returns none. Malformed: logs the path and the reason, then throws.
  static std::shared_ptr<FullManifest> Read(const std::string& path);

  // Writing: records sorted by name, then the image line. False (logged) when the file cannot be
  // written; the old file then stays as it was.
  bool WriteTo(const std::string& path) const;
  void WriteTo(std::ostream& writer) const;
  std::string ToText() const;

  // ABFetcher.
  ABPtr GetAbByBundle(std::string_view bundle) override { return Get(bundle); }
  std::shared_ptr<const AB::ABIndexer> GetABIndexer(std::string_view asset) override;
  // Replaces a record of the same name, keeping the old record's assets that the new lacks.
  void AddAB(ABPtr ab) override;
  void BundleFailed(std::string_view bundle) override { Remove(bundle); }

  ABPtr Get(std::string_view bundle) const;
  std::optional<std::string> GetHash(std::string_view bundle) const;
  // Records in the order they were added (for a catalogue only read, the file's line order).
  const std::vector<ABPtr>& GetABs() const { return abs_; }
  // The same records by bundle name as each record spells it (names differ in more than case).
  std::map<std::string, ABPtr> GetABMap() const;
  std::size_t Count() const { return abs_.size(); }
  bool IsSimplified() const { return simplified_; }

  void InternalAddAB(ABPtr ab);
  void Remove(std::string_view bundle);
  // Drops every record `drop` picks in one pass over the catalogue; the others keep their order.
  // For removing many records: each Remove call moves every later record.
  void RemoveWhere(const std::function<bool(const ABPtr&)>& drop);

  bool IsCached(const MyManifest::Item& item) const;
  bool IsCached(const AB& ab) const;
  // Same bundles with the same hashes as the sign-on catalogue.
  bool MatchTo(const MyManifest& sso) const;

  // Factors records, then drops every record whose file is missing from the bundle folder.
  void Validate(const std::string& localFolder);
  void Simplify();
  std::shared_ptr<FullManifest> Copy() const;
  // Takes the new catalogue's fields for records with an equal hash, drops the others, takes its
  // image line and writes the result to `manifestPath`.
  bool RefrshSave(const FullManifest& newManifest, const std::string& manifestPath);
  // RefrshSave without the write.
  void Refresh(const FullManifest& newManifest);

  // None without an image line; throws CatalogueFormatError for a malformed entry.
  std::optional<std::vector<TexInfo>> GetTexInfos() const;
  void SetTexInfos(const std::vector<TexInfo>& images);
  void SetImageString(const FullManifest& other) { imageString_ = other.imageString_; }
  const std::optional<std::string>& ImageString() const { return imageString_; }

  // Script bundles are those whose name begins with "lua".
  static bool IsLuaBundle(std::string_view bundle) { return bundle.starts_with("lua"); }

 private:
  // With `store` holding `text`, the records' asset names view it instead of copying it.
  void Parse(std::string_view text, const std::shared_ptr<const std::string>& store = {});
  // One line of a text being read into `read` (a catalogue not yet in use).
  static void ParseLine(FullManifest& read, std::string_view line, std::size_t lineNumber,
                        const std::shared_ptr<const std::string>& store = {});
  // Takes what a complete read produced.
  void TakeRead(FullManifest&& read);
  void Store(ABPtr ab);
  // The records in the written order: culture-aware by bundle name.
  std::vector<const AB*> SortedRecords() const;

  std::optional<std::string> imageString_;
  std::vector<ABPtr> abs_;
  std::unordered_map<std::string, std::size_t> positions_;  // lower-case name -> place in abs_
  std::unique_ptr<AssetIndex> assetsMap_;                   // none until the first lookup
  bool simplified_ = false;
};

}  // namespace TorvikHot::AssetsRes
