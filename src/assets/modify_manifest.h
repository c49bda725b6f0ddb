#pragma once
// The bundles changed in each version, with a one-line text form:
// "1.0.2=ui,lua_main,|1.0.3=map,|" (every name followed by ",", every version by "|").
// Keys and names compare exactly; texts that are not versions are ignored.
#include <set>
#include <string>

#include "assets/ordered_map.h"

namespace TorvikHot::AssetsRes {

class ModifyManifest {
 public:
  using Names = std::set<std::string>;

  // Ignored unless `version` is a version text.
  void AddBundle(const std::string& version, const std::string& bundleName);
  // That version's names; TotalBundle for a text that is not a version or has no names.
  const Names& GetBundles(const std::string& version) const;
  // The versions in the order they were first added, those without names left out; empty when
  // no name is held.
  std::string ManifestDest() const;
  // Adds the versions of the text (each replaces that version's earlier names); pieces that are
  // not "version=names" are skipped.
  void SetManifestDest(const std::string& text);
  void Clear();

  const OrderedMap<Names>& BundleList() const { return bundleList_; }
  const Names& TotalBundle() const { return totalBundle_; }

 private:
  OrderedMap<Names> bundleList_;
  Names totalBundle_;
};

}  // namespace TorvikHot::AssetsRes
