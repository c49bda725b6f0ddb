/*
 * Holds the shared map size and carries out grid checks, direction lookups, a few scene edits and
 * random draws. The functions are static and work on their arguments, the map size or the one
 * generator from which each random function takes its numbers. The map size is 0 until a level or
 * a script sets it, and the range check depends on it.
 */
#include "towerdefense/td_terrain_utils.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>

#include "core/truncate_to_int.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_grid.h"

const std::array<std::uint32_t, 4> TDTerrainUtils::AutoDataArray = {1, 2, 8, 4};
const std::array<engine::Vector2, 4> TDTerrainUtils::DefaultUVs = {
    engine::Vector2{0, 0}, engine::Vector2{0, 1}, engine::Vector2{1, 0}, engine::Vector2{1, 1}};
// Entry d combines AutoDataArray entries d and d + 1, wrapping at the end: 1+2=3, 2+8=10, 8+4=12,
// 4+1=5. The two tables have to change together.
const std::array<std::uint32_t, 4> TDTerrainUtils::slopeHighAutoDatas = {3, 10, 12, 5};
std::int32_t TDTerrainUtils::MapWidth = 0;
std::int32_t TDTerrainUtils::MapHeight = 0;

namespace {

std::mt19937_64& generator() {
  // Created and seeded at the first draw, then kept for the life of the program.
  static std::mt19937_64 random(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return random;
}

double NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator()); }

}  // namespace

bool TDTerrainUtils::IsGridInAllRange(float gridX, float gridZ, std::int32_t offset) {
  const float o = static_cast<float>(offset);
  if (gridX < o || gridZ < o) return false;
  // With MapWidth 10 and offset 1, x is accepted from 1 to 8.5, which leaves one grid free at
  // either side.
  if (gridX > static_cast<float>(MapWidth) - 0.5f - o) return false;
  if (gridZ > static_cast<float>(MapHeight) - 0.5f - o) return false;
  return true;
}

std::uint32_t TDTerrainUtils::GetSlopeHighAutoData(std::uint32_t dir) {
  if (dir >= slopeHighAutoDatas.size())
    throw std::out_of_range("GetSlopeHighAutoData: no direction " + std::to_string(dir) + " (0 to 3)");
  return slopeHighAutoDatas[dir];
}

std::array<std::uint32_t, 4>& TDTerrainUtils::GetSlopeIndexByDir(std::uint32_t dir) {
  static std::array<std::uint32_t, 4> shared{};
  for (std::uint32_t i = 0; i < 4; ++i) {
    // For dir 2 the sums 2, 3, 4, 5 become 2, 3, 0, 1. The single subtraction suits dir 0 to 3.
    std::uint32_t d = dir + i;
    shared[i] = d >= 4 ? d - 4 : d;
  }
  return shared;
}

std::shared_ptr<engine::Mesh> TDTerrainUtils::CreateSquareMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->MarkDynamic();
  mesh->set_vertices({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}});
  // Both triangles turn the same way, so their normals point to +Y. Reversing one index triple
  // would flip that half of the square.
  mesh->set_triangles({0, 2, 1, 1, 2, 3});
  mesh->set_normals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  mesh->RecalculateNormals();
  return mesh;
}

std::int32_t TDTerrainUtils::XZToIndex(float x, float z) {
  // (12.7, 3.2) gives 12 + 3000 = 3012. Indexes are unique only while x stays within 0 to 999,
  // since x 1000 in row 0 equals x 0 in row 1.
  return TorvikHot::TruncateToInt32(x) + TorvikHot::TruncateToInt32(z) * 1000;
}

void TDTerrainUtils::AddToParent(engine::Transform* transform, engine::Transform* parent,
                                 bool useDefaultScale) {
  if (transform == nullptr) throw std::invalid_argument("AddToParent: no transform");
  transform->SetParent(parent, true);
  transform->set_localPosition({0, 0, 0});
  // With useDefaultScale true, the local scale stays as the re-parenting left it. The rotation is
  // not reset in either case.
  if (!useDefaultScale) transform->set_localScale({1, 1, 1});
}

void TDTerrainUtils::RemoveGridChildren(engine::UIGrid* grid) {
  if (grid == nullptr) throw std::invalid_argument("RemoveGridChildren: no grid");
  // Only listed children are destroyed, but the loop below detaches all of them, so the grid has
  // no children left on return.
  for (engine::Transform* child : grid->GetChildList()) engine::Object::Destroy(child->gameObject());
  engine::Transform* t = grid->transform();
  while (t->childCount() > 0) t->GetChild(t->childCount() - 1)->SetParent(nullptr);
}

void TDTerrainUtils::SetRoadMaterial(engine::Transform* transform) {
  if (transform == nullptr) return;
  auto* renderer = transform->GetComponent<engine::MeshRenderer>();
  if (renderer == nullptr || renderer->sharedMaterials.empty()) return;
  // Removes the last material on each call, so a second call takes another one away.
  renderer->sharedMaterials.pop_back();
}

// A rate of 0 gives false and a rate of 1 gives true, as draws lie in [0, 1).
bool TDTerrainUtils::RandomBool(float rate) { return NextDouble() < static_cast<double>(rate); }

float TDTerrainUtils::Random(float max) { return static_cast<float>(NextDouble()) * max; }

float TDTerrainUtils::Random(float min, float max) {
  return (max - min) * static_cast<float>(NextDouble()) + min;
}

std::int32_t TDTerrainUtils::Random(std::int32_t min, std::int32_t max) {
  // The difference is taken in 64 bits, since max - min can exceed the 32-bit range. Random(1, 4)
  // with a draw of 0.5 gives 2.5, cut to 2.
  const float v =
      static_cast<float>(static_cast<std::int64_t>(max) - min) * static_cast<float>(NextDouble()) +
      static_cast<float>(min);
  return TorvikHot::TruncateToInt32(v);
}

std::int32_t TDTerrainUtils::Random(std::int32_t max) {
  return TorvikHot::TruncateToInt32(NextDouble() * max);
}

// Restarts the one generator, so the same seed repeats the same results across the whole Random
// family.
void TDTerrainUtils::SeedRandom(std::uint64_t seed) { generator().seed(seed); }
