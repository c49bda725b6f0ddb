#pragma once
// A table lays out the children of its object in `columns` columns (0: one row), each child taking
// the size of its widget's rectangle plus `padding` on every side; column widths and row heights
// are the largest of their cells. Rows go down (or up with Direction::Up). Then `onReposition` runs.
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {

class UITable : public MonoBehaviour {
 public:
  enum class Direction { Down, Up };
  enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

  int columns = 0;
  Direction direction = Direction::Down;
  Sorting sorting = Sorting::None;
  Vector2 padding{0, 0};
  bool hideInactive = true;
  bool repositionNow = false;
  std::function<void()> onReposition;

  std::vector<Transform*> GetChildList() const;
  void Reposition();

 protected:
  void Update() override {
    if (repositionNow) Reposition();
  }
};

}  // namespace engine
