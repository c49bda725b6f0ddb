#pragma once
// A navigation surface: holds one navigation data and places it in the navigation world at the
// surface object's position and yaw while enabled. Replacing the data under live agents removes
// the old placement first; agents on its polygons are placed again by the next crowd step.
#include <memory>

#include "platform/nav/nav_mesh_data.h"
#include "platform/scene/component.h"

namespace engine {

class NavMeshSurface : public Behaviour {
 public:
  ~NavMeshSurface() override;
  std::string typeName() const override { return "NavMeshSurface"; }

  int agentTypeID = 0;  // the agent type the surface serves (its data says which mesh it joins)

  const std::shared_ptr<const NavMeshData>& navMeshData() const { return data_; }
  // Sets the data without placing it (as authored).
  void set_navMeshData(std::shared_ptr<const NavMeshData> data) { data_ = std::move(data); }
  // Places the current data (removing an earlier placement first); false when there is none or it
  // cannot be placed.
  bool AddData();
  void RemoveData();
  // Removes the current placement, takes the new data and places it.
  bool ReplaceData(std::shared_ptr<const NavMeshData> data);
  bool placed() const { return handle_ != 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const NavMeshData> data_;
  int handle_ = 0;
};

}  // namespace engine
