// Particle systems for scripts: the system (start colour, play state), its main and emission
// modules, the curve and gradient values of their settings, and the particle renderer. A module is
// a view of its system: it reads and writes the system's settings and fails once the system is
// gone. Curves and gradients are values: assigning one copies it into the setting.
#include <lua.hpp>
#include <memory>

#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/field_access.h"
#include "platform/render/light.h"
#include "platform/render/particle_system_renderer.h"

namespace engine::lua {

namespace {

// --- curves and gradients ---

using CurveValue = ParticleMinMaxCurve;
using GradientValue = ParticleMinMaxGradient;

// MinMaxCurve(constant) or MinMaxCurve(min, max).
int NewCurve(CallContext& c) {
  // Without arguments this holds 0 in both limits. MinMaxCurve(2, 5) first sets both limits to 2,
  // then switches the mode and replaces the maximum with 5.
  auto curve = std::make_shared<CurveValue>();
  const float first = c.IsNil(1) ? 0.0f : static_cast<float>(c.Number(1));
  curve->constantMin = curve->constantMax = first;
  if (!c.IsNil(2)) {
    curve->mode = ParticleMinMaxCurve::kTwoConstants;
    curve->constantMax = static_cast<float>(c.Number(2));
  }
  return c.PushOwned(std::move(curve));
}
int CurveMode(CallContext& c) { return c.Push(c.Self<CurveValue>().mode); }
int CurveSetMode(CallContext& c) {
  const auto mode = c.Integer(2);
  // Tested at full width before the cast to int, so a large number cannot be cut down to a valid
  // mode. Changing the mode leaves both constants as they are.
  if (mode != ParticleMinMaxCurve::kConstant && mode != ParticleMinMaxCurve::kTwoConstants)
    throw std::runtime_error("mode: only Constant and TwoConstants curves are kept");
  c.Self<CurveValue>().mode = static_cast<int>(mode);
  return 0;
}
// The upper limit stands for the curve: after a single number both limits are equal, and
// MinMaxCurve(2, 5) reads as 5.
int CurveConstant(CallContext& c) { return c.Push(static_cast<double>(c.Self<CurveValue>().constantMax)); }
// Sets both limits and leaves the mode alone, so a two-constant curve collapses to one value.
int CurveSetConstant(CallContext& c) {
  auto& curve = c.Self<CurveValue>();
  curve.constantMin = curve.constantMax = static_cast<float>(c.Number(2));
  return 0;
}

// MinMaxGradient(color) or MinMaxGradient(min, max).
int NewGradient(CallContext& c) {
  auto gradient = std::make_shared<GradientValue>();
  // Both ends take the first colour, so a one-colour gradient reads the same from either end; a
  // second colour then replaces only the maximum.
  gradient->colorMin = gradient->colorMax = ColorArg(c, 1);
  if (!c.IsNil(2)) {
    gradient->mode = ParticleMinMaxGradient::kTwoColors;
    gradient->colorMax = ColorArg(c, 2);
  }
  return c.PushOwned(std::move(gradient));
}
int GradientMode(CallContext& c) { return c.Push(c.Self<GradientValue>().mode); }
int GradientColor(CallContext& c) { return PushColor(c, c.Self<GradientValue>().colorMax); }
// Unlike a curve's constant, assigning the colour also resets the mode, turning a two-colour
// gradient back into a single colour.
int GradientSetColor(CallContext& c) {
  auto& gradient = c.Self<GradientValue>();
  gradient.colorMin = gradient.colorMax = ColorArg(c, 2);
  gradient.mode = ParticleMinMaxGradient::kColor;
  return 0;
}

// A setting's value from a script: a number (a constant) or a curve.
ParticleMinMaxCurve CurveArg(CallContext& c, int index) {
  if (lua_isnumber(c.state(), index)) {
    const float v = static_cast<float>(c.Number(index));
    return {ParticleMinMaxCurve::kConstant, v, v};
  }
  const CurveValue* curve = c.Object<CurveValue>(index);
  if (curve == nullptr)
    throw std::runtime_error("bad argument #" + std::to_string(index) +
                             " (a number or MinMaxCurve expected)");
  return *curve;
}
// Wraps a copy. Changing a field of what a script has read, as in main.startSize.constant = 2,
// alters only that copy; the curve has to be assigned back to take effect.
int PushCurve(CallContext& c, const ParticleMinMaxCurve& curve) {
  return c.PushOwned(std::make_shared<CurveValue>(curve));
}
// A colour or a gradient.
ParticleMinMaxGradient GradientArg(CallContext& c, int index) {
  // A gradient is tried first; anything else goes to ColorArg as a colour, which then fills both
  // ends of a one-colour gradient.
  if (const GradientValue* gradient = c.Object<GradientValue>(index)) return *gradient;
  const engine::Color color = ColorArg(c, index);
  return {ParticleMinMaxGradient::kColor, color, color};
}
int PushGradient(CallContext& c, const ParticleMinMaxGradient& gradient) {
  return c.PushOwned(std::make_shared<GradientValue>(gradient));
}

// --- modules ---

struct ModuleView {
  // Not owned: the view does not keep its system alive, so the pointer may be used only after Live
  // has confirmed it.
  ParticleSystem* system = nullptr;
  // Instance id taken together with the pointer, by which Live looks the system up again.
  int id = 0;
  // Finds the object by id and compares addresses without following the stored pointer, which may
  // dangle. The object found counts only if it is the very one the view was made from, and a view
  // without a system fails too. Call this on each access instead of keeping the reference, since
  // the system can be destroyed between two script calls.
  ParticleSystem& Live() const {
    if (system == nullptr || engine::Object::FindByInstanceID(id) != system)
      throw std::runtime_error("the module's particle system has been destroyed");
    return *system;
  }
};
// Empty subclasses give the registry two distinct C++ types, so each module gets its own class and
// its own set of properties.
struct MainModuleView : ModuleView {};
struct EmissionModuleView : ModuleView {};

template <class View>
int PushModule(CallContext& c) {
  // Makes a new view on each read; two reads of system.main are separate objects that act on the
  // same system.
  ParticleSystem& system = c.Self<ParticleSystem>();
  auto view = std::make_shared<View>();
  view->system = &system;
  view->id = system.GetInstanceID();
  return c.PushOwned(std::move(view));
}

template <class View, float ParticleSystem::*Member>
int GetModuleFloat(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<View>().Live().*Member));
}
template <class View, float ParticleSystem::*Member>
int SetModuleFloat(CallContext& c) {
  c.Self<View>().Live().*Member = static_cast<float>(c.Number(2));
  return 0;
}
template <class View, bool ParticleSystem::*Member>
int GetModuleBool(CallContext& c) {
  return c.Push(c.Self<View>().Live().*Member);
}
template <class View, bool ParticleSystem::*Member>
int SetModuleBool(CallContext& c) {
  c.Self<View>().Live().*Member = c.Bool(2);
  return 0;
}
template <class View, ParticleMinMaxCurve ParticleSystem::*Member>
int GetModuleCurve(CallContext& c) {
  return PushCurve(c, c.Self<View>().Live().*Member);
}
template <class View, ParticleMinMaxCurve ParticleSystem::*Member>
int SetModuleCurve(CallContext& c) {
  // The argument is converted before the system is looked up, so a bad value throws with the
  // setting untouched.
  const ParticleMinMaxCurve value = CurveArg(c, 2);
  c.Self<View>().Live().*Member = value;
  return 0;
}
int MainMaxParticles(CallContext& c) { return c.Push(c.Self<MainModuleView>().Live().maxParticles); }
int MainSetMaxParticles(CallContext& c) {
  const auto count = c.Integer(2);
  // Checked before narrowing to int; 0 is allowed and only negative counts are refused.
  if (count < 0) throw std::runtime_error("maxParticles: a count cannot be negative");
  c.Self<MainModuleView>().Live().maxParticles = static_cast<int>(count);
  return 0;
}
int MainStartColor(CallContext& c) {
  return PushGradient(c, c.Self<MainModuleView>().Live().startColorGradient());
}
int MainSetStartColor(CallContext& c) {
  const ParticleMinMaxGradient value = GradientArg(c, 2);
  c.Self<MainModuleView>().Live().set_startColorGradient(value);
  return 0;
}

