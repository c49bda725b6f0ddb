#pragma once
// A widget that shows a whole texture (or the part of it named by `uvRect`).
#include <memory>

#include "platform/assets/asset.h"
#include "platform/ui/ui_widget.h"

namespace engine {

class UITexture : public UIWidget {
 public:
  std::shared_ptr<Texture> mainTexture;
  Vector4 uvRect{0, 0, 1, 1};  // x, y, width, height in [0, 1]

  // Sizes the widget to the texture's pixels; nothing without a texture.
  void MakePixelPerfect();
};

}  // namespace engine
