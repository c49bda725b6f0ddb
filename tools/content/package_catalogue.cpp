/*
 * Reads a bundle's settings from JSON and turns a list of built bundles into catalogue text.
 * BuildFullCatalogue indexes the bundles by name, checks that each dependency exists, searches for
 * cycles, and only then creates records. The order matters, because the cycle search looks up
 * names with at() and relies on the existence check before it.
 */
#include "content/package_catalogue.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "assets/ab.h"
#include "assets/full_manifest.h"
#include "assets/safe_file_name.h"
#include "content/content_builder.h"
#include "platform/assets/bundle_format.h"
#include "platform/codec/digest.h"

namespace content {
namespace {

// Depth-first walk: chain holds the bundles on the path from the start to this one, done those
// whose dependencies are already proven free of cycles. With a -> b -> a, the second visit to a
// finds it in the chain [a, b] and throws.
void CheckAcyclic(const std::map<std::string, const BuiltBundle*>& byName, const std::string& name,
                  std::vector<std::string>& chain, std::map<std::string, bool>& done) {
  // Spares a dependency shared by several bundles a second walk.
  if (done.count(name)) return;
  for (const auto& above : chain)
    if (above == name) throw ContentError("bundle dependencies form a cycle through " + name);
  chain.push_back(name);
  for (const auto& dependency : byName.at(name)->settings.dependencies)
    CheckAcyclic(byName, dependency, chain, done);
  chain.pop_back();
  done[name] = true;
}

}  // namespace

BundleSettings ReadBundleSettings(const std::filesystem::path& bundleFolder) {
  BundleSettings settings;
  std::filesystem::path file = bundleFolder / kBundleSettingsFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return settings;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw ContentError("cannot read " + file.string());
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) throw ContentError(file.string() + ": not a JSON object");
  for (const auto& [key, value] : json.items()) {
    if (key == "dependencies" && value.is_array()) {
      for (const auto& dependency : value) {
        // The type test must come first, because get<std::string>() throws the library's own
        // exception on other types.
        if (!dependency.is_string() || !TorvikHot::AssetsRes::IsSafeFileName(dependency.get<std::string>()))
          throw ContentError(file.string() + ": dependency " + dependency.dump() + " is not a bundle name");
        settings.dependencies.push_back(engine::ToLowerAscii(dependency.get<std::string>()));
      }
    } else if (key == "priority" && value.is_number_unsigned() && value.get<std::uint64_t>() <= UINT32_MAX) {
      // Negative or fractional numbers and values over UINT32_MAX fall to the error branch, so
      // this narrowing loses nothing.
      settings.priority = value.get<std::uint32_t>();
    } else if (key == "patch" && value.is_boolean()) {
      settings.patch = value.get<bool>();
    } else {
      throw ContentError(file.string() + ": bad entry \"" + key + "\"");
    }
  }
  return settings;
}

std::string BuildFullCatalogue(const std::vector<BuiltBundle>& bundles) {
  std::map<std::string, const BuiltBundle*> byName;
  for (const auto& bundle : bundles) byName[bundle.name] = &bundle;
  for (const auto& bundle : bundles)
    for (const auto& dependency : bundle.settings.dependencies)
      if (!byName.count(dependency))
        throw ContentError("bundle " + bundle.name + " depends on the unknown bundle " + dependency);
  // Shared by the walks from all bundles, while each walk starts with an empty chain.
  std::map<std::string, bool> done;
  for (const auto& bundle : bundles) {
    std::vector<std::string> chain;
    CheckAcyclic(byName, bundle.name, chain, done);
  }

  TorvikHot::AssetsRes::FullManifest catalogue;
  std::vector<TexInfo> images;
  for (const auto& bundle : bundles) {
    images.insert(images.end(), bundle.images.begin(), bundle.images.end());
    auto ab = std::make_shared<AB>();
    ab->bundle = bundle.name;
    ab->priority = bundle.settings.priority;
    ab->assets = bundle.assets;
    ab->dependencies = bundle.settings.dependencies;
    // Rounds up to whole kilobytes: 1 byte gives 1, 1024 bytes give 1, 1025 give 2.
    ab->size = static_cast<std::uint32_t>((bundle.bytes.size() + 1023) / 1024);
    ab->hash = engine::Md5Hex(std::string_view(bundle.bytes));
    ab->isInLocalPath = false;
    catalogue.InternalAddAB(std::move(ab));
  }
  // Without textures the catalogue has no image line at all, as before images were listed.
  if (!images.empty()) catalogue.SetTexInfos(images);
  return catalogue.ToText();
}

}  // namespace content