// --- the system ---

int SystemIsPlaying(CallContext& c) { return c.Push(c.Self<ParticleSystem>().isPlaying()); }
template <void (ParticleSystem::*Act)()>
int SystemAct(CallContext& c) {
  (c.Self<ParticleSystem>().*Act)();
  return 0;
}

// --- the renderer ---

int RendererMesh(CallContext& c) {
  PushEngineObject(c.state(), c.Self<ParticleSystemRenderer>().mesh.get());
  return 1;
}
int RendererSetMesh(CallContext& c) {
  // When argument 2 yields no mesh, the null test below clears the renderer's mesh.
  Mesh* mesh = c.Object<Mesh>(2);
  // Taking shared_from_this gives the renderer a share in the mesh, so the mesh stays alive after
  // the script lets go of it. This needs a mesh that is already held by a shared_ptr.
  c.Self<ParticleSystemRenderer>().mesh =
      mesh ? std::static_pointer_cast<Mesh>(mesh->shared_from_this()) : nullptr;
  return 0;
}

}  // namespace

void RegisterEngineParticleSystemRenderer(ClassRegistry& r) {
  EngineClass<ParticleSystemRenderer>(r, "engine.ParticleSystemRenderer")
      .Base<Renderer>()
      .Property("renderMode", &Get<&ParticleSystemRenderer::renderMode>,
                &Set<&ParticleSystemRenderer::renderMode>)
      .Property("lengthScale", &Get<&ParticleSystemRenderer::lengthScale>,
                &Set<&ParticleSystemRenderer::lengthScale>)
      .Property("velocityScale", &Get<&ParticleSystemRenderer::velocityScale>,
                &Set<&ParticleSystemRenderer::velocityScale>)
      .Property("mesh", &RendererMesh, &RendererSetMesh);
}

