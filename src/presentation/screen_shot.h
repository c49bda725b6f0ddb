#pragma once
// Copies a rectangle of the finished screen into a texture at the end of the frame and calls
// back. The component owns the texture it was last handed: a texture replaced before its capture
// ran is destroyed (unless it is the new one), and the held one goes with the component. The
// rectangle is clipped to the screen and to the texture. A texture destroyed before the end of
// the frame cancels that capture silently.
#include <memory>

#include "core/callbacks.h"
#include "platform/assets/asset.h"
#include "platform/scene/mono_behaviour.h"

class ScreenShot : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::Texture2D> capTexuture;
  TorvikHot::Callback<> capCallback;

  void ShotPicture(std::shared_ptr<engine::Texture2D> texture, int x, int y, int width, int height,
                   TorvikHot::Callback<> callback);
  // Destroys the held texture at once (also when the component goes).
  void OnDestroy() override;

 private:
  engine::Task Capture(int x, int y, int width, int height);
};
