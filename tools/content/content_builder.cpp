/*
 * Turns an authored content folder into bundle files, a package zip and a built-in archive,
 * failing with a ContentError when an input cannot be used. BuildContent drives it: each bundle
 * folder passes through CollectFiles, ToBundleSources and BuildBundle, and the finished bundles
 * then feed the package, its catalogue and the server content. Sorting at every listing step and
 * one fixed zip timestamp keep directory order and the clock out of the result. Asset paths are
 * stored in lower case, while catalogue names keep the authored case, so the two forms must not be
 * mixed up.
 */
#include "content/content_builder.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "content/map_source.h"
#include "content/package_catalogue.h"
#include "content/server_content.h"
#include "content/sound_pack_content.h"
#include "platform/assets/asset.h"
#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/assets/texture_decoder.h"
#include "platform/nav/nav_mesh_baker.h"
#include "platform/prefs/atomic_file.h"

namespace content {
namespace {

// The length test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the suffix. The comparison is case-sensitive, so callers lower the path first.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Looks at every component, so "a/.git/x" is hidden as well as ".x". Empty components are skipped
// because front() needs at least one character.
bool Hidden(const fs::path& relative) {
  for (const auto& part : relative)
    if (!part.empty() && part.string().front() == '.') return true;
  return false;
}

std::string ReadSource(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError("cannot read " + file.string());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ContentError("cannot read " + file.string());
  return bytes;
}

// Rejects payloads the client could not load, at build time rather than on a device. A data
// record's references must lead to assets of the same bundle (or archive) that read as well.
void CheckPayload(const engine::BundleSource& asset, const engine::AssetRefResolver& refs) {
  // Whatever the parser or decoder throws is rethrown as a ContentError with the asset's path in
  // front, so the build message names the file.
  try {
    switch (asset.kind) {
      case engine::AssetKind::Prefab:
      case engine::AssetKind::Scene:
        // Valid JSON is not enough here: an array or a bare number parses but is still refused.
        if (!nlohmann::json::parse(asset.payload).is_object()) throw std::runtime_error("not a JSON object");
        break;
      case engine::AssetKind::Material:
      case engine::AssetKind::Shader:
      case engine::AssetKind::Mesh:
      case engine::AssetKind::Data:
        // The decoded asset is dropped; the call is made for the exception it raises on a bad
        // payload.
        engine::DecodeAsset(asset.kind, asset.objectName, asset.payload, refs);
        break;
      default: break;
    }
  } catch (const std::exception& e) {
    throw ContentError(asset.path + ": " + e.what());
  }
}

// Resolves references between the assets of one bundle while it is checked, reading each one once.
class SourceRefs {
 public:
  // Keeps a reference to the caller's list, which must outlive this object and must not be changed
  // while references are being resolved.
  explicit SourceRefs(const std::vector<engine::BundleSource>& assets) : assets_(assets) {}
  std::shared_ptr<engine::Asset> operator()(const std::string& path) {
    // Stored paths are already lower case, so the reference is lowered to match them and to serve
    // as the cache key.
    const std::string key = engine::ToLowerAscii(path);
    if (auto found = read_.find(key); found != read_.end()) return found->second;
    // A bare file name (a material's texture) names the first asset of that file name.
    const bool bare = key.find('/') == std::string::npos;
    for (const auto& a : assets_) {
      // A full path must match exactly. For a bare name the part after the last slash is compared;
      // in a path without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
      // compared.
      if (a.path != key && !(bare && a.path.substr(a.path.rfind('/') + 1) == key)) continue;
      try {
        // Decoding may meet further references, which come back through this same object and share
        // its cache.
        auto asset = engine::DecodeAsset(a.kind, a.objectName, a.payload,
                                         [this](const std::string& p) { return (*this)(p); });
        // Stored under the name asked for, so a bare name and the full path of one asset get
        // separate entries. Failed reads are not stored.
        read_[key] = asset;
        return asset;
      } catch (const std::exception&) {
        return nullptr;  // its own check names the fault
      }
    }
    return nullptr;
  }

