/*
 * Combines package bundles with the server's own versions, then writes the served files, the
 * patches between the two and the catalogues that announce them. BuildServerContent merges both
 * sets by name, with the server version winning, and makes the full catalogue before it removes
 * old output, so a dependency error leaves the last build in place. MakePatch does the work for a
 * changed bundle in a scratch folder. The sign-on catalogue is filled along the way and written
 * last, after the files it describes.
 */
#include "content/server_content.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "assets/bs_diff_patch.h"
#include "assets/my_manifest.h"
#include "content/content_builder.h"
#include "content/run_program.h"
#include "core/base_define.h"
#include "platform/codec/digest.h"

namespace content {
namespace {

std::uint32_t Kilobytes(std::size_t bytes) { return static_cast<std::uint32_t>((bytes + 1023) / 1024); }

// A path that does not exist is no error, so a first build passes.
void RemoveAll(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) throw ContentError("cannot remove " + path.string() + ": " + ec.message());
}

}  // namespace

// Writes both versions to work, runs the external tool, then applies the patch in memory and
// compares the result before returning the patch.
std::string MakePatch(const std::string& oldBytes, const std::string& newBytes, const fs::path& work) {
  // bsdiff maps both files and cannot map an empty one; bundle files always have a header.
  if (oldBytes.empty() || newBytes.empty()) throw ContentError("bsdiff cannot patch an empty file");
  const fs::path oldFile = work / "old", newFile = work / "new", patchFile = work / "patch";
  WriteFileAtomically(oldFile, oldBytes);
  WriteFileAtomically(newFile, newBytes);
  ProgramResult run = RunProgram({"bsdiff", oldFile.string(), newFile.string(), patchFile.string()});
  if (run.exitCode != 0)
    throw ContentError("bsdiff failed (Debian package bsdiff, installed by scripts/setup): " +
                       run.errorOutput);
  std::ifstream patch(patchFile, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(patch)), std::istreambuf_iterator<char>());
  // The client applies what is served: a patch that does not give the new bytes is a build fault.
  std::istringstream old(oldBytes);
  std::ostringstream applied;
  try {
    // The callback opens a fresh stream over the patch at each call, so every reader has its own
    // position.
    TorvikHot::BSDiffPatch::Apply(
        old, [&bytes] { return std::make_unique<std::istringstream>(bytes); }, applied);
  } catch (const std::exception& e) {
    throw ContentError(std::string("the patch bsdiff made does not apply: ") + e.what());
  }
  if (applied.str() != newBytes) throw ContentError("the patch bsdiff made gives other bytes");
  return bytes;
}

ServerOutput BuildServerContent(const fs::path& serverSource, const fs::path& out,
                                const std::vector<BuiltBundle>& packageBundles) {
  ServerOutput result;
  std::map<std::string, const BuiltBundle*> package;
  for (const auto& bundle : packageBundles) package[bundle.name] = &bundle;

  std::vector<BuiltBundle> serverVersions;
  for (const auto& [name, folder] : ListBundleFolders(serverSource / "bundles")) {
    if (name == kFullCatalogueBundle)
      throw ContentError(folder.string() + ": the name of the full catalogue");
    serverVersions.push_back(BuildBundleFolder(name, folder));
  }
  // Pointers into serverVersions are taken only after its loop ends, because push_back can move
  // the elements.
  std::map<std::string, const BuiltBundle*> served = package;
  for (const auto& bundle : serverVersions) served[bundle.name] = &bundle;

  // Copied in map order, which sorts the served bundles by name.
  std::vector<BuiltBundle> servedList;
  for (const auto& [name, bundle] : served) servedList.push_back(*bundle);
  const std::string fullCatalogue = BuildFullCatalogue(servedList);

  const fs::path root = out / kServerOutputFolder;
  RemoveAll(root);
  result.folder = root / BaseDefine::PLATFROM_FOLDER();
  const fs::path work = out / ".patch-work";
  RemoveAll(work);

  MyManifest signOn;
  signOn.patches.emplace();
  std::map<std::string, std::string> patchedFrom;  // old MD5 -> bundle
  for (const auto& bundle : serverVersions) {
    auto old = package.find(bundle.name);
    // A bundle new to the server has nothing to patch from, and an unchanged one needs no patch.
    if (old == package.end() || old->second->bytes == bundle.bytes) continue;
    result.serverVersions.push_back(bundle.name);
    // Still listed as a changed server version, but without a patch.
    if (!bundle.settings.patch) continue;
    const std::string oldMd5 = engine::Md5Hex(std::string_view(old->second->bytes));
    // Patches are found by the old file's MD5 alone, so one old file can lead to one bundle only.
    if (auto [it, added] = patchedFrom.emplace(oldMd5, bundle.name); !added)
      throw ContentError("bundles " + it->second + " and " + bundle.name + " have the same package file");
    const std::string patch = MakePatch(old->second->bytes, bundle.bytes, work);
    WriteFileAtomically(result.folder / kPatchFolder / oldMd5, patch);
    // Kilobytes rounds up, so a 1500-byte patch counts as 2; the floor of 1 keeps the announced
    // size from being 0.
    result.patches.push_back({bundle.name, oldMd5, std::max<std::uint32_t>(1, Kilobytes(patch.size()))});
    signOn.patches->Set(oldMd5, result.patches.back().sizeKb);
  }
  RemoveAll(work);

  for (const auto& bundle : servedList) {
    WriteFileAtomically(result.folder / bundle.name, bundle.bytes);
    MyManifest::Item item(bundle.name, bundle.settings.priority, Kilobytes(bundle.bytes.size()));
    item.hash = engine::Md5Hex(std::string_view(bundle.bytes));
    signOn.Add(std::move(item));
    result.bundles.push_back(bundle.name);
  }
  // Shares the folder with the bundles, which is why a server bundle of this name is refused
  // above.
  WriteFileAtomically(result.folder / kFullCatalogueBundle, fullCatalogue);
  signOn.Add(kFullCatalogueBundle, engine::Md5Hex(std::string_view(fullCatalogue)));
  result.signOnCatalogue = out / kSignOnCatalogueFile;
  WriteFileAtomically(result.signOnCatalogue, signOn.ToText());
  return result;
}

}  // namespace content
