#pragma once
// The base of every drawn UI element: size in pixels, pivot, colour (alpha included) and draw
// depth. Nothing is rendered headless; the values are what layout, hit tests and tweens use.
#include <array>

#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class UIWidget : public UIRect {
 public:
  enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
  enum class AspectRatioSource { Free, BasedOnWidth, BasedOnHeight };

  // Authored values.
  int width = 100;
  int height = 100;
  Pivot pivot = Pivot::Center;
  Color color = Color::white();
  int depth = 0;
  AspectRatioSource keepAspectRatio = AspectRatioSource::Free;
  float aspectRatio = 1.0f;

  float alpha() const { return color.a; }
  void set_alpha(float a) { color.a = a; }
  float rectAlpha() const override { return color.a; }

  // Sizes below 2 pixels are raised to 2; a width-based aspect ratio recomputes the height.
  void SetDimensions(int w, int h);

  // Where the pivot sits in the rectangle: (0, 0) bottom-left to (1, 1) top-right.
  Vector2 pivotOffset() const;
  // The rectangle's corners in the object's local space (pixels): bottom-left, top-left,
  // top-right, bottom-right.
  std::array<Vector3, 4> localCorners() const;
};

}  // namespace engine