 private:
  const std::vector<engine::BundleSource>& assets_;
  std::map<std::string, std::shared_ptr<engine::Asset>> read_;
};

// 1980-01-01 12:00 in local time: DOS timestamps are local, so this gives the same fields everywhere.
time_t FixedZipTime() {
  // tm_year counts from 1900, so 80 means 1980, the first year a DOS date can hold. tm_mon counts
  // from 0, and a tm_isdst of -1 lets mktime work out daylight saving itself.
  std::tm tm{};
  tm.tm_year = 80;
  tm.tm_mon = 0;
  tm.tm_mday = 1;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

namespace {

// Authored navigation geometry "<name>.navgeo.json" is baked into the navigation data asset
// "<name>.asset" (bytes) in its place.
constexpr std::string_view kNavGeometrySuffix = ".navgeo.json";
constexpr std::string_view kDataRecordSuffix = ".asset";

// Overwrites the path, kind, object name and payload the caller had set from the JSON file, so the
// geometry text itself never reaches the bundle.
void BakeNavigation(const SourceFile& f, std::string_view prefix, engine::BundleSource& asset) {
  engine::NavBuildSource geometry;
  engine::NavBuildSettings settings;
  std::string error;
  if (!engine::ParseNavGeometry(f.bytes, &geometry, &settings, &error))
    throw ContentError(f.relativePath + ": " + error);
  auto data = engine::BakeNavMesh(geometry, settings, &error);
  if (!data) throw ContentError(f.relativePath + ": " + error);
  // Cuts by length, so the suffix may be in any letter case: "maps/a.navgeo.json" has 18
  // characters, less 12 leaves "maps/a", giving "maps/a.asset".
  std::string baked = f.relativePath.substr(0, f.relativePath.size() - kNavGeometrySuffix.size()) + ".asset";
  asset.path = engine::ToLowerAscii(std::string(prefix) + baked);
  asset.kind = engine::AssetKind::Bytes;
  asset.objectName = engine::ObjectNameOf(baked);
  asset.payload = data->ToBytes();
}

}  // namespace

// Each extension in the table starts with its only dot, so at most one rule can match and their
// order does not matter. ".asset" has no rule and comes back as Bytes, which ToBundleSources may
// then turn into Data.
engine::AssetKind KindForPath(std::string_view path) {
  std::string p = engine::ToLowerAscii(path);
  struct Rule {
    const char* ext;
    engine::AssetKind kind;
  };
  static constexpr Rule kRules[] = {
      {".txt", engine::AssetKind::Text},      {".json", engine::AssetKind::Text},
      {".bytes", engine::AssetKind::Text},    {".lua", engine::AssetKind::Text},
      {".csv", engine::AssetKind::Text},      {".xml", engine::AssetKind::Text},
      {".prefab", engine::AssetKind::Prefab}, {".unity", engine::AssetKind::Scene},
      {".png", engine::AssetKind::Texture},   {".jpg", engine::AssetKind::Texture},
      {".jpeg", engine::AssetKind::Texture},  {".tga", engine::AssetKind::Texture},
      {".wav", engine::AssetKind::AudioClip}, {".ogg", engine::AssetKind::AudioClip},
      {".mp3", engine::AssetKind::AudioClip}, {".mat", engine::AssetKind::Material},
      {".shader", engine::AssetKind::Shader}, {".mesh", engine::AssetKind::Mesh},
  };
  for (const auto& r : kRules)
    if (EndsWith(p, r.ext)) return r.kind;
  return engine::AssetKind::Bytes;
}

std::vector<SourceFile> CollectFiles(const fs::path& folder) {
  std::vector<SourceFile> files;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) throw ContentError("cannot list " + folder.string() + ": " + ec.message());
    fs::path relative = fs::relative(it->path(), folder);
    if (Hidden(relative)) {
      // Without this the walk would still enter a hidden folder and test each file in it; continue
      // alone skips just the folder's own entry.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    files.push_back({relative.generic_string(), ReadSource(it->path())});
  }
  if (ec) throw ContentError("cannot list " + folder.string() + ": " + ec.message());
  // The file system lists entries in no particular order, so the sort is what makes repeated
  // builds agree.
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.relativePath < b.relativePath; });
  return files;
}

// Works in three passes: build the whole list, check every payload against it, then sort. The
// checks need the full list because a file may refer to one that comes later.
std::vector<engine::BundleSource> ToBundleSources(const std::vector<SourceFile>& files,
                                                  std::string_view prefix) {
  std::vector<engine::BundleSource> assets;
  std::set<std::string> seen;
  for (const auto& f : files) {
    engine::BundleSource asset;
    asset.path = engine::ToLowerAscii(std::string(prefix) + f.relativePath);
    // "UI/A.png" and "ui/a.png" both become "ui/a.png" under the prefix, and the second insert
    // fails.
    if (!seen.insert(asset.path).second)
      throw ContentError("two files differ only in letter case: " + asset.path);
    asset.kind = KindForPath(f.relativePath);
    asset.objectName = engine::ObjectNameOf(f.relativePath);
    asset.payload = f.bytes;
    // Runs after the kind is set, since ".json" has just made the geometry a Text asset and baking
    // must replace that.
    if (EndsWith(engine::ToLowerAscii(f.relativePath), kNavGeometrySuffix)) BakeNavigation(f, prefix, asset);
    // A ".asset" file holding a record of a known type is stored as that record; other ".asset"
    // files (settings read as text) stay bytes.
    if (asset.kind == engine::AssetKind::Bytes && EndsWith(asset.path, kDataRecordSuffix) &&
        !engine::DataRecordTypeOf(asset.payload).empty())
      asset.kind = engine::AssetKind::Data;
    assets.push_back(std::move(asset));
  }
  SourceRefs refs(assets);
  // std::ref hands over the resolver itself rather than a copy, so assets decoded for one check
  // are reused by the next. This happens before the sort, so a bare name picks the first match in
  // authored-case order, where "Z/" comes before "a/".
  for (const auto& asset : assets) CheckPayload(asset, std::ref(refs));
  // Authoring order is the order of the stored (lower-case) paths.
  std::stable_sort(assets.begin(), assets.end(),
                   [](const auto& a, const auto& b) { return a.path < b.path; });
  return assets;
}

