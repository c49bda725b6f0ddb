#pragma once
// The package catalogue "manifest_in": one full-catalogue record per built bundle, with its asset
// paths, its dependencies, its size in kilobytes and the MD5 of its file, read from the package.
//
// A bundle folder may hold a settings file ".bundle.json" (hidden, so it is no asset):
//   {"dependencies": ["global_p", "common"], "priority": 5}
// Dependencies are bundle names in load order; both keys are optional.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

inline constexpr char kBundleSettingsFile[] = ".bundle.json";
inline constexpr char kPackageCatalogueEntry[] = "assets/manifest_in";

struct BundleSettings {
  std::vector<std::string> dependencies;
  std::uint32_t priority = 0;
};

// Defaults when the folder has no settings file; throws ContentError naming the file when it is
// not an object of those keys or names a dependency that is no plain bundle name.
BundleSettings ReadBundleSettings(const std::filesystem::path& bundleFolder);

struct BuiltBundle {
  std::string name;
  std::vector<std::string> assets;  // "Assets/" + the authored path below the bundle folder
  BundleSettings settings;
  std::string bytes;  // the bundle file
};

// The catalogue text. Throws ContentError when a dependency names no built bundle or the
// dependencies form a cycle (the client would refuse to load such bundles).
std::string BuildPackageCatalogue(const std::vector<BuiltBundle>& bundles);

}  // namespace content
