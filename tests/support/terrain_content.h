#pragma once
// The terrain's authored content for tests: object templates of the cliff-edge and slope meshes
// (their children named as the terrain resources look them up), plain templates, materials and the
// names of every cliff-edge variant.
#include <string>
#include <vector>

namespace testsupport {

// "r01", "r001", ... "r014", "r0014", and for the straight codes 3, 5, 10 and 12 their ten side
// variants ("r03_2_1" ... "r003_3_3").
std::vector<std::string> HighLowChildNames();
// A one-root template named `root` whose children carry a mesh filter and a mesh renderer each.
std::string MeshTemplateJson(const std::string& root, const std::vector<std::string>& children);
// A one-object template with a mesh filter and renderer (decorations, water effects).
std::string TemplateJson(const std::string& name);
// A material file on a terrain shader.
std::string MaterialJson(const std::string& shader = "Custom/Terrain");

}  // namespace testsupport