// Only std::invalid_argument is translated, to add the bundle's name; other exceptions pass
// through unchanged.
std::string BuildBundle(std::string_view name, const std::vector<engine::BundleSource>& assets,
                        const std::vector<std::string>& dependencies) {
  try {
    return engine::WriteBundle(name, dependencies, assets);
  } catch (const std::invalid_argument& e) {
    throw ContentError("bundle " + std::string(name) + ": " + e.what());
  }
}

// The error code from creating the folders is not examined, because a missing parent makes the
// write below fail and that error is reported.
void WriteFileAtomically(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::string error;
  if (!engine::WriteFileAtomically(file.string(), bytes, 0644, error)) throw ContentError(error);
}

void WritePackage(const fs::path& file, std::vector<PackageEntry> entries) {
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!engine::Package::IsSafeEntryName(entries[i].name))
      throw ContentError("unsafe package entry name: " + entries[i].name);
    // Entries are sorted by now, so equal names sit next to each other and comparing neighbours
    // finds every repeat.
    if (i > 0 && entries[i].name == entries[i - 1].name)
      throw ContentError("package entry repeated: " + entries[i].name);
  }
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // The temporary file lies beside the target, so the final rename stays within one directory and
  // replaces the old package in a single step.
  fs::path tmp = file;
  tmp += ".tmp";
  fs::remove(tmp, ec);
  int err = 0;
  zip_t* zip = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!zip) throw ContentError("cannot create " + tmp.string());
  const time_t stamp = FixedZipTime();
  // Always throws, so nothing after a call to it runs. The message is built before zip_discard
  // because the error text belongs to the archive handle.
  auto fail = [&](const std::string& what) {
    std::string message = what + ": " + zip_strerror(zip);
    zip_discard(zip);
    fs::remove(tmp, ec);
    throw ContentError(message);
  };
  for (const auto& e : entries) {
    // The buffers outlive zip_close, which is when libzip reads them.
    zip_source_t* src = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
    if (!src) fail("cannot add " + e.name);
    zip_int64_t index = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // libzip takes over the source only when the add succeeds, so on failure it must be freed
      // here.
      zip_source_free(src);
      fail("cannot add " + e.name);
    }
    auto idx = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(zip, idx, ZIP_CM_STORE, 0) != 0 ||
        zip_file_set_mtime(zip, idx, stamp, 0) != 0)
      fail("cannot set attributes of " + e.name);
  }
  // A failed zip_close leaves the archive open, which is why fail may still read its error and
  // discard it.
  if (zip_close(zip) != 0) fail("cannot write " + tmp.string());
  fs::rename(tmp, file, ec);
  if (ec) throw ContentError("cannot rename " + tmp.string() + " to " + file.string() + ": " + ec.message());
}

// The map's order is the order in which BuildContent builds and reports the bundles.
std::map<std::string, fs::path> ListBundleFolders(const fs::path& root) {
  std::map<std::string, fs::path> folders;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return folders;
  for (const auto& dir : fs::directory_iterator(root)) {
    std::string folder = dir.path().filename().string();
    if (folder.front() == '.') continue;
    if (!dir.is_directory()) throw ContentError(dir.path().string() + " is not inside a bundle folder");
    std::string name = engine::ToLowerAscii(folder);
    if (!engine::Package::IsSafeEntryName(name) || name.find('/') != std::string::npos)
      throw ContentError("bad bundle folder name: " + folder);
    // Folders "Login" and "login" both map to "login", so the second is refused instead of
    // silently replacing the first.
    if (!folders.emplace(name, dir.path()).second) throw ContentError("two bundle folders named " + name);
  }
  return folders;
}

