#pragma once
// The tutorial guide's content as the game's bundles carry it: the guide root, the arrow and the
// story panel templates in one bundle "guide", and the scripts those templates host, read from
// the sample content (content/bundles/guide and the scripts' folder "Guide" of
// content/bundles/luagame). The guide demo and the guide tests both use it; a file missing there
// is an error naming it.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"

namespace demo {

// Module path and text of each script the templates host ("Guide/GuideArrow" keeps the effect
// state it is given in its table's "effectShown" and "effectType"; "Guide/StoryPanel" makes the
// shown panel the global CurrentStoryPanel, whose Close() ends the story step).
std::vector<std::pair<std::string, std::string>> GuideScripts();
// The bundle "guide" with "GuideUIRoot.prefab", "GuideUI_Arrow.prefab" and
// "ScenarioGuideUI.prefab".
std::string GuideBundleBytes();
// Writes the bundle into `bundleFolder` and makes it the bundle manager's current catalogue.
engine::Task InstallGuideBundle(engine::MonoBehaviour* host, std::filesystem::path bundleFolder);

}  // namespace demo
