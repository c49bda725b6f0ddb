#pragma once
// The top of a UI hierarchy: it scales its object so that the UI is laid out in a fixed virtual
// height (`manualHeight`), or in screen pixels, whatever the screen's real size.
#include "platform/scene/mono_behaviour.h"

namespace engine {

class UIRoot : public MonoBehaviour {
 public:
  enum class Scaling { Flexible, Constrained, ConstrainedOnMobiles };

  Scaling scalingStyle = Scaling::Flexible;
  int manualWidth = 1280;
  int manualHeight = 720;
  int minimumHeight = 320;
  int maximumHeight = 1536;
  bool fitWidth = false;
  bool fitHeight = true;

  // The virtual height the UI is laid out in.
  int activeHeight() const;
  // Virtual pixels per screen pixel.
  float pixelSizeAdjustment() const;
  // Scales the object to 2 / activeHeight (one unit per virtual pixel across the view).
  void UpdateScale();

 protected:
  void Start() override { UpdateScale(); }
  void Update() override { UpdateScale(); }
};

}  // namespace engine
