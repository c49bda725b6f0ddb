/*
 * Exposes five screen effects to scripts by wrapping their fields and methods in small functions
 * of one shape: each bound function takes the call context, finds its component with Self and
 * returns how many results it left for the script. Setters read the new value at argument 2,
 * because the object itself takes the first place, and return 0. Materials and textures cross as
 * engine objects and come back as shared pointers through effect_args::SharedAsset. The Register
 * functions at the end tie the wrappers to their script names.
 */
#include "presentation/blur_effects_lua.h"

#include "core/callbacks_lua.h"
#include "platform/lua/engine_object.h"
#include "platform/render/material.h"
#include "presentation/effect_args_lua.h"
#include "presentation/gaussian_blur.h"
#include "presentation/pre_blur_once.h"
#include "presentation/screen_shot.h"
#include "presentation/screen_snap_blur.h"
#include "presentation/transition.h"

namespace {

using engine::lua::CallContext;

// This pair serves PreBlurOnce, whose property is spelled "downsample". DownSample below differs
// only in case and serves GaussianBlur, so the two pairs must not be mixed up when binding.
int Downsample(CallContext& c) { return c.Push(c.Self<PreBlurOnce>().downsample); }
int SetDownsample(CallContext& c) {
  c.Self<PreBlurOnce>().downsample = static_cast<int>(c.Integer(2));
  return 0;
}
int BlurSize(CallContext& c) { return c.Push(static_cast<double>(c.Self<PreBlurOnce>().blurSize)); }
int SetBlurSize(CallContext& c) {
  c.Self<PreBlurOnce>().blurSize = static_cast<float>(c.Number(2));
  return 0;
}

int DisableCameras(CallContext& c) {
  c.Self<Transition>().DisableCameras();
  return 0;
}
int EnableCameras(CallContext& c) {
  c.Self<Transition>().EnableCameras();
  return 0;
}
int Amount(CallContext& c) { return c.Push(static_cast<double>(c.Self<Transition>().Amount())); }
int SetAmount(CallContext& c) {
  // Goes through the component's setter instead of writing a field, so whatever set_Amount does
  // also happens for script writes.
  c.Self<Transition>().set_Amount(static_cast<float>(c.Number(2)));
  return 0;
}

int GaussianRadius(CallContext& c) { return c.Push(static_cast<double>(c.Self<GaussianBlur>().BlurRadius)); }
int SetGaussianRadius(CallContext& c) {
  c.Self<GaussianBlur>().BlurRadius = static_cast<float>(c.Number(2));
  return 0;
}
int DownSample(CallContext& c) { return c.Push(c.Self<GaussianBlur>().downSample); }
int SetDownSample(CallContext& c) {
  // Stored as given. GaussianBlur clamps the shift to 0..30 when it renders, so 40 acts as 30 and
  // -1 acts as 0.
  c.Self<GaussianBlur>().downSample = static_cast<int>(c.Integer(2));
  return 0;
}
int Iteration(CallContext& c) { return c.Push(c.Self<GaussianBlur>().iteration); }
int SetIteration(CallContext& c) {
  // Zero or a negative count skips the blur loop, which leaves a picture that is only shrunk and
  // copied out.
  c.Self<GaussianBlur>().iteration = static_cast<int>(c.Integer(2));
  return 0;
}

// Shared by both material getters. It passes on the raw pointer, which is null while no material
// is set.
int PushMaterial(CallContext& c, const std::shared_ptr<engine::Material>& m) {
  engine::lua::PushEngineObject(c.state(), m.get());
  return 1;
}

int TransitionMaterial(CallContext& c) { return PushMaterial(c, c.Self<Transition>().material); }
int SetTransitionMaterial(CallContext& c) {
  // Nil clears the material; otherwise the component shares ownership of it from here on.
  c.Self<Transition>().material = effect_args::SharedAsset<engine::Material>(c, 2);
  return 0;
}
int GaussianMaterial(CallContext& c) { return PushMaterial(c, c.Self<GaussianBlur>().material); }
int SetGaussianMaterial(CallContext& c) {
  // Nil is accepted here too, but GaussianBlur::OnRenderImage throws for as long as the material
  // is null.
  c.Self<GaussianBlur>().material = effect_args::SharedAsset<engine::Material>(c, 2);
  return 0;
}

// ShotPicture(texture, x, y, width, height, callback): the callback is a script function.
int ShotPicture(CallContext& c) {
  auto& self = c.Self<ScreenShot>();
  TorvikHot::Callback<> callback;
  // A nil argument leaves the callback empty; only otherwise is the script function fetched and
  // wrapped.
  if (!c.IsNil(7)) callback = TorvikHot::ScriptCallback<>(c.Function(7));
  // The object shifts everything by one: ShotPicture(tex, 0, 0, 64, 32, f) arrives with tex at 2,
  // the zeros at 3 and 4, 64 at 5, 32 at 6 and f at 7.
  self.ShotPicture(effect_args::SharedAsset<engine::Texture2D>(c, 2), static_cast<int>(c.Integer(3)),
                   static_cast<int>(c.Integer(4)), static_cast<int>(c.Integer(5)),
                   static_cast<int>(c.Integer(6)), std::move(callback));
  return 0;
}

int ShotDestroy(CallContext& c) {
  // Runs the handler as a plain call; this wrapper does not itself destroy the component or its
  // object.
  c.Self<ScreenShot>().OnDestroy();
  return 0;
}

int SnapCapture(CallContext& c) {
  c.Self<ScreenSnapBlur>().OnPreRender();
  return 0;
}
int Captured(CallContext& c) { return c.Push(c.Self<ScreenSnapBlur>().captured); }
int SetCaptured(CallContext& c) {
  c.Self<ScreenSnapBlur>().captured = c.Bool(2);
  return 0;
}

}  // namespace

void RegisterPreBlurOnce(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<PreBlurOnce>(registry, "PreBlurOnce")
      .Base<engine::MonoBehaviour>()
      .Property("downsample", &Downsample, &SetDownsample)
      .Property("blurSize", &BlurSize, &SetBlurSize);
}

void RegisterTransition(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<Transition>(registry, "Transition")
      .Base<engine::MonoBehaviour>()
      .Method("DisableCameras", &DisableCameras)
      .Method("EnableCameras", &EnableCameras)
      .Property("material", &TransitionMaterial, &SetTransitionMaterial)
      .Property("Amount", &Amount, &SetAmount);
}

void RegisterGaussianBlur(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<GaussianBlur>(registry, "GaussianBlur")
      .Base<engine::MonoBehaviour>()
      .Property("BlurRadius", &GaussianRadius, &SetGaussianRadius)
      .Property("downSample", &DownSample, &SetDownSample)
      .Property("iteration", &Iteration, &SetIteration)
      .Property("material", &GaussianMaterial, &SetGaussianMaterial);
}

void RegisterScreenShot(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<ScreenShot>(registry, "ScreenShot")
      .Base<engine::MonoBehaviour>()
      .Method("ShotPicture", &ShotPicture)
      .Method("OnDestroy", &ShotDestroy);
}

void RegisterScreenSnapBlur(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<ScreenSnapBlur>(registry, "ScreenSnapBlur")
      .Base<engine::MonoBehaviour>()
      .Method("OnPreRender", &SnapCapture)
      .Property("captured", &Captured, &SetCaptured);
}
