/*
 * Chooses one virtual camera and copies its placement and lens onto the real camera. Enabling and
 * disabling keep a shared list in enabling order, Live picks from that list, and Apply asks the
 * pick for its state() and writes the result to the Camera on the brain's own object. When either
 * side is missing, nothing is written.
 */
#include "platform/render/camera_rig.h"

#include <algorithm>
#include <vector>

#include "platform/render/camera.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {
namespace {

// The pointers are not owned; the destructor erases its entry so that Live does not meet a
// destroyed camera.
std::vector<VirtualCameraBase*>& enabledRigs() {
  static std::vector<VirtualCameraBase*> list;
  return list;
}

}  // namespace

LensSettings LensSettings::FromCamera(const Camera& camera) {
  LensSettings lens;
  lens.fieldOfView = camera.fieldOfView;
  lens.orthographicSize = camera.orthographicSize;
  lens.nearClipPlane = camera.nearClipPlane;
  lens.farClipPlane = camera.farClipPlane;
  lens.orthographic = camera.orthographic;
  return lens;
}

VirtualCameraBase::~VirtualCameraBase() { std::erase(enabledRigs(), this); }

void VirtualCameraBase::OnEnable() {
  // Erasing first keeps one entry per camera and puts a re-enabled one at the end, where it wins
  // ties.
  std::erase(enabledRigs(), this);
  enabledRigs().push_back(this);
}

void VirtualCameraBase::OnDisable() { std::erase(enabledRigs(), this); }

VirtualCameraBase* VirtualCameraBase::Live() {
  VirtualCameraBase* best = nullptr;
  // With >= a later entry replaces an equal one: priorities 10, 20, 20 give the third.
  for (VirtualCameraBase* v : enabledRigs())
    if (v->isActiveAndEnabled() && (!best || v->priority >= best->priority)) best = v;
  return best;
}

CameraState VirtualCamera::state() const {
  if (handed_) return *handed_;
  return {lens, transform()->position(), transform()->rotation()};
}

CameraState ExternalCamera::state() const {
  CameraState s;
  if (const Camera* camera = GetComponent<Camera>()) s.lens = LensSettings::FromCamera(*camera);
  s.rawPosition = transform()->position();
  s.rawOrientation = transform()->rotation();
  return s;
}

bool CameraBrain::Apply() {
  Camera* camera = GetComponent<Camera>();
  VirtualCameraBase* live = VirtualCameraBase::Live();
  if (!camera || !live) return false;
  // A copy taken before the writes, since an ExternalCamera may be reading this very camera.
  CameraState s = live->state();
  camera->transform()->set_position(s.rawPosition);
  camera->transform()->set_rotation(s.rawOrientation);
  camera->fieldOfView = s.lens.fieldOfView;
  camera->orthographicSize = s.lens.orthographicSize;
  camera->nearClipPlane = s.lens.nearClipPlane;
  camera->farClipPlane = s.lens.farClipPlane;
  return true;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::VirtualCameraBase, "CameraRig.VirtualCameraBase", engine::MonoBehaviour,
                     .Field("priority", &engine::VirtualCameraBase::priority))
ENGINE_REGISTER_TYPE(engine::VirtualCamera, "CameraRig.VirtualCamera", engine::VirtualCameraBase, )
ENGINE_REGISTER_TYPE(engine::ExternalCamera, "CameraRig.ExternalCamera", engine::VirtualCameraBase, )
ENGINE_REGISTER_TYPE(engine::CameraBrain, "CameraRig.CameraBrain", engine::MonoBehaviour, )
