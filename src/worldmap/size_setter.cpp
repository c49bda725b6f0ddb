/*
 * Each setter stores one sizing rule with its input, and the last one called wins; Update then
 * combines that input with the image's pixel frame to fill in width, height and the x and y scale.
 */
#include "worldmap/size_setter.h"

#include "worldmap/image_res.h"

void SizeSetter::SetPixelRateX(float rate) {
  type = Type::PixelRateX;
  scale.x = rate;
}

void SizeSetter::SetPixelRateY(float rate) {
  type = Type::PixelRateY;
  scale.y = rate;
}

void SizeSetter::WidthConstrain(float w) {
  type = Type::WidthConstrain;
  width = w;
}

void SizeSetter::HeightConstrain(float h) {
  type = Type::HeightConstrain;
  height = h;
}

void SizeSetter::WidthHeight(float w, float h) {
  type = Type::WidthHeight;
  width = w;
  height = h;
}

bool SizeSetter::Update(const ImageRes& image) {
  const auto ow = static_cast<float>(image.OriginWidth());
  const auto oh = static_cast<float>(image.OriginHeight());
  switch (type) {
    case Type::None: return false;
    // One rate drives both axes, so the aspect ratio holds: rate 0.01 on a 200 by 100 image gives
    // 2 by 1, and scale.y becomes 0.01 too.
    case Type::PixelRateX:
      width = scale.x * ow;
      height = scale.x * oh;
      scale.y = height / oh;
      return true;
    case Type::PixelRateY:
      width = scale.y * ow;
      height = scale.y * oh;
      scale.x = width / ow;
      return true;
    case Type::WidthConstrain: height = (width * oh) / ow; break;
    case Type::HeightConstrain: width = (height * ow) / oh; break;
    case Type::WidthHeight: break;
  }
  scale.x = width / ow;
  scale.y = height / oh;
  return true;
}
