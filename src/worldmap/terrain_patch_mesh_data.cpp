/*
 * Builds the flat pieces that cover the part of a cell named by its code. CreateHightPatch picks
 * rectangles and triangles for the code; each piece appends its own vertices, its indices and one
 * entry in the count list, and ListToArray then publishes the result. The count list is what lets
 * a reader step through vertices and indices piece by piece, so the pieces must stay in the same
 * order in all the lists.
 */
#include "worldmap/terrain_patch_mesh_data.h"

std::shared_ptr<TerrainPatchMeshData> TerrainPatchMeshData::CreateHightPatch(std::uint32_t showData) {
  auto d = std::make_shared<TerrainPatchMeshData>();
  switch (showData) {
    // Code 0 names no corner but gets the full cell, from -0.5 to 0.5 on both axes.
    case 0: d->CreateMeshData_Rectangle(-0.5f, -0.5f, 1, 1); break;
    // The right angle sits in the cell's corner and the legs run inwards: here (0.5, 0.5), (0.5,
    // 0) and (0, 0.5).
    case 1: d->CreateMeshData_Triangle(0.5f, 0.5f, -0.5f, -0.5f); break;
    case 2: d->CreateMeshData_Triangle(-0.5f, 0.5f, 0.5f, -0.5f); break;
    case 4: d->CreateMeshData_Triangle(0.5f, -0.5f, -0.5f, 0.5f); break;
    case 8: d->CreateMeshData_Triangle(-0.5f, -0.5f, 0.5f, 0.5f); break;
    case 3:
    case 5:
    case 10:
    case 12: d->UpdateSidePatch(showData); break;
    // Two opposite quarters touch only at the centre; the triangles fill the notches beside it and
    // join them into a diagonal band.
    case 6:
      d->CreateMeshData_Rectangle(-0.5f, 0, 0.5f, 0.5f);
      d->CreateMeshData_Rectangle(0, -0.5f, 0.5f, 0.5f);
      d->CreateMeshData_Triangle(0, 0, -0.5f, -0.5f);
      d->CreateMeshData_Triangle(0, 0, 0.5f, 0.5f);
      break;
    case 9:
      d->CreateMeshData_Rectangle(-0.5f, -0.5f, 0.5f, 0.5f);
      d->CreateMeshData_Rectangle(0, 0, 0.5f, 0.5f);
      d->CreateMeshData_Triangle(0, 0, -0.5f, 0.5f);
      d->CreateMeshData_Triangle(0, 0, 0.5f, -0.5f);
      break;
    case 7:
      d->CreateMeshData_Rectangle(-0.5f, 0, 1, 0.5f);
      d->CreateMeshData_Rectangle(0, -0.5f, 0.5f, 0.5f);
      break;
    case 11:
      d->CreateMeshData_Rectangle(-0.5f, 0, 1, 0.5f);
      d->CreateMeshData_Rectangle(-0.5f, -0.5f, 0.5f, 0.5f);
      break;
    case 13:
      d->CreateMeshData_Rectangle(-0.5f, -0.5f, 1, 0.5f);
      d->CreateMeshData_Rectangle(0, 0, 0.5f, 0.5f);
      break;
    case 14:
      d->CreateMeshData_Rectangle(-0.5f, -0.5f, 1, 0.5f);
      d->CreateMeshData_Rectangle(-0.5f, 0, 0.5f, 0.5f);
      break;
    default: break;
  }
  // Has to come last: pieces added afterwards would be missing from the arrays.
  d->ListToArray();
  return d;
}

void TerrainPatchMeshData::UpdateSidePatch(std::uint32_t showData) {
  // Single precision on purpose: the strips start at 0.099999994, where the authored meshes meet them.
  const float depth = 0.4f;
  const float s = 0.5f - depth;
  switch (showData) {
    case 3: CreateMeshData_Rectangle(-0.5f, s, 1, depth); break;
    case 5: CreateMeshData_Rectangle(s, -0.5f, depth, 1); break;
    case 10: CreateMeshData_Rectangle(-0.5f, -0.5f, depth, 1); break;
    case 12: CreateMeshData_Rectangle(-0.5f, -0.5f, 1, depth); break;
    default: break;
  }
}

int TerrainPatchMeshData::AddVertex(float x, float z) {
  vertexList.push_back({x, 0, z});
  normalList.push_back({0, 1, 0});
  colorList.push_back({1, 1, 1, 1});
  // The returned number is the vertex's position in vertexList, so vertices must be added through
  // here to keep index in step.
  return index++;
}

void TerrainPatchMeshData::CreateMeshData_Rectangle(float startX, float startZ, float xSize, float zSize) {
  // A braced list is evaluated left to right, which fixes the order in which the corners get their
  // indices.
  const int corners[4] = {AddVertex(startX, startZ), AddVertex(startX + xSize, startZ),
                          AddVertex(startX, startZ + zSize), AddVertex(startX + xSize, startZ + zSize)};
  AddIndexForRectangle(corners, indexList);
  indexCountList.push_back(6);
}

void TerrainPatchMeshData::CreateMeshData_Triangle(float startX, float startZ, float xSize, float zSize) {
  const int corners[3] = {AddVertex(startX, startZ), AddVertex(startX, startZ + zSize),
                          AddVertex(startX + xSize, startZ)};
  // One negative leg mirrors the triangle and would turn it face down. With xSize -0.5 and zSize
  // 0.5 the signs differ, so the last two corners are swapped.
  AddIndexForTriangle(corners, indexList, (xSize > 0) == (zSize > 0));
  indexCountList.push_back(3);
}

// There is no swap for mirrored sizes as there is for triangles: the rectangle faces up because
// both sizes are positive in the calls above.
void TerrainPatchMeshData::AddIndexForRectangle(const int c[4], std::vector<int>& out) {
  out.insert(out.end(), {c[0], c[2], c[1], c[1], c[2], c[3]});
}

void TerrainPatchMeshData::AddIndexForTriangle(const int c[3], std::vector<int>& out, bool isClock) {
  if (isClock) out.insert(out.end(), {c[0], c[1], c[2]});
  else out.insert(out.end(), {c[0], c[2], c[1]});
}

void TerrainPatchMeshData::ListToArray() {
  vertexArray = vertexList;
  indexArray = indexList;
  normalArray = normalList;
  indexCountArray = indexCountList;
}
