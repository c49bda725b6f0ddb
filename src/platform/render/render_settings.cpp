/*
 * Holds fog, ambient light and quality values as plain static fields. On the quality side,
 * SetQualityLevel clamps the index, looks up a row through LevelValues and overwrites the five
 * value fields; setNames and Reset both end with it, so the fields match the level again.
 */
#include "platform/render/render_settings.h"

#include <algorithm>

namespace engine {

bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1};
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 0;
float RenderSettings::fogEndDistance = 300;
Color RenderSettings::ambientLight{0.2f, 0.2f, 0.2f, 1};

void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogDensity = 0.01f;
  fogStartDistance = 0;
  fogEndDistance = 300;
  ambientLight = {0.2f, 0.2f, 0.2f, 1};
}

namespace {

struct Level {
  int vSync, antiAliasing;
  float shadowDistance, lodBias;
  int textureLimit;
};

// The values of level i: lower levels halve the textures and drop shadows and smoothing.
Level LevelValues(int index, int count) {
  // The top level is tested before the bottom one, so a lone level 0 gets the highest values. With
  // three names, index 2 takes this row, 0 the next and 1 the last.
  if (count <= 1 || index >= count - 1) return {1, 4, 150, 2, 0};
  if (index == 0) return {0, 0, 20, 0.4f, 1};
  return {1, 2, 70, 1, 0};
}

std::vector<std::string>& levelNames() {
  static std::vector<std::string> names{"Low", "Medium", "High"};
  return names;
}
int& currentLevel() {
  static int level = 2;
  return level;
}

}  // namespace

// These initial values repeat the top row of LevelValues, because the starting level is 2 of
// three; change them together.
int QualitySettings::vSyncCount = 1;
int QualitySettings::antiAliasing = 4;
float QualitySettings::shadowDistance = 150;
float QualitySettings::lodBias = 2;
int QualitySettings::masterTextureLimit = 0;

const std::vector<std::string>& QualitySettings::names() { return levelNames(); }

void QualitySettings::setNames(std::vector<std::string> names) {
  // With no names the upper bound of the clamp in SetQualityLevel would be -1, below its lower
  // bound, which std::clamp doesn't allow.
  if (names.empty()) names = {"Default"};
  levelNames() = std::move(names);
  SetQualityLevel(static_cast<int>(levelNames().size()) - 1);
}

int QualitySettings::GetQualityLevel() { return currentLevel(); }

void QualitySettings::SetQualityLevel(int index, bool) {
  const int count = static_cast<int>(levelNames().size());
  // With three levels, 7 becomes 2 and -1 becomes 0.
  currentLevel() = std::clamp(index, 0, count - 1);
  const Level v = LevelValues(currentLevel(), count);
  vSyncCount = v.vSync;
  antiAliasing = v.antiAliasing;
  shadowDistance = v.shadowDistance;
  lodBias = v.lodBias;
  masterTextureLimit = v.textureLimit;
}

void QualitySettings::Reset() {
  levelNames() = {"Low", "Medium", "High"};
  SetQualityLevel(2);
}

}  // namespace engine
