#pragma once
// Script bundles read straight from the application package ("<package>!assets/<name>"), for the
// script state manager until the bundle loader takes this over.
#include <map>
#include <memory>
#include <string>

#include "core/script_bundle_source.h"
#include "platform/assets/asset_bundle.h"

namespace demo {

class PackageScriptBundles : public ScriptBundleSource {
 public:
  std::optional<std::vector<std::pair<std::string, std::string>>> LoadTexts(
      const std::string& bundleName) override;
  void UnloadBundle(const std::string& bundleName) override;

 private:
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> loaded_;
};

}  // namespace demo
