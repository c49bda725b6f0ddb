/*
 * Reads the guide's templates and scripts from the source tree, packs the templates into a bundle
 * and makes that bundle known to the bundle manager. InstallGuideBundle writes what
 * GuideBundleBytes returns to disk, then describes the same bundle in a catalogue, so the asset
 * paths in both functions have to stay in step. The scripts take a separate road: GuideScripts
 * hands them out as path and text pairs for a script bundle source.
 */
#include "demo/guide_content.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assets/ab.h"
#include "assets/bundle_manager.h"
#include "assets/full_manifest.h"
#include "platform/assets/bundle_format.h"

namespace demo {
namespace {

// The sample content's source folder: the guide's templates and scripts are read from there, so
// the demo and the tests run what the game's bundles carry.
const std::filesystem::path kContent = TORVIK_CONTENT_SOURCE;

// Binary mode keeps line endings as they are on every platform. A file that cannot be opened
// throws with its path; an empty one gives an empty string.
std::string ContentText(const std::filesystem::path& relative) {
  const std::filesystem::path file = kContent / relative;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read the guide content " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> GuideScripts() {
  return {{"Guide/GuideArrow", ContentText("bundles/luagame/lua2/Guide/GuideArrow.txt")},
          {"Guide/StoryPanel", ContentText("bundles/luagame/lua2/Guide/StoryPanel.txt")}};
}

std::string GuideBundleBytes() {
  return engine::WriteBundle("guide", {},
                             {{"assets/guide/guideuiroot.prefab", engine::AssetKind::Prefab, "",
                               ContentText("bundles/guide/Guide/GuideUIRoot.prefab")},
                              {"assets/guide/guideui_arrow.prefab", engine::AssetKind::Prefab, "",
                               ContentText("bundles/guide/Guide/GuideUI_Arrow.prefab")},
                              {"assets/guide/scenarioguideui.prefab", engine::AssetKind::Prefab, "",
                               ContentText("bundles/guide/Guide/ScenarioGuideUI.prefab")}});
}

// The folder is taken by value so that the coroutine frame owns its copy.
engine::Task InstallGuideBundle(engine::MonoBehaviour* host, std::filesystem::path bundleFolder) {
  std::filesystem::create_directories(bundleFolder);
  {
    // The enclosing scope closes the file, and so flushes it, before the catalogue that names it
    // is handed over.
    std::ofstream out(bundleFolder / "guide", std::ios::binary | std::ios::trunc);
    const std::string bytes = GuideBundleBytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  auto record = std::make_shared<AB>();
  record->bundle = "guide";
  record->assets = {"assets/guide/guideuiroot.prefab", "assets/guide/guideui_arrow.prefab",
                    "assets/guide/scenarioguideui.prefab"};
  record->isInLocalPath = true;
  auto catalogue = std::make_shared<TorvikHot::AssetsRes::FullManifest>();
  catalogue->InternalAddAB(record);
  co_await BundleManager::Instance().Initiate(host, catalogue);
}

}  // namespace demo
