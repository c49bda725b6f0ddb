#pragma once
// A bundle catalogue the bundle loader can work from. Lookups ignore letter case; after
// BundleFailed the name is not returned again until a new record is added; a record given to
// AddAB is indexed by its assets from then on.
#include <memory>
#include <string_view>

#include "assets/ab.h"

class ABFetcher {
 public:
  virtual ~ABFetcher() = default;
  virtual ABPtr GetAbByBundle(std::string_view bundle) = 0;
  // The index entry of an asset (file name with extension), or none. The entry stays valid
  // however the catalogue changes afterwards.
  virtual std::shared_ptr<const AB::ABIndexer> GetABIndexer(std::string_view asset) = 0;
  virtual void AddAB(ABPtr ab) = 0;
  virtual void BundleFailed(std::string_view bundle) = 0;
};
