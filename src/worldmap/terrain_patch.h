#pragma once
// The flat piece of an edge cell that lies at the other height: a high patch (TerrainPatch_HighLow)
// tops a plateau cell with the theme's ground material; a ground patch (TerrainPatch_Ground) lies at
// ground level over a basin cell, split into the two blended ground layers as the ground mesh
// splits its cells, so that it matches the ground around it. The geometry of a code is shared
// (TerrainResManager::GetPatch_High); the pools make a patch once (Initiate) and hand it only to
// tiles of the code it was built for, which then call CreatePatch.
//
// Authored: "highLowPatch" carries a TerrainPatch_HighLow with a mesh filter and renderer;
// "groundPatch" a TerrainPatch_Ground with children "patch_1" and "patch_2" (mesh filter, renderer
// and the layer's material each).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/terrain_patch_mesh_data.h"

class TerrainAutoGrid;

class TerrainPatch_Base : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "TerrainPatch_Base"; }
  // One-time set-up when the pools make the patch object.
  virtual void Initiate() {}
  // Builds or refreshes the patch for its tile's code.
  virtual void CreatePatch() {}

  engine::Ref<TerrainAutoGrid> autoGrid;
  std::uint32_t showData = 0;  // the code the patch was built for
};

class TerrainPatch_HighLow : public TerrainPatch_Base {
 public:
  std::string typeName() const override { return "TerrainPatch_HighLow"; }
  void Initiate() override;
  // Built once: a pooled high patch serves tiles of its own code only, so it is never rebuilt.
  void CreatePatch() override;
  // The renderer draws with mat. The materials it held are shared theme or template assets, so
  // none is destroyed.
  void SetMaterial(std::shared_ptr<engine::Material> mat);

  engine::Ref<engine::MeshRenderer> meshRender;
  engine::Ref<engine::MeshFilter> meshFilter;
  std::shared_ptr<engine::Mesh> mesh;
  bool isNew = true;

 protected:
  void OnDestroy() override;
};

class TerrainPatch_Ground : public TerrainPatch_Base {
 public:
  std::string typeName() const override { return "TerrainPatch_Ground"; }
  void Initiate() override;
  // The geometry once; the layers and colours at every build, since the blend depends on the cell.
  void CreatePatch() override;

  static void AddRectangleToIndex(const std::vector<int>& fromList, int index, std::vector<int>& toList);
  static void AddTriangleToIndex(const std::vector<int>& fromList, int index, std::vector<int>& toList);

  std::vector<int> indexList_0, indexList_1;
  engine::Vector3 worldPosition;
  std::shared_ptr<engine::Mesh> mesh_0, mesh_1;
  engine::Ref<engine::MeshFilter> meshFilter_0;
  engine::Ref<engine::MeshFilter> meshFilter_1;
  std::shared_ptr<TerrainPatchMeshData> patchMeshData;

 protected:
  void OnDestroy() override;
};
