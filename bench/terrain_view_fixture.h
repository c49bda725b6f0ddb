#pragma once
// The terrain view the map benchmarks drive: a map camera looking down at 45 degrees from above
// cell (580, 580), and a MyTerrain with its ground and grid meshes on child objects (each with a
// mesh filter and a mesh renderer). The caller initiates the view or hands it to a manager.
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "worldmap/my_terrain.h"
#include "worldmap/terrain_grid_mesh.h"
#include "worldmap/terrain_ground_mesh.h"

namespace bench {

struct TerrainView {
  engine::Camera* camera = nullptr;
  MyTerrain* view = nullptr;
  TerrainGroundMesh* ground = nullptr;
};

inline TerrainView MakeTerrainView() {
  TerrainView out;
  out.camera = engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
  out.camera->set_aspect(1);
  out.camera->transform()->set_position({580, 16, 580});
  out.camera->transform()->set_eulerAngles({45, 45, 0});
  auto* go = engine::GameObject::Create("terrain");
  auto mesh = [go]<class T>(T*) {
    auto* child = engine::GameObject::Create("mesh");
    child->transform()->SetParent(go->transform(), false);
    child->AddComponent<engine::MeshFilter>();
    child->AddComponent<engine::MeshRenderer>();
    return child->AddComponent<T>();
  };
  out.view = go->AddComponent<MyTerrain>();
  out.ground = mesh(static_cast<TerrainGroundMesh*>(nullptr));
  out.view->groundMesh = out.ground;
  out.view->gridMesh = mesh(static_cast<TerrainGridMesh*>(nullptr));
  out.view->mapCamera = out.camera;
  return out;
}

}  // namespace bench