namespace {

// The image line's entries of a bundle's textures (package_catalogue.h).
std::vector<TexInfo> ImagesOf(const std::vector<SourceFile>& files) {
  std::set<std::string> paths;
  for (const auto& f : files) paths.insert(f.relativePath);
  std::vector<TexInfo> images;
  for (const auto& f : files) {
    if (KindForPath(f.relativePath) != engine::AssetKind::Texture) continue;
    std::optional<engine::DecodedImage> image = engine::DecodeImage(f.bytes);
    // An image that cannot be decoded is left out of the image list without failing the build; its
    // file is still stored in the bundle.
    if (!image) continue;
    const std::size_t slash = f.relativePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : f.relativePath.substr(0, slash + 1);
    const std::string file = f.relativePath.substr(folder.size());
    if (file.find_first_of(",|") != std::string::npos)
      throw ContentError(f.relativePath +
                         ": a texture name may not hold \",\" or \"|\" (the image line's separators)");
    bool transparent = false;
    // Visits the alpha bytes at 3, 7, 11 and so on, stopping at the first one below 255.
    for (std::size_t i = 3; i < image->rgba.size() && !transparent; i += 4)
      transparent = image->rgba[i] < 255;
    TexInfo info(file, image->width, image->height, transparent);
    // The client finds an atlas's template by the texture's name up to its first dot.
    info.isAtlas = paths.count(folder + file.substr(0, file.find('.')) + ".prefab") > 0;
    images.push_back(std::move(info));
  }
  return images;
}

}  // namespace

BuiltBundle BuildBundleFolder(const std::string& name, const fs::path& folder) {
  BundleSettings settings = ReadBundleSettings(folder);
  // The converted list feeds the bundle, the asset list and the images alike, so all three
  // describe the same files.
  auto files = ConvertMapSources(CollectFiles(folder));
  std::string bytes = BuildBundle(name, ToBundleSources(files, "assets/"), settings.dependencies);
  // The settings are moved only here, after their dependencies went into the bundle bytes.
  BuiltBundle bundle{name, {}, std::move(settings), std::move(bytes)};
  // Baked navigation geometry is catalogued under the asset it became.
  for (const auto& f : files) {
    std::string path = f.relativePath;
    if (EndsWith(engine::ToLowerAscii(path), kNavGeometrySuffix))
      path = path.substr(0, path.size() - kNavGeometrySuffix.size()) + ".asset";
    bundle.assets.push_back("Assets/" + path);
  }
  bundle.images = ImagesOf(files);
  return bundle;
}

ContentOutput BuildContent(const fs::path& source, const fs::path& out) {
  std::error_code ec;
  if (!fs::is_directory(source, ec)) throw ContentError("no content folder " + source.string());
  ContentOutput result;
  std::vector<PackageEntry> packageEntries;

  std::vector<BuiltBundle> built;
  for (const auto& [name, folder] : ListBundleFolders(source / "bundles")) {
    // The reference holds only until the next emplace_back, which may move the vector's storage,
    // so it must not be kept beyond this pass.
    BuiltBundle& bundle = built.emplace_back(BuildBundleFolder(name, folder));
    WriteFileAtomically(out / "bundles" / name, bundle.bytes);
    // The bytes are copied, not moved, because the built bundles are used again for the catalogue
    // and the server content.
    packageEntries.push_back({"assets/" + name, bundle.bytes});
    result.bundles.push_back(name);
  }

  for (auto& f : CollectFiles(source / "package")) {
    std::string name = "assets/" + f.relativePath;
    // WritePackage would also refuse the repeated name, but this check can say that a package file
    // clashes with a bundle.
    for (const auto& e : packageEntries)
      if (e.name == name) throw ContentError("package file " + f.relativePath + " has the name of a bundle");
    packageEntries.push_back({std::move(name), std::move(f.bytes)});
  }
  // A catalogue written by hand into the package folder stays as it is.
  bool hasCatalogue = std::any_of(packageEntries.begin(), packageEntries.end(),
                                  [](const PackageEntry& e) { return e.name == kPackageCatalogueEntry; });
  // With no bundles there is nothing to catalogue, so the entry is left out.
  if (!built.empty() && !hasCatalogue)
    packageEntries.push_back({kPackageCatalogueEntry, BuildFullCatalogue(built)});
  result.package = out / kPackageFileName;
  WritePackage(result.package, std::move(packageEntries));

  result.builtin = out / engine::kBuiltinArchiveName;
  WriteFileAtomically(result.builtin, BuildBundle("builtin", ToBundleSources(CollectFiles(source / "builtin"),
                                                                             engine::kBuiltinRoot)));
  result.server = BuildServerContent(source / kServerSourceFolder, out, built);
  result.soundPack = BuildSoundPack(source / kServerSourceFolder, out / kServerOutputFolder);
  return result;
}

}  // namespace content
