/*
 * Ties one placement in the navigation world to the component's enabled time, with a nonzero
 * handle meaning that its data is placed.
 */
#include "platform/nav/nav_mesh_surface.h"

#include "platform/nav/nav_mesh_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

namespace engine {

ENGINE_REGISTER_TYPE(NavMeshSurface, "NavMeshSurface", engine::Behaviour,
                     .Field("agentTypeID", &NavMeshSurface::agentTypeID));

NavMeshSurface::~NavMeshSurface() { RemoveData(); }

bool NavMeshSurface::AddData() {
  RemoveData();
  if (!data_) return false;
  handle_ = NavMeshWorld::Instance().AddData(data_, transform()->position(), transform()->rotation());
  return handle_ != 0;
}

void NavMeshSurface::RemoveData() {
  if (handle_ == 0) return;
  // Existing rather than Instance, so that a surface destroyed after the world does not make a new
  // one.
  if (auto* w = NavMeshWorld::Existing()) w->RemoveData(handle_);
  handle_ = 0;
}

bool NavMeshSurface::ReplaceData(std::shared_ptr<const NavMeshData> data) {
  // The old placement goes first, so its layer is free for the new data.
  RemoveData();
  data_ = std::move(data);
  return AddData();
}

void NavMeshSurface::OnEnable() {
  if (data_ && handle_ == 0) AddData();
}

void NavMeshSurface::OnDisable() { RemoveData(); }

}  // namespace engine
