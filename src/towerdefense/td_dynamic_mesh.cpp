/*
 * Builds the ground and grid meshes of a terrain and runs the grid's fade. Initiate comes first:
 * it stores the terrain, makes the mesh and calls OnInitiated, where the ground builds itself at
 * once, while the grid waits for MoveTo. Both builders walk the cells and let Point turn grid
 * coordinates into shared vertex indices. The grid's visibility is a separate state machine,
 * started by FadeIn, ended by FadeOut or a timer, and advanced by Step.
 */
#include "towerdefense/td_dynamic_mesh.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "towerdefense/td_terrain.h"

ENGINE_REGISTER_TYPE(TDDynamicMesh, "TDDynamicMesh", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(TDGroundMesh, "TDGroundMesh", TDDynamicMesh, )
ENGINE_REGISTER_TYPE(TDGridMesh, "TDGridMesh", TDDynamicMesh, )

void TDDynamicMesh::Initiate(TDTerrain* owner) {
  terrain = owner;
  engine::GameObject* go = gameObject();
  auto* filter = go->GetComponent<engine::MeshFilter>();
  meshFilter = filter != nullptr ? filter : go->AddComponent<engine::MeshFilter>();
  auto* renderer = go->GetComponent<engine::MeshRenderer>();
  meshRenderer = renderer != nullptr ? renderer : go->AddComponent<engine::MeshRenderer>();
  // A second Initiate replaces the mesh: the one made before goes with it.
  if (mesh) engine::Object::DestroyImmediate(mesh.get());
  mesh = std::make_shared<engine::Mesh>();
  mesh->MarkDynamic();
  mesh->set_indexFormat(engine::IndexFormat::UInt32);
  meshFilter->sharedMesh = mesh;
  // Comes last because the ground's override reads the terrain and fills the mesh set above.
  OnInitiated();
}

void TDDynamicMesh::AddTriangle(std::vector<int>& list, int a, int b, int d, int e) {
  // For cell (0, 0) this gives (0,0), (0,1), (1,0) and then (1,0), (0,1), (1,1). Both turn the
  // same way, so both triangles face the same side; swapping two indices would flip one of them.
  list.insert(list.end(), {a, d, b, b, d, e});
}

void TDDynamicMesh::PrepareVertices() {
  if (mesh) mesh->Clear(false);
}

void TDDynamicMesh::OnDestroy() {
  // The filter may still show the mesh this component made: destroy each mesh once.
  std::shared_ptr<engine::Mesh> own = std::move(mesh);
  std::shared_ptr<engine::Mesh> shown;
  if (engine::MeshFilter* filter = meshFilter.get()) {
    // Taking the pointer out also detaches the filter, so it is not left showing a destroyed mesh.
    shown = std::move(filter->sharedMesh);
    filter->sharedMesh.reset();
  }
  if (own) engine::Object::DestroyImmediate(own.get());
  // Reached with a mesh only when the filter showed a different one from this component's own.
  if (shown && shown != own) engine::Object::DestroyImmediate(shown.get());
}

// vIndex must equal vertices.size() on entry: it is stored as the new point's index just before
// the vertex is appended. A known point changes nothing and returns its earlier index.
int TDGroundMesh::Point(int column, int row) {
  auto [it, added] = verticesIndex.try_emplace(PointKey(column, row), vIndex);
  if (added) {
    vertices.push_back({static_cast<float>(column), 0, static_cast<float>(row)});
    colorList.push_back(engine::Color(1, 1, 1, 1));
    ++vIndex;
  }
  return it->second;
}

void TDGroundMesh::OnInitiated() {
  mesh->MarkDynamic();
  mesh->Clear();
  vertices.clear();
  triangleList.clear();
  colorList.clear();
  verticesIndex.clear();
  vIndex = 0;
  const int w = terrain->ConfigWidth(), h = terrain->ConfigHeight();
  maxColumns = w + 2 * kMargin + 1;
  // One more point than cells each way: a 20 x 10 level has 50 x 40 cells with the margin, so 51 x
  // 41 = 2,091 points and 50 x 40 x 6 = 12,000 indices.
  const std::size_t points = static_cast<std::size_t>(w + 2 * kMargin + 1) * (h + 2 * kMargin + 1);
  vertices.reserve(points);
  colorList.reserve(points);
  verticesIndex.reserve(points);
  triangleList.reserve(static_cast<std::size_t>(w + 2 * kMargin) * (h + 2 * kMargin) * 6);
  for (int c = -kMargin; c < w + kMargin; ++c)
    for (int r = -kMargin; r < h + kMargin; ++r) {
      // Evaluated left to right, which fixes the vertex order: the first cell gets 0, 1, 2, 3, and
      // the next one up the column reuses 2 and 3 as its a and b and adds 4 and 5.
      const int a = Point(c, r), b = Point(c + 1, r), d = Point(c, r + 1), e = Point(c + 1, r + 1);
      AddTriangle(triangleList, a, b, d, e);
    }
  mesh->set_vertices(vertices);
  mesh->set_subMeshCount(1);
  mesh->set_colors(colorList);
  mesh->SetTriangles(triangleList, 0);
  // One collider for the ground, sized to the mesh (a collider added to a mesh object fits it);
  // a rebuild refits the one it has.
  if (auto* box = GetComponent<engine::BoxCollider>()) {
    box->center = mesh->bounds().center;
    box->size = mesh->bounds().size;
  } else {
    gameObject()->AddComponent<engine::BoxCollider>();
  }
}

int TDGridMesh::Point(int column, int row) {
  auto [it, added] = verticesIndex.try_emplace(PointKey(column, row), vIndex);
  if (added) {
    vertices.push_back({static_cast<float>(column), 0, static_cast<float>(row)});
    uv.push_back({static_cast<float>(column), static_cast<float>(row)});
    ++vIndex;
  }
  return it->second;
}

// Map, lists and counter are reset together. If the map alone survived, Point would return indices
// of vertices that are no longer in the list.
void TDGridMesh::PrepareVertices() {
  TDDynamicMesh::PrepareVertices();
  verticesIndex.clear();
  vertices.clear();
  uv.clear();
  triangles.clear();
  vIndex = 0;
}

// Does nothing before Initiate. Each call starts from empty lists and reads the terrain's size
// again, so it can be repeated after a size change.
void TDGridMesh::MoveTo() {
  if (!mesh || terrain == nullptr) return;
  PrepareVertices();
  mesh->set_indexFormat(engine::IndexFormat::UInt32);
  const int w = terrain->ConfigWidth(), h = terrain->ConfigHeight();
  for (int c = 0; c < w; ++c)
    for (int r = 0; r < h; ++r) {
      const int a = Point(c, r), b = Point(c + 1, r), d = Point(c, r + 1), e = Point(c + 1, r + 1);
      AddTriangle(triangles, a, b, d, e);
    }
  mesh->set_vertices(vertices);
  mesh->set_uv(uv);
  mesh->SetTriangles(triangles, 0);
  mesh->RecalculateNormals();
}

void TDGridMesh::SetColor(float alpha) {
  engine::MeshRenderer* renderer = meshRenderer ? meshRenderer.get() : GetComponent<engine::MeshRenderer>();
  if (renderer == nullptr) return;
  auto material = renderer->sharedMaterial();
  if (!material) return;
  // With the floor, an alpha of 0 gives 0.1 x 0.6 = 0.06, 0.5 gives 0.3 and 1 gives 0.6.
  material->SetColor("_Color",
                     engine::Color(99 / 255.0f, 236 / 255.0f, 45 / 255.0f, std::max(alpha, 0.1f) * maxAlpha));
}

void TDGridMesh::FadeIn(float showing) {
  // Replaced in every state, so a call while the grid is showing restarts the countdown without a
  // new fade.
  showingTime = showing;
  if (status == Status::Hiding || status == Status::FadeOut) {
    status = Status::FadeIn;
    timeLeft = FadingTime;
    // Set before activation, so the grid does not reappear with the alpha of its last fade.
    SetColor(0);
    gameObject()->SetActive(true);
  }
}

void TDGridMesh::FadeOut() {
  // A grid already fading out is left alone, so repeated calls do not prolong the fade.
  if (status == Status::FadeIn || status == Status::Showing) {
    status = Status::FadeOut;
    timeLeft = FadingTime;
  }
}

void TDGridMesh::Update() { Step(static_cast<float>(engine::Time::deltaTime())); }

void TDGridMesh::Step(float dt) {
  switch (status) {
    case Status::FadeIn:
      timeLeft -= dt;
      if (timeLeft > 0) {
        // With dt = 0.1, the first step leaves 0.2 of 0.3 s and passes 1 - 0.2 / 0.3, about 0.33.
        SetColor(1 - timeLeft / FadingTime);
      } else {
        SetColor(1);
        status = Status::Showing;
      }
      break;
    case Status::Showing:
      if (showingTime > 0) {
        showingTime -= dt;
        if (showingTime <= 0) {
          status = Status::FadeOut;
          timeLeft = FadingTime;
        }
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
    case Status::Hiding: break;
  }
}
