#pragma once
// The script store's bundle source backed by the bundle loader: a script bundle is loaded (with
// its dependencies) through BundleManager, its text assets read in the bundle's order, and the
// bundle unloaded again. Wire it with LuaManager::SetBundleSource(&BundleManagerScriptSource::Shared()).
#include "core/script_bundle_source.h"

class BundleManagerScriptSource : public ScriptBundleSource {
 public:
  static BundleManagerScriptSource& Shared();
  std::optional<std::vector<std::pair<std::string, std::string>>> LoadTexts(
      const std::string& bundleName) override;
  void UnloadBundle(const std::string& bundleName) override;
};
