// The utility class's cameras, lights and renderers: blends between camera set-ups and lights,
// the camera rig's states, line and particle values, per-renderer values through one shared
// property block, and the dissolve switch of skinned units.
#include <algorithm>
#include <cmath>

#include "core/lua_utility.h"
#include "core/lua_utility_required.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

using lua_utility::Required;

namespace {

// t is clamped first, so a process outside 0 to 1 stops at an end instead of overshooting: from 60
// to 40, t 0.25 gives 55 and t 1.5 gives 40.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// Alpha is blended like the other channels, each through the clamped float version above.
engine::Color Lerp(engine::Color a, engine::Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Position and rotation of `result` between those of a and b.
void BlendPlacement(const engine::Transform& a, const engine::Transform& b, engine::Transform& result,
                    float t) {
  // Slerp on positions swings direction and length about the world origin rather than following
  // the straight line between the points. t is handed over as it came; the clamp in Lerp covers
  // only the values blended there.
  result.set_position(engine::Vector3::Slerp(a.position(), b.position(), t));
  result.set_rotation(engine::Quaternion::Slerp(a.rotation(), b.rotation(), t));
}

// The one block every property-block call reads into and writes from, made on first use.
engine::MaterialPropertyBlock& tempProp() {
  // The contents outlive each call, so a caller has to refill the block from its own renderer
  // before changing it, or the last renderer's values would travel along.
  static engine::MaterialPropertyBlock block;
  return block;
}
// Colour scratch: only red, green and blue are ever written, so alpha stays 1.
engine::Color& tempColor() {
  static engine::Color color = engine::Color::white();
  return color;
}

// Builds a camera state from a lens and a pose, shared by the two UpdateState functions. Fields
// other than these three keep what Default() gives them.
engine::CameraState StateAt(const engine::LensSettings& lens, const engine::Transform& where) {
  engine::CameraState state = engine::CameraState::Default();
  state.lens = lens;
  state.rawPosition = where.position();
  state.rawOrientation = where.rotation();
  return state;
}

}  // namespace

// The three checks come before the first write, so a missing camera leaves result untouched.
// result may be a or b itself, since each value is read before the same value is written, but
// repeated calls then blend from the already moved camera.
void Lua::MixCameraBetween(engine::Camera* a, engine::Camera* b, engine::Camera* result, float process) {
  engine::Camera& from = Required(a, "MixCameraBetween");
  engine::Camera& to = Required(b, "MixCameraBetween");
  engine::Camera& out = Required(result, "MixCameraBetween");
  BlendPlacement(*from.transform(), *to.transform(), *out.transform(), process);
  out.fieldOfView = Lerp(from.fieldOfView, to.fieldOfView, process);
  out.nearClipPlane = Lerp(from.nearClipPlane, to.nearClipPlane, process);
  out.farClipPlane = Lerp(from.farClipPlane, to.farClipPlane, process);
}

// Copies the same five values that MixCameraBetween blends; other settings of result stay as they
// were.
void Lua::SetCameraByCamera(engine::Camera* a, engine::Camera* result) {
  engine::Camera& from = Required(a, "SetCameraByCamera");
  engine::Camera& out = Required(result, "SetCameraByCamera");
  out.transform()->set_position(from.transform()->position());
  out.transform()->set_rotation(from.transform()->rotation());
  out.fieldOfView = from.fieldOfView;
  out.nearClipPlane = from.nearClipPlane;
  out.farClipPlane = from.farClipPlane;
}

// Besides the placement only colour and intensity are blended. Other settings of result, whatever
// a and b hold, are left alone.
void Lua::MixLightBetween(engine::Light* a, engine::Light* b, engine::Light* result, float process) {
  engine::Light& from = Required(a, "MixLightBetween");
  engine::Light& to = Required(b, "MixLightBetween");
  engine::Light& out = Required(result, "MixLightBetween");
  BlendPlacement(*from.transform(), *to.transform(), *out.transform(), process);
  out.color = Lerp(from.color, to.color, process);
  out.intensity = Lerp(from.intensity, to.intensity, process);
}

// The pose comes from the virtual camera's transform but the field of view from its state, so the
// two can differ in age if only one of them was updated. The clip planes of the real camera are
// not changed.
void Lua::SetCameraByVirtualCam(engine::VirtualCameraBase* virtualCamera, engine::Camera* camera) {
  engine::VirtualCameraBase& v = Required(virtualCamera, "SetCameraByVirtualCam");
  engine::Camera& out = Required(camera, "SetCameraByVirtualCam");
  out.transform()->set_position(v.transform()->position());
  out.transform()->set_rotation(v.transform()->rotation());
  out.fieldOfView = v.state().lens.fieldOfView;
}

// The virtual camera counterpart of MixCameraBetween, reading fields of view from the states. It
// leaves the near and far planes of the output camera as they are.
void Lua::UpdateCameraByMixState(engine::VirtualCameraBase* c1, engine::VirtualCameraBase* c2,
                                 engine::Camera* camera, float process) {
  engine::VirtualCameraBase& from = Required(c1, "UpdateCameraByMixState");
  engine::VirtualCameraBase& to = Required(c2, "UpdateCameraByMixState");
  engine::Camera& out = Required(camera, "UpdateCameraByMixState");
  BlendPlacement(*from.transform(), *to.transform(), *out.transform(), process);
  out.fieldOfView = Lerp(from.state().lens.fieldOfView, to.state().lens.fieldOfView, process);
}

// Hands the virtual camera a fresh state taken from a real camera's lens and pose. The virtual
// camera's own transform is not written here, so functions that read that transform still see the
// old pose.
void Lua::UpdateStateFromCamera(engine::VirtualCamera* virtualCamera, engine::Camera* camera) {
  engine::VirtualCamera& v = Required(virtualCamera, "UpdateStateFromCamera");
  engine::Camera& from = Required(camera, "UpdateStateFromCamera");
  v.SetState(StateAt(engine::LensSettings::FromCamera(from), *from.transform()));
}

// Uses the virtual camera's own lens member and transform, not the lens inside its current state,
// so edits to those two are what the new state carries.
void Lua::UpdateStateFromSelf(engine::VirtualCamera* virtualCamera) {
  engine::VirtualCamera& v = Required(virtualCamera, "UpdateStateFromSelf");
  v.SetState(StateAt(v.lens, *v.transform()));
}

// A missing object throws, while an object without a line renderer is quietly skipped; the other
// line functions keep the same split.
void Lua::SetSimpleLineRenderer(engine::GameObject* object, engine::Vector3 start, engine::Vector3 end,
                                float width) {
  auto* line = Required(object, "SetSimpleLineRenderer").GetComponent<engine::LineRenderer>();
  if (!line) return;
  // Only points 0 and 1 are written and the number of points is not set here, so the renderer has
  // to hold two points beforehand.
  line->SetPosition(0, start);
  line->SetPosition(1, end);
  line->widthMultiplier = width;
}

// Sets the widths of the two ends, a different pair of values from the widthMultiplier that
// SetSimpleLineRenderer writes.
void Lua::SetLineRendererWidth(engine::GameObject* object, float startWidth, float endWidth) {
  auto* line = Required(object, "SetLineRendererWidth").GetComponent<engine::LineRenderer>();
  if (!line) return;
  line->startWidth = startWidth;
  line->endWidth = endWidth;
}

// index counts from 0 and is passed on unchanged, matching SetSimpleLineRenderer, where 0 is the
// start.
void Lua::SetLineRendererXYZ(engine::GameObject* object, float x, float y, float z, int index) {
  auto* line = Required(object, "SetLineRendererXYZ").GetComponent<engine::LineRenderer>();
  if (line) line->SetPosition(index, {x, y, z});
}

// Walks the whole list of particle systems found, so an object with none is left as it is without
// an error.
void Lua::SetParticleColor(engine::GameObject* object, engine::Color color) {
  for (auto* particles :
       Required(object, "SetParticleColor").GetComponentsInChildren<engine::ParticleSystem>())
    particles->startColor = color;
}

void Lua::SetPropBlockFloat(engine::Renderer* renderer, const std::string& property, float value) {
  engine::Renderer& r = Required(renderer, "SetPropBlockFloat");
  // Reading the renderer's block first keeps its other properties, because SetPropertyBlock hands
  // the whole block over and not just the one value. It also clears out what the previous renderer
  // left in the shared block.
  r.GetPropertyBlock(tempProp());
  tempProp().SetFloat(property, value);
  r.SetPropertyBlock(tempProp());
}

// Takes no alpha: the scratch colour carries 1, which replaces whatever alpha the renderer's block
// held for this property.
void Lua::SetPropBlockColor(engine::Renderer* renderer, const std::string& property, float red, float green,
                            float blue) {
  engine::Renderer& r = Required(renderer, "SetPropBlockColor");
  engine::Color& c = tempColor();
  c.r = red;
  c.g = green;
  c.b = blue;
  r.GetPropertyBlock(tempProp());
  tempProp().SetColor(property, c);
  r.SetPropertyBlock(tempProp());
}

// Works on the first skinned renderer found under the object. Both checks run before the shader is
// changed, so an error leaves the material's shader and textures as they were.
void Lua::ActiveMeshDissolve(engine::GameObject* object, bool active, bool isRed) {
  auto* skinned =
      Required(object, "ActiveMeshDissolve").GetComponentInChildren<engine::SkinnedMeshRenderer>();
  if (!skinned) throw std::invalid_argument("ActiveMeshDissolve: the object has no skinned mesh renderer");
  auto material = skinned->material();
  if (!material) throw std::invalid_argument("ActiveMeshDissolve: the skinned mesh renderer has no material");
  // The two flags pick one of four shaders: active with isRed false gives
  // "Custom/MeshSimpleBlue_Dissolve", and inactive with isRed true gives "Custom/MeshSimple".
  const char* shader = active ? (isRed ? "Custom/MeshSimple_Dissolve" : "Custom/MeshSimpleBlue_Dissolve")
                              : (isRed ? "Custom/MeshSimple" : "Custom/MeshSimple_Blue");
  material->set_shader(services().getShader(shader));
  // Switching off changes the shader only; textures set by an earlier activation are not removed.
  if (!active) return;
  // The blue ramp serves both colours.
  material->SetTexture("_RampTex", services().getTexture("tex_dissolveRampBlue.png"));
  material->SetTexture("_NoiseTex", services().getTexture("tex_dissolveNoise.png"));
}
