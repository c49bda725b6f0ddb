#pragma once
// The size rule of a map sprite: how its drawn size in world units follows from the image's
// padded pixel frame. width and height are the drawn size of that frame; scale.x and scale.y are
// world units per pixel; scale.z is the quad's depth scale.
#include "platform/core/math.h"

class ImageRes;

class SizeSetter {
 public:
  enum class Type {
    None = 0,
    PixelRateX = 1,
    PixelRateY = 2,
    WidthConstrain = 3,
    HeightConstrain = 4,
    WidthHeight = 5
  };

  void SetPixelRateX(float rate);
  void SetPixelRateY(float rate);
  void WidthConstrain(float w);
  void HeightConstrain(float h);
  void WidthHeight(float w, float h);
  bool IsReady() const { return type != Type::None; }
  // Computes the missing values from the image's padded frame; false for no rule.
  bool Update(const ImageRes& image);

  Type type = Type::None;
  float width = 1;
  float height = 1;
  engine::Vector3 scale{1, 1, 1e-7f};
};
