#pragma once
// Turns a content folder into bundles, a package and the built-in resources archive.
//
// Source layout (folders that are absent count as empty; names starting with "." are skipped):
//   <source>/bundles/<bundle>/...  one bundle per folder, named by the folder in lower case; each file
//                                  is an asset "assets/" + its path below the bundle folder, lower case;
//                                  authoring order is the byte order of those paths; an optional
//                                  ".bundle.json" gives dependencies and priority (package_catalogue.h)
//   <source>/package/...           files copied as they are into the package under "assets/"
//   <source>/builtin/...           the built-in resources, assets "resources/" + path, lower case
//   <source>/server/bundles/...    server versions of bundles (server_content.h)
// Output:
//   <out>/bundles/<bundle>         bundle files
//   <out>/torvik.apk               the package: a zip with "assets/<bundle>" for every bundle, the
//                                  package catalogue "assets/manifest_in" (unless the package files
//                                  bring one) and the package files, entries sorted, stored, with a
//                                  fixed timestamp
//   <out>/builtin.bundle           the built-in resources archive
//   <out>/server/..., <out>/signon-catalogue.txt   what the content and sign-on servers give
// Asset kind by extension: .txt .json .bytes .lua .csv .xml -> text, .prefab -> prefab, .unity ->
// scene, .png .jpg .jpeg .tga -> texture, .wav .ogg .mp3 -> audio, .mat -> material, .shader ->
// shader, .mesh -> mesh (platform/render/mesh_file.h), .asset holding one record of a registered
// data type ({"<Type>": {fields}}) -> data, anything else -> bytes. Templates, scenes and
// materials must be JSON, shaders must declare their name, meshes and data records must read
// (with every reference leading to an asset of the same bundle), or the build fails naming the
// file. Same input, same output bytes.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/package_catalogue.h"
#include "content/server_content.h"
#include "platform/assets/bundle_format.h"

namespace content {

namespace fs = std::filesystem;

inline constexpr char kPackageFileName[] = "torvik.apk";

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SourceFile {
  std::string relativePath;  // generic separators, authored case
  std::string bytes;
};

struct PackageEntry {
  std::string name;  // path inside the zip, e.g. "assets/login"
  std::string bytes;
};

engine::AssetKind KindForPath(std::string_view path);

// Every regular file below the folder, sorted by relative path; empty when the folder is absent.
std::vector<SourceFile> CollectFiles(const fs::path& folder);

// Assets named prefix + lower-case relative path, kinds by extension, payloads checked.
std::vector<engine::BundleSource> ToBundleSources(const std::vector<SourceFile>& files,
                                                  std::string_view prefix);

std::string BuildBundle(std::string_view name, const std::vector<engine::BundleSource>& assets,
                        const std::vector<std::string>& dependencies = {});

// Writes a zip of stored entries, sorted by name, each with the same fixed timestamp.
void WritePackage(const fs::path& file, std::vector<PackageEntry> entries);

// Writes through a temporary file and a rename, creating parent folders.
void WriteFileAtomically(const fs::path& file, const std::string& bytes);

// Bundle folders below `root` by lower-case name; throws for a stray file or a bad or repeated name.
std::map<std::string, fs::path> ListBundleFolders(const fs::path& root);
// One bundle folder: its settings, asset list and bundle file.
BuiltBundle BuildBundleFolder(const std::string& name, const fs::path& folder);

struct ContentOutput {
  std::vector<std::string> bundles;  // bundle names in build order
  fs::path package;
  fs::path builtin;
  ServerOutput server;
};

// Builds everything; throws ContentError naming the offending file or folder.
ContentOutput BuildContent(const fs::path& source, const fs::path& out);

}  // namespace content
