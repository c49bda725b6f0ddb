#pragma once
// A grid lays out the children of its object in cells; its child list is the order it uses.
#include <vector>

#include "platform/scene/mono_behaviour.h"

namespace engine {

class UIGrid : public MonoBehaviour {
 public:
  enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

  Sorting sorting = Sorting::None;
  float cellWidth = 200;
  float cellHeight = 200;
  bool hideInactive = false;

  // The children in layout order: by sibling index, by name when alphabetic, by local x or y when
  // sorted horizontally or vertically. Inactive children only when `hideInactive` is off.
  std::vector<Transform*> GetChildList() const;
};

}  // namespace engine
