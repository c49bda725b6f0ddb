#pragma once
// The flat geometry that covers exactly the corners named by a cell's 4-bit code (1 = (+x, +z),
// 2 = (-x, +z), 4 = (+x, -z), 8 = (-x, -z)) in the cell's local space (-0.5 ... 0.5 in x and z, y = 0):
// axis-aligned rectangles and right triangles, every one facing up, vertices not shared between
// pieces (a rectangle adds 4, a triangle 3). Built once per code and shared by every patch of that
// code (TerrainResManager::GetPatch_High); `colorList` is scratch that each ground-patch build
// rewrites, so builds run on the main thread one at a time.
//
//   const TerrainPatchMeshData& d = *TerrainPatchMeshData::CreateHightPatch(6);
//   d.indexCountArray  // {6, 6, 3, 3}: two quarters and two triangles across the centre
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

class TerrainPatchMeshData {
 public:
  // A finished mesh data for the code; codes of 15 and more have no pieces.
  static std::shared_ptr<TerrainPatchMeshData> CreateHightPatch(std::uint32_t showData);

  // Rectangle from (startX, startZ), xSize along x and zSize along z.
  void CreateMeshData_Rectangle(float startX, float startZ, float xSize, float zSize);
  // Right triangle with its right angle at (startX, startZ) and legs xSize along x and zSize along
  // z (either may be negative).
  void CreateMeshData_Triangle(float startX, float startZ, float xSize, float zSize);
  // Appends (x, 0, z) with an upward normal and a white colour; returns its index.
  int AddVertex(float x, float z);
  // Corners c0 = (sx, sz), c1 = (sx + w, sz), c2 = (sx, sz + d), c3 = (sx + w, sz + d) as c0 c2 c1, c1 c2 c3.
  static void AddIndexForRectangle(const int corners[4], std::vector<int>& indexList);
  // t0 t1 t2 when the legs have the same sign (isClock), else t0 t2 t1: upward either way.
  static void AddIndexForTriangle(const int corners[3], std::vector<int>& indexList, bool isClock);
  // The 0.4-deep strip along one straight side (codes 3, 5, 10, 12).
  void UpdateSidePatch(std::uint32_t showData);
  // Copies the lists into the arrays (the build's end).
  void ListToArray();

  std::vector<engine::Vector3> vertexList;
  std::vector<int> indexList;
  std::vector<engine::Vector3> normalList;
  std::vector<int> indexCountList;
  int index = 0;
  std::vector<engine::Vector3> vertexArray;
  std::vector<int> indexArray;
  std::vector<engine::Vector3> normalArray;
  std::vector<int> indexCountArray;
  std::vector<engine::Color> colorList;
};
