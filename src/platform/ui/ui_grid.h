#pragma once
// A grid lays out the children of its object in cells; its child list is the order it uses.
// Reposition puts the children in that order at cell corners: along x (or y) first, starting a new
// line after `maxPerLine` cells (0: one line), each cell `cellWidth` by `cellHeight`, rows going
// down. Then `onReposition` runs. Layout happens when asked (Reposition, or `repositionNow` for the
// next frame step), never behind the caller's back.
#include <functional>
#include <vector>

#include "platform/scene/mono_behaviour.h"

namespace engine {

class UIGrid : public MonoBehaviour {
 public:
  enum class Arrangement { Horizontal, Vertical, CellSnap };
  enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

  Arrangement arrangement = Arrangement::Horizontal;
  Sorting sorting = Sorting::None;
  int maxPerLine = 0;
  float cellWidth = 200;
  float cellHeight = 200;
  bool hideInactive = false;
  // Lays out on the first frame step after it is set (and clears itself).
  bool repositionNow = false;
  std::function<void()> onReposition;

  // The children in layout order: by sibling index, by name when alphabetic, by local x or y when
  // sorted horizontally or vertically. Inactive children only when `hideInactive` is off.
  std::vector<Transform*> GetChildList() const;
  void Reposition();

 protected:
  void Update() override;
};

}  // namespace engine
