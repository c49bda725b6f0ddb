/*
 * Builds a strip's triangle indices and passes joining and leaving on to the group.
 */
#include "worldmap/rects.h"

#include "worldmap/rects_group.h"

RectsGroup* IRects::listedIn() const { return static_cast<RectsGroup*>(listedIn_.get()); }

void Rects::AddTriangles(std::vector<int>& triangles) {
  const int segments = Segments();
  for (int k = 0; k < segments; ++k) {
    // Neighbouring quads share a vertex pair: start 4 with two segments gives 4 6 5, 5 6 7, 6 8 7,
    // 7 8 9.
    const int t = startIndex + 2 * k;
    triangles.insert(triangles.end(), {t, t + 2, t + 1, t + 1, t + 2, t + 3});
  }
}

void Rects::SetActive(bool value, RectsGroup* group) {
  if (value == IsActive() || group == nullptr) return;
  if (value) group->Add(std::static_pointer_cast<IRects>(shared_from_this()));
  else group->Remove(*this);
}
