#pragma once
// The sign-on catalogue: per bundle priority, size and MD5; patch sizes by old MD5; MD5 of the
// catalogue bundles. Its text is one run of "="-separated records:
//   item     bundle,,priority,size,,hash
//   patches  P:oldMd5|sizeKb|oldMd5|sizeKb...
//   hashes   M:name|md5|name|md5...
// Names compare exactly (case-sensitive).
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "assets/ab.h"
#include "assets/ordered_map.h"

class MyManifest {
 public:
  class Item {
   public:
    Item() = default;
    Item(std::string bundle, std::uint32_t priority, std::uint32_t size)
        : bundle(std::move(bundle)), priority(priority), size(size) {}
    // False for a record of fewer than five fields; throws CatalogueFormatError for a priority
    // or size that is not an unsigned decimal number.
    bool FromString(std::string_view text);
    void FromAB(const AB& ab);
    std::string ToString() const;

    std::string bundle;
    std::uint32_t priority = 0;  // below 10 required before play; 100 and above never fetched
    std::uint32_t size = 0;      // kilobytes
    std::optional<std::string> hash;
  };

  using PatchMap = TorvikHot::AssetsRes::OrderedMap<std::uint32_t>;
  using NameMap = TorvikHot::AssetsRes::OrderedMap<std::string>;

  // A new catalogue, or none (logged, naming the record) when the text is malformed.
  static std::shared_ptr<MyManifest> ReadFrom(std::istream& reader);
  static std::shared_ptr<MyManifest> ReadFromText(std::string_view text);
  // Warns and returns none when the file does not exist.
  static std::shared_ptr<MyManifest> ReadFrom(const std::string& path);
  // Replaces the file through a temporary file and a rename; false (logged) on failure.
  bool WriteTo(const std::string& path) const;
  std::string ToText() const;

  void Add(Item item);
  void Add(const AB& ab);
  // Stores an item record of at least five fields; throws for bad numbers.
  void Add(std::string_view record);
  void Add(std::string name, std::string md5);  // a catalogue hash
  void Remove(const std::string& bundle);

  // Patch size in kilobytes from a file with that MD5, 0 when there is none.
  std::uint32_t GetPatch(const std::string& oldMd5) const;
  std::optional<std::string> GetManifestHash(const std::string& name) const;
  const Item* GetItem(const std::string& bundle) const { return bundleHashMap.Find(bundle); }

  static std::string ToString(const PatchMap& patches);
  static std::string ToString(const NameMap& names);
  static PatchMap ParsePatches(std::string_view text);
  static void ParseManifests(MyManifest& manifest, std::string_view text);

  TorvikHot::AssetsRes::OrderedMap<Item> bundleHashMap;  // in record order
  std::optional<PatchMap> patches;                       // none until a "P:" record is read
  NameMap manifestHashMap;
};
