#pragma once
// The base of every drawn UI element: size in pixels, pivot, colour (alpha included) and draw
// depth. Nothing is rendered headless; the values are what layout, hit tests and tweens use.
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/anchor_notice.h"

namespace engine {

class UIWidget : public MonoBehaviour {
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
  // Raised after the widget's first frame step once it is enabled (its anchor update).
  AnchorNotice anchors;

  // Sizes below 2 pixels are raised to 2; a width-based aspect ratio recomputes the height.
  void SetDimensions(int w, int h);

 protected:
  void OnEnable() override { anchors.Arm(); }
  void Update() override { anchors.Apply(); }
};

}  // namespace engine
