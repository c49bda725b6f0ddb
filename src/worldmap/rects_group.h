#pragma once
// One dynamic mesh shared by many strip items of one material, so they draw in one call. Items
// take contiguous runs of vertex slots and write their own slots; removals are compacted and the
// mesh is uploaded at most once per frame, after every per-frame step, from the scheduler's
// after-frame list.
//
//   RectsGroup* group = RectsGroup::Create("line.mat", true, true, true);
//   group->Add(ribbon);                       // takes slots, writes every channel it has
//   group->Refresh(ribbon, true, false, false, false);  // rewrites positions only
//   group->Remove(*ribbon);                   // slots freed; compacted after the frame
//
// The group keeps every listed item alive (a ribbon the script dropped is still drawn). Once
// the group is destroyed every operation on it does nothing and its items keep their start.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/rects.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
}  // namespace engine

class RectsGroup : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "RectsGroup"; }

  // Loads the material asset by name; throws std::runtime_error when it is missing or not a
  // material (the asset pipeline has logged why), making no group.
  static RectsGroup* Create(const std::string& matRes, bool hasUv, bool hasColor, bool hasUv2);
  // A new object "batch_" + the material's name at the scene root, carrying the group.
  static RectsGroup* Create(std::shared_ptr<engine::Material> material, bool destroyMaterial, bool hasUv,
                            bool hasColor, bool hasUv2);
  void Initiate(std::shared_ptr<engine::Material> material, bool destroyMaterial, bool hasUv, bool hasColor,
                bool hasUv2);

  void Add(const std::shared_ptr<IRects>& item);
  // Only an item this group lists; otherwise nothing.
  void Remove(IRects& item);
  // An item in no group joins; an item of another group is left alone; otherwise the set
  // channels are rewritten (positions, UVs, colours, second UVs, in that order).
  void Refresh(const std::shared_ptr<IRects>& item, bool updateVertices, bool updateUv, bool updateColor,
               bool updateUv2);
  void Destroy();

  bool active() const;
  void set_active(bool value);
  const std::shared_ptr<engine::Material>& Material() const { return material_; }
  bool HasNormal() const { return hasNormal_; }
  void SetHasNormal(bool value);
  bool IsEmpty() const { return liveItems_ == 0; }
  // True from the moment the group is destroyed (its object may still be there this frame).
  bool destroyed() const { return destroyed_; }

  // The after-frame step: compaction, then the upload.
  void OnLateUpdate();

  // Read by tests, benchmarks and the demo.
  int verticesCount() const { return verticesCount_; }
  int capacity() const { return static_cast<int>(vertices_.size()); }
  const std::vector<engine::Vector3>& vertices() const { return vertices_; }
  const std::vector<engine::Vector2>& uv() const { return uv_; }
  const std::vector<engine::Vector2>& uv2() const { return uv2_; }
  const std::vector<engine::Color>& colors() const { return colors_; }
  const std::vector<int>& triangleList() const { return triangleList_; }
  // The listed items in slot order (items that left this frame are already gone from it).
  std::vector<std::shared_ptr<IRects>> items() const;
  int itemCount() const { return liveItems_; }
  bool redraw() const { return redraw_; }
  bool rebuild() const { return rebuild_; }
  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
  int uploads() const { return uploads_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void MakeMesh();
  void DestroyMesh();
  void Resize(int capacity);
  void Rebuild();
  void Upload();

  std::shared_ptr<engine::Material> material_;
  bool destroyMaterial_ = false;
  engine::MeshFilter* meshFilter_ = nullptr;
  std::shared_ptr<engine::Mesh> mesh_;
  int verticesCount_ = 0;
  std::vector<engine::Vector3> vertices_;
  std::vector<engine::Vector2> uv_;
  std::vector<engine::Vector2> uv2_;
  std::vector<engine::Color> colors_;
  std::vector<int> triangleList_;
  // Slot order; an item that leaves becomes an empty entry until the next compaction, so
  // leaving costs O(1) however many items the group holds.
  std::vector<std::shared_ptr<IRects>> items_;
  int liveItems_ = 0;
  bool redraw_ = false;
  bool rebuild_ = false;
  bool hasUv_ = false, hasUv2_ = false, hasColor_ = false;
  bool hasNormal_ = false;
  bool destroyed_ = false;
  int uploads_ = 0;
};