void RegisterEngineParticleSystem(ClassRegistry& r) {
  // The main and emission properties have no setter: scripts change settings through the view, not
  // by replacing a module. The playOnAwake here and the one on the main module are the same field.
  EngineClass<ParticleSystem>(r, "engine.ParticleSystem")
      .Base<Component>()
      .Property("startColor", &Get<&ParticleSystem::startColor>, &Set<&ParticleSystem::startColor>)
      .Property("playOnAwake", &Get<&ParticleSystem::playOnAwake>, &Set<&ParticleSystem::playOnAwake>)
      .Property("main", &PushModule<MainModuleView>)
      .Property("emission", &PushModule<EmissionModuleView>)
      .Property("isPlaying", &SystemIsPlaying)
      .Method("Play", &SystemAct<&ParticleSystem::Play>)
      .Method("Stop", &SystemAct<&ParticleSystem::Stop>)
      .Method("Clear", &SystemAct<&ParticleSystem::Clear>);
}

void RegisterEngineParticleMainModule(ClassRegistry& r) {
  using V = MainModuleView;
  // Most settings bind straight to fields of the system; maxParticles has functions of its own for
  // the count check, and startColor for the system's gradient accessors.
  r.Class<V>("engine.ParticleSystem.MainModule")
      .Property("duration", &GetModuleFloat<V, &ParticleSystem::duration>,
                &SetModuleFloat<V, &ParticleSystem::duration>)
      .Property("loop", &GetModuleBool<V, &ParticleSystem::loop>, &SetModuleBool<V, &ParticleSystem::loop>)
      .Property("playOnAwake", &GetModuleBool<V, &ParticleSystem::playOnAwake>,
                &SetModuleBool<V, &ParticleSystem::playOnAwake>)
      .Property("startLifetime", &GetModuleCurve<V, &ParticleSystem::startLifetime>,
                &SetModuleCurve<V, &ParticleSystem::startLifetime>)
      .Property("startSpeed", &GetModuleCurve<V, &ParticleSystem::startSpeed>,
                &SetModuleCurve<V, &ParticleSystem::startSpeed>)
      .Property("startSize", &GetModuleCurve<V, &ParticleSystem::startSize>,
                &SetModuleCurve<V, &ParticleSystem::startSize>)
      .Property("startColor", &MainStartColor, &MainSetStartColor)
      .Property("simulationSpeed", &GetModuleFloat<V, &ParticleSystem::simulationSpeed>,
                &SetModuleFloat<V, &ParticleSystem::simulationSpeed>)
      .Property("maxParticles", &MainMaxParticles, &MainSetMaxParticles);
}

void RegisterEngineParticleEmissionModule(ClassRegistry& r) {
  using V = EmissionModuleView;
  // The view holds no settings of its own, so enabled reads and writes emissionEnabled on the
  // system.
  r.Class<V>("engine.ParticleSystem.EmissionModule")
      .Property("enabled", &GetModuleBool<V, &ParticleSystem::emissionEnabled>,
                &SetModuleBool<V, &ParticleSystem::emissionEnabled>)
      .Property("rateOverTime", &GetModuleCurve<V, &ParticleSystem::rateOverTime>,
                &SetModuleCurve<V, &ParticleSystem::rateOverTime>);
}

void RegisterEngineParticleMinMaxCurve(ClassRegistry& r) {
  // Assigning constantMin or constantMax changes one limit, while constant writes both.
  r.Class<CurveValue>("engine.ParticleSystem.MinMaxCurve")
      .Constructor(&NewCurve)
      .Property("mode", &CurveMode, &CurveSetMode)
      .Property("constant", &CurveConstant, &CurveSetConstant)
      .Property("constantMin", &Get<&CurveValue::constantMin>, &Set<&CurveValue::constantMin>)
      .Property("constantMax", &Get<&CurveValue::constantMax>, &Set<&CurveValue::constantMax>);
}

void RegisterEngineParticleMinMaxGradient(ClassRegistry& r) {
  // No setter is given for mode; it follows from the constructor and from assigning color.
  r.Class<GradientValue>("engine.ParticleSystem.MinMaxGradient")
      .Constructor(&NewGradient)
      .Property("mode", &GradientMode)
      .Property("color", &GradientColor, &GradientSetColor)
      .Property("colorMin", &Get<&GradientValue::colorMin>, &Set<&GradientValue::colorMin>)
      .Property("colorMax", &Get<&GradientValue::colorMax>, &Set<&GradientValue::colorMax>);
}

}  // namespace engine::lua
