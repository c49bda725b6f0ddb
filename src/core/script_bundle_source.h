#pragma once
// What the script store needs of the bundle loader: the text assets of a script bundle and its
// unloading. The asset pipeline provides the real one; tests hand in texts directly.
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScriptBundleSource {
 public:
  virtual ~ScriptBundleSource() = default;
  // Loads the bundle and returns (asset path, text bytes) for every asset, in the bundle's
  // order; nullopt when the bundle cannot be loaded.
  virtual std::optional<std::vector<std::pair<std::string, std::string>>> LoadTexts(
      const std::string& bundleName) = 0;
  virtual void UnloadBundle(const std::string& bundleName) = 0;
};
