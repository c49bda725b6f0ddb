#pragma once
// The full catalogues ("manifest_in" in the package, "manifest2" on the server): one record per built bundle,
// with its asset paths, its dependencies, its size in kilobytes and the MD5 of its file, read from the
// package.
//
// A bundle folder may hold a settings file ".bundle.json" (hidden, so it is no asset):
//   {"dependencies": ["global_p", "common"], "priority": 5, "patch": false}
// Dependencies are bundle names in load order; the priority goes into the catalogues (below 10
// required before play, 100 and above never fetched by the opening update); "patch": false on a
// server version of a bundle makes the update download it whole. Every key is optional.
//
// The catalogues' image line lists every texture of the bundles by file name, with its size and
// whether any pixel is transparent; a texture with an object template of the same name beside it
// ("units.png" and "units.prefab", the template carrying the atlas) is an atlas, whose sprites the
// client takes as images too. A texture the decoder cannot read (a compressed format) is left out.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/tex_info.h"

namespace content {

inline constexpr char kBundleSettingsFile[] = ".bundle.json";
inline constexpr char kPackageCatalogueEntry[] = "assets/manifest_in";

struct BundleSettings {
  std::vector<std::string> dependencies;
  std::uint32_t priority = 0;
  bool patch = true;
};

// Defaults when the folder has no settings file; throws ContentError naming the file when it is
// not an object of those keys or names a dependency that is no plain bundle name.
BundleSettings ReadBundleSettings(const std::filesystem::path& bundleFolder);

struct BuiltBundle {
  std::string name;
  std::vector<std::string> assets;  // "Assets/" + the authored path below the bundle folder
  BundleSettings settings;
  std::string bytes;            // the bundle file
  std::vector<TexInfo> images;  // its textures, as the image line lists them
};

// The full catalogue text of these bundles (the package's "manifest_in", the server's "manifest2").
// Throws ContentError when a dependency names no built bundle or the dependencies form a cycle
// (the client would refuse to load such bundles).
std::string BuildFullCatalogue(const std::vector<BuiltBundle>& bundles);

}  // namespace content
