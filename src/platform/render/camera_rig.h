#pragma once
// The camera-rig package as data: virtual cameras that each describe a camera set-up (a lens and
// a placement), and a brain on the real camera that takes the set-up of the live virtual camera of
// highest priority after each frame's after-frame step.
//
// A virtual camera's state is its lens and its transform's world placement, unless a state was
// handed to it (SetState): then that state, until ClearState.
#include <optional>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {

class Camera;

struct LensSettings {
  float fieldOfView = 40;
  float orthographicSize = 10;
  float nearClipPlane = 0.1f;
  float farClipPlane = 5000;
  float dutch = 0;  // roll about the view axis, degrees
  bool orthographic = false;
  // The lens that matches the camera: its field of view, orthographic size, clip planes and mode.
  static LensSettings FromCamera(const Camera& camera);
};

struct CameraState {
  LensSettings lens;
  Vector3 rawPosition;
  Quaternion rawOrientation;
  // The package's default state: the default lens at the origin, unrotated.
  static CameraState Default() { return {}; }
};

class VirtualCameraBase : public MonoBehaviour {
 public:
  ~VirtualCameraBase() override;
  int priority = 10;
  virtual CameraState state() const = 0;
  // The live virtual camera of highest priority (the one enabled last among equals); null when none.
  static VirtualCameraBase* Live();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class VirtualCamera : public VirtualCameraBase {
 public:
  LensSettings lens;
  CameraState state() const override;
  void SetState(const CameraState& state) { handed_ = state; }
  void ClearState() { handed_.reset(); }

 private:
  std::optional<CameraState> handed_;
};

// A virtual camera that follows a real camera on its own object.
class ExternalCamera : public VirtualCameraBase {
 public:
  CameraState state() const override;
};

// Sits on the real camera: after each frame's after-frame step the camera takes the live virtual
// camera's position, rotation and lens (field of view, orthographic size, clip planes).
class CameraBrain : public MonoBehaviour {
 public:
  // Applies the live virtual camera's state now; false without a camera or a live virtual camera.
  bool Apply();

 protected:
  void LateUpdate() override { Apply(); }
};

}  // namespace engine
