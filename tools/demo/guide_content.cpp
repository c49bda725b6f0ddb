#include "demo/guide_content.h"

#include <fstream>

#include "assets/ab.h"
#include "assets/bundle_manager.h"
#include "assets/full_manifest.h"
#include "platform/assets/bundle_format.h"

namespace demo {
namespace {

// A UI root with its camera: the guide camera sees nothing of its own (its event mask is empty),
// it only places overlays.
constexpr const char* kRoot = R"({"objects": [{
  "name": "GuideUIRoot", "layer": 5,
  "children": [{"name": "Camera", "layer": 5,
                "components": [{"type": "UICamera", "fields": {"depth": 300, "eventReceiverMask": 0}}]}]
}]})";

// The frame sprite on the root, the tip label with its frame, and the click effect.
constexpr const char* kArrow = R"({"objects": [{
  "id": 1, "name": "GuideUI_Arrow", "layer": 5,
  "components": [
    {"type": "UISprite", "fields": {"width": 66, "height": 64, "depth": 100}},
    {"type": "GuideUIArrow", "fields": {"TipText": {"local": 11}, "Bound": {"local": 21}}},
    {"type": "LuaBehaviour", "fields": {"lua": "Guide/GuideArrow"}}],
  "children": [
    {"name": "Tip", "layer": 5, "transform": {"id": 11, "position": [0, 60, 0]},
     "components": [{"type": "UILabel", "fields": {"width": 200, "height": 40, "depth": 101}}],
     "children": [{"name": "Bound", "layer": 5,
                   "components": [{"id": 21, "type": "UISprite", "fields": {"width": 220, "height": 60}}]}]},
    {"name": "df_ui_dianji", "layer": 5}]
}]})";

// A full-screen panel on the UI layer; its script ends the story step.
constexpr const char* kStory = R"({"objects": [{
  "name": "ScenarioGuideUI", "layer": 5,
  "components": [
    {"type": "BoxCollider", "fields": {"size": [1280, 720, 1]}},
    {"type": "LuaBehaviour", "fields": {"lua": "Guide/StoryPanel"}}],
  "children": [
    {"name": "effect", "active": false, "layer": 5},
    {"name": "Story", "layer": 5, "components": [{"type": "UILabel", "fields": {"width": 600, "height": 200}}]}]
}]})";

constexpr const char* kArrowScript = R"(-- The guide arrow's look: which click effect it shows.
local GuideArrow = {}
function GuideArrow.SetEffectState(self, state, effectType)
  self.effectShown = state
  self.effectType = effectType
end
return GuideArrow
)";

constexpr const char* kStoryScript =
    R"(-- The story panel. The shown one is CurrentStoryPanel; its Close ends the story step and
-- removes the panel (the game's scripts call it when the story has been read).
local StoryPanel = {}
function StoryPanel.Awake(self) CurrentStoryPanel = self end
function StoryPanel.OnDestroy(self)
  if CurrentStoryPanel == self then CurrentStoryPanel = nil end
end
function StoryPanel.Close(self)
  GuideManagerWrapper.Instance:NextStep(nil)
  engine.Object.Destroy(self.gameObject)
end
return StoryPanel
)";

}  // namespace

std::vector<std::pair<std::string, std::string>> GuideScripts() {
  return {{"Guide/GuideArrow", kArrowScript}, {"Guide/StoryPanel", kStoryScript}};
}

std::string GuideBundleBytes() {
  return engine::WriteBundle(
      "guide", {},
      {{"assets/guide/guideuiroot.prefab", engine::AssetKind::Prefab, "", kRoot},
       {"assets/guide/guideui_arrow.prefab", engine::AssetKind::Prefab, "", kArrow},
       {"assets/guide/scenarioguideui.prefab", engine::AssetKind::Prefab, "", kStory}});
}

engine::Task InstallGuideBundle(engine::MonoBehaviour* host, std::filesystem::path bundleFolder) {
  std::filesystem::create_directories(bundleFolder);
  {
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
