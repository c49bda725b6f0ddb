/*
 * Builds a quad grid over the buildable cells of the view's window and runs its fade. MoveTo does
 * the geometry: it prepares the window origin, walks the cells and gets their corners through Set.
 * FadeIn, FadeOut and Update form a state machine that changes only the material's colour and the
 * object's active flag, so fading never rebuilds the mesh. Clearing isSelfActive stops MoveTo and
 * Update, while FadeIn and FadeOut still change the state.
 */
#include "worldmap/terrain_grid_mesh.h"

#include <algorithm>
#include <cmath>

#include "core/truncate_to_int.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "worldmap/my_terrain.h"
#include "worldmap/terrain_utils.h"

ENGINE_REGISTER_TYPE(TerrainGridMesh, "TerrainGridMesh", TerrainDynamicMesh, )

namespace {

// Keys of window cells and corners: wider than the covered square, so that a window hanging over
// the map's left edge cannot fold one row's corners onto the next.
std::int32_t KeyStride(const MyTerrain& t, std::int32_t side) { return std::max(t.configWidth, side + 1); }

}  // namespace

std::int32_t TerrainGridMesh::CoveredSide() const {
  const MyTerrain& t = view();
  return static_cast<std::int32_t>(std::nearbyint(t.scale * static_cast<float>(t.screenGridCount)));
}

void TerrainGridMesh::PrepareVertices() {
  TerrainDynamicMesh::PrepareVertices();
  verticesIndex.clear();
  vertices.clear();
  uv.clear();
  triangles.clear();
  vIndex = 0;
  const MyTerrain& t = view();
  // The map cell of window corner (0, 0). MoveTo and Set both count from it, so it has to be set
  // before the first cell is walked.
  leftGrid = TorvikHot::TruncateToInt32(position.x - static_cast<float>(t.offsetX));
  topGrid = TorvikHot::TruncateToInt32(position.z - static_cast<float>(t.offsetZ));
}

void TerrainGridMesh::MoveTo() {
  if (!isSelfActive) return;
  PrepareVertices();
  MyTerrain& t = view();
  const std::int32_t n = CoveredSide();
  gridAvailableCache.clear();
  const std::int32_t stride = KeyStride(t, n);
  // Only rows and columns inside the map take quads; walk just those.
  const std::int32_t r0 = std::max(0, -topGrid), r1 = std::min(n, t.configHeight - topGrid);
  // With leftGrid -3, a side of 20 and a map 512 wide, columns 3 to 19 are walked, the first being
  // map column 0. A window wholly off the map gives c1 <= c0 and no quads.
  const std::int32_t c0 = std::max(0, -leftGrid), c1 = std::min(n, t.configWidth - leftGrid);
  for (std::int32_t r = r0; r < r1; ++r) {
    const std::int32_t z = topGrid + r;
    for (std::int32_t c = c0; c < c1; ++c) {
      const std::int32_t x = leftGrid + c;
      if (!t.IsGridVisible(x, z) || !t.IsGridXZCanBuild(x, z)) continue;
      const std::int32_t key = r * stride + c;
      auto cached = gridAvailableCache.find(key);
      if (cached == gridAvailableCache.end())
        cached = gridAvailableCache.emplace(key, t.IsGridAvailable(x, z)).first;
      if (!cached->second) continue;
      const float h = TerrainUtils::CalY(static_cast<float>(x), static_cast<float>(z));
      indexes = {Set(c, r, h), Set(c + 1, r, h), Set(c, r + 1, h), Set(c + 1, r + 1, h)};
      AddTriangle(triangles);
    }
  }
  mesh->set_vertices(vertices);
  mesh->set_uv(uv);
  mesh->SetTriangles(triangles, 0);
  mesh->RecalculateNormals();
}

std::int32_t TerrainGridMesh::Set(std::int32_t column, std::int32_t row, float height) {
  const std::int32_t key = column + row * KeyStride(view(), CoveredSide());
  // A corner shared by neighbouring cells is made once, so it keeps the height of the first cell
  // that asked for it.
  auto [it, made] = verticesIndex.try_emplace(key, vIndex);
  if (made) {
    vertices.push_back(
        engine::Vector3{static_cast<float>(column + leftGrid), height, static_cast<float>(row + topGrid)} -
        position);
    uv.push_back({static_cast<float>(column), static_cast<float>(row)});
    ++vIndex;
  }
  return it->second;
}

void TerrainGridMesh::SetColor(float alpha) {
  engine::Renderer* r = meshRenderer.get();
  if (r == nullptr) return;
  const std::shared_ptr<engine::Material> m = r->sharedMaterial();
  if (!m) return;
  // The floor of 0.1 keeps the grid faintly visible at both ends of a fade: alpha 0 gives 0.06 and
  // alpha 1 gives 0.6.
  m->SetColor("_Color", {0.3882353f, 0.9254902f, 0.1764706f, std::max(alpha, 0.1f) * maxAlpha});
}

void TerrainGridMesh::FadeIn(float showing) {
  // Set before the state check, so a call while the grid is shown or fading in renews its showing
  // time without restarting the fade.
  showingTime = showing;
  if (status != Status::Hiding && status != Status::FadeOut) return;
  status = Status::FadeIn;
  timeLeft = FadingTime;
  SetColor(0);
  gameObject()->SetActive(true);
}

void TerrainGridMesh::FadeOut() {
  if (status != Status::FadeIn && status != Status::Showing) return;
  status = Status::FadeOut;
  timeLeft = FadingTime;
}

void TerrainGridMesh::Update() {
  if (!isSelfActive) return;
  const auto dt = static_cast<float>(engine::Time::deltaTime());
  switch (status) {
    case Status::FadeIn:
      timeLeft -= dt;
      if (timeLeft > 0) {
        // With 0.1 s of the 0.3 s left, alpha is about 0.67.
        SetColor(1 - timeLeft / FadingTime);
      } else {
        SetColor(1);
        status = Status::Showing;
        gameObject()->SetActive(true);
      }
      break;
    case Status::FadeOut:
      timeLeft -= dt;
      if (timeLeft > 0) {
        SetColor(timeLeft / FadingTime);
      } else {
        status = Status::Hiding;
        gameObject()->SetActive(false);
      }
      break;
    case Status::Showing:
      if (showingTime > 0) {
        showingTime -= dt;
        if (showingTime <= 0) FadeOut();
      }
      break;
    case Status::Hiding: break;
  }
}
