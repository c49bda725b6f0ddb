/*
 * Works out ground height, the blend of the two ground layers and texture offsets for a point,
 * beside small scene helpers and random draws. Height comes from the cell's packed word in the
 * current map: flat types give a fixed level, ramps interpolate across the cell. Blending goes
 * from noise to a signed alpha, then to a colour or layer flags. The constants are mutable
 * statics, so a result holds for the settings in force at the call.
 */
#include "worldmap/terrain_utils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "core/truncate_to_int.h"
#include "platform/core/perlin.h"
#include "platform/render/mesh.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_grid.h"
#include "worldmap/terrain_map_data.h"

namespace {

// Built and clock-seeded on first use, so draws differ between runs unless SeedRandom replaces the
// state.
std::mt19937_64& generator() {
  static std::mt19937_64 random(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return random;
}

}  // namespace

// Both ends are inclusive: size 1200 with offset 1 accepts 1 to 1198. NaN fails the comparisons,
// which keeps it from the integer casts in CalY.
bool TerrainUtils::IsGridInAllRange(float gridX, float gridZ, std::int32_t offset) {
  const auto o = static_cast<float>(offset);
  return o <= gridX && gridX <= static_cast<float>(MapColSize - offset - 1) && o <= gridZ &&
         gridZ <= static_cast<float>(MapRowSize - offset - 1);
}

float TerrainUtils::CalY(float x, float z) {
  if (!IsGridInAllRange(x, z, 0)) return 0;
  const auto xi = static_cast<std::int32_t>(x);
  const auto zi = static_cast<std::int32_t>(z);
  // The range test uses the sizes in TerrainUtils, which scripts may change; the cell read is
  // checked against the map itself.
  const std::shared_ptr<TerrainMapData>& map = TerrainMapData::Data();
  if (!map) throw std::runtime_error("no world map is current");
  const std::uint32_t word = (*map)(xi, zi);
  switch (TerrainMapData::GetTerrainType(word)) {
    case TerrainType::eLow: return -HighLowOffset;
    case TerrainType::eHigh: return HighLowOffset;
    case TerrainType::eGround: return 0;
    case TerrainType::eSlope: break;
  }
  const std::uint32_t autoData = TerrainMapData::GetAutoData(word);
  // Only codes 12 and 3 are ramps with a computed height; other slope codes count as level 0.
  if (autoData != 12 && autoData != 3) return 0;
  float rate = 0;
  // rate is the way up the ramp within the cell: direction 1 at x = 7.25 gives 1 - 0.25 = 0.75.
  switch (TerrainMapData::GetSlopeDir(word)) {
    case 0: rate = z - static_cast<float>(zi); break;
    case 1: rate = 1 - (x - static_cast<float>(xi)); break;
    case 2: rate = 1 - (z - static_cast<float>(zi)); break;
    case 3: rate = x - static_cast<float>(xi); break;
    default: return 0;
  }
  return GetSlopeHeight(TerrainMapData::GetSlopeHighLow(word), autoData == 12, rate);
}

// Two profiles that join: the lower climbs from 0 to 0.2175, the upper from there to 0.62 at rate
// 0.8, then stays level. Upper at rate 0.4 gives 0.2175 + 0.4025 * 0.5 = 0.41875; a low slope
// subtracts 0.62, giving -0.20125.
float TerrainUtils::GetSlopeHeight(bool isHighSlope, bool isUp, float rate) {
  float height = 0;
  if (isUp) {
    height =
        rate > 0.8f ? HightSlopeHeight : LowSlopeHeight + (HightSlopeHeight - LowSlopeHeight) * rate / 0.8f;
  } else {
    height = LowSlopeHeight * rate;
  }
  if (!isHighSlope) height -= HighLowOffset;
  return height;
}

void TerrainUtils::GetUVOffset(float x, float z, std::int32_t& uOffset, std::int32_t& vOffset) {
  // Truncation saturates: a point beyond the int range is not undefined behaviour.
  auto step = [](float v) {
    const std::int32_t i = TorvikHot::TruncateToInt32(-(UvScale * v));
    // The division drops the remainder toward zero: v = 32 gives -6.4, then -6, then -5.
    // ControlScale 0 turns the stepping off, as it can't be a divisor.
    return ControlScale == 0 ? i : i / ControlScale * ControlScale;
  };
  uOffset = step(x);
  vOffset = step(z);
}

float TerrainUtils::GetGroundPerlinData(float x, float z) {
  const float p = engine::Mathf::PerlinNoise((PerlinOffsetX + x) * ColorNoiseScale,
                                             (PerlinOffsetZ + z) * ColorNoiseScale);
  // Stretches noise 0 to 1 over -0.6 to 1, so noise 0.375 is the border between the layers.
  return std::min(1.0f, p) * 1.6f - 0.6f;
}

float TerrainUtils::GetGroundAlpha(float x, float z) {
  const float p = GetGroundPerlinData(x, z);
  // Below the border alpha falls linearly and stops at -1: p = -0.11 gives -0.4.
  return p < 0 ? std::max(p / Fading, -1.0f) : 0.0f;
}

engine::Color TerrainUtils::GetGroundColor(float x, float z) {
  return {1, 1, 1, std::fabs(GetGroundAlpha(x, z))};
}

void TerrainUtils::ValidGroundIndex(float alpha, bool& valid0, bool& valid1) {
  // Alpha -0.4 sets both flags, 0 only the first, -1 only the second.
  if (alpha < 0) valid1 = true;
  if (std::fabs(alpha) < 1) valid0 = true;
}

std::uint32_t TerrainUtils::GetSlopeHighAutoData(std::uint32_t dir) {
  if (dir > 3) throw std::out_of_range("slope direction " + std::to_string(dir) + " is not 0 to 3");
  return slopeHighAutoDatas[dir];
}

std::array<std::uint32_t, 4>& TerrainUtils::GetSlopeIndexByDir(std::uint32_t dir) {
  // Counts round from dir: 3 gives 3, 0, 1, 2. The single subtraction relies on dir being 0 to 3.
  for (std::uint32_t k = 0; k < 4; ++k) {
    std::uint32_t v = dir + k;
    if (v >= 4) v -= 4;
    slopeIndexArray[k] = v;
  }
  return slopeIndexArray;
}

std::shared_ptr<engine::Mesh> TerrainUtils::CreateSquareMesh(float scale) {
  const float h = scale / 2;
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->MarkDynamic();
  mesh->set_vertices({{-h, 0, -h}, {h, 0, -h}, {-h, 0, h}, {h, 0, h}});
  mesh->set_triangles({0, 2, 1, 1, 2, 3});
  mesh->set_normals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  mesh->RecalculateNormals();
  return mesh;
}

void TerrainUtils::AddToParent(engine::Transform* t, engine::Transform* parent) {
  if (t == nullptr) throw std::invalid_argument("AddToParent: no transform");
  t->SetParent(parent);
  // Set after SetParent, so position and scale are relative to the new parent.
  t->set_localPosition({0, 0, 0});
  t->set_localScale({1, 1, 1});
}

void TerrainUtils::RemoveGridChildren(engine::UIGrid* grid) {
  if (grid == nullptr) throw std::invalid_argument("RemoveGridChildren: no grid");
  for (engine::Transform* child : grid->GetChildList()) engine::Object::Destroy(child->gameObject());
  engine::Transform* t = grid->transform();
  while (t->childCount() > 0) t->GetChild(t->childCount() - 1)->SetParent(nullptr);
}

double TerrainUtils::Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator()); }

void TerrainUtils::SeedRandom(std::uint64_t seed) { generator().seed(seed); }

bool TerrainUtils::RandomBool(float rate) { return Uniform() < static_cast<double>(rate); }

float TerrainUtils::Random(float max) { return static_cast<float>(Uniform()) * max; }

float TerrainUtils::Random(float min, float max) { return (max - min) * static_cast<float>(Uniform()) + min; }

std::int32_t TerrainUtils::Random(std::int32_t min, std::int32_t max) {
  // Subtracting in 64 bits keeps a wide span from overflowing. Truncation is toward zero: 2 to 6
  // with a draw of 0.9 gives 5.6, then 5.
  const float v = static_cast<float>(static_cast<std::int64_t>(max) - min) * static_cast<float>(Uniform()) +
                  static_cast<float>(min);
  return TorvikHot::TruncateToInt32(v);
}

std::int32_t TerrainUtils::Random(std::int32_t max) { return TorvikHot::TruncateToInt32(Uniform() * max); }
