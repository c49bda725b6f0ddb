/*
 * Adapts PathLine and ParabolaLine to scripts: small functions read the arguments from the call
 * context, call the object and push the result, and the two Register functions bind them to script
 * names. Static functions find their first argument at index 1; functions on an object find theirs
 * at 2, since the object itself comes first. Functions without a result return 0. The helpers at
 * the top serve both classes.
 */
#include "movement/strip_path_line_lua.h"

#include "movement/parabola_line.h"
#include "movement/strip_path_line.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/render/material.h"
#include "platform/scene/transform.h"
#include "worldmap/rects_group.h"

namespace {

using engine::lua::CallContext;

float Float(CallContext& c, int i) { return static_cast<float>(c.Number(i)); }
PathLine& Self(CallContext& c) { return c.Self<PathLine>(); }

// The ribbon is handed over as a shared_ptr, unlike the material and group below, which are pushed
// as plain pointers.
int Create(CallContext& c) {
  return c.PushOwned(PathLine::Create(c.String(1), Float(c, 2), Float(c, 3), Float(c, 4)));
}
int GetMaterial(CallContext& c) {
  // The shared_ptr returned here ends with this statement, so the pushed pointer does not keep the
  // material alive; its other holders do. The pointer is null when there is no group for the name.
  engine::lua::PushEngineObject(c.state(), PathLine::GetMaterial(c.String(1)).get());
  return 1;
}
int InitiatePrepare(CallContext&) {
  PathLine::InitiatePrepare();
  return 0;
}
int InitiateAdd(CallContext& c) {
  PathLine::InitiateAdd(Float(c, 1), Float(c, 2), Float(c, 3));
  return 0;
}
int Initiate(CallContext& c) {
  // Scripts get just the straight two-point form here; longer lists go through InitiateAdd and
  // InitiatePush or through bytes.
  Self(c).Initiate(engine::lua::VectorArg(c, 2), engine::lua::VectorArg(c, 3));
  return 0;
}
int InitiatePush(CallContext& c) {
  // Throws std::invalid_argument when the shared buffer holds exactly one point.
  Self(c).InitiatePush();
  return 0;
}
int InitiateByBytes(CallContext& c) {
  // The count includes the ribbon itself, so startU is present from three arguments on; without it
  // the texture starts at 0.
  Self(c).InitiateByBytes(c.ByteString(2).data, c.ArgCount() >= 3 ? Float(c, 3) : 0);
  return 0;
}
int Active(CallContext& c) { return c.Push(Self(c).active()); }
int SetActive(CallContext& c) {
  Self(c).set_active(c.Bool(2));
  return 0;
}
int GetColor(CallContext& c) {
  const engine::Color k = Self(c).Color();
  return c.Push(engine::lua::Color{k.r, k.g, k.b, k.a});
}
int SetColor(CallContext& c) {
  // Kept in a named local because k is a pointer obtained from it and is still read below.
  const engine::lua::LuaValue value = c.Value(2);
  const auto* k = value.As<engine::lua::Color>();
  // Thrown before the ribbon is touched, so a wrong argument leaves its colour as it was.
  if (!k) throw std::invalid_argument("bad argument #2 (a Color expected)");
  Self(c).set_Color({k->r, k->g, k->b, k->a});
  return 0;
}
int Speed(CallContext& c) { return c.Push(Self(c).Speed()); }
int SetSpeed(CallContext& c) {
  Self(c).set_Speed(Float(c, 2));
  return 0;
}
int Group(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Self(c).Group());
  return 1;
}
// One less than the number of points: 5 points give 4, and a ribbon without vertices gives -1.
int Segments(CallContext& c) { return c.Push(Self(c).Segments()); }

}  // namespace

void RegisterPathLine(engine::lua::ClassRegistry& registry) {
  // A property with a single function can only be read, as with Group and Segments.
  registry.Class<PathLine>("PathLine")
      .Method("Create", &Create)
      .Method("GetMaterial", &GetMaterial)
      .Method("InitiatePrepare", &InitiatePrepare)
      .Method("InitiateAdd", &InitiateAdd)
      .Method("Initiate", &Initiate)
      .Method("InitiatePush", &InitiatePush)
      .Method("InitiateByBytes", &InitiateByBytes)
      .Property("active", &Active, &SetActive)
      .Property("Color", &GetColor, &SetColor)
      .Property("Speed", &Speed, &SetSpeed)
      .Property("Group", &Group)
      .Property("Segments", &Segments);
}

namespace {

using engine::lua::CallContext;

ParabolaLine& Arc(CallContext& c) { return c.Self<ParabolaLine>(); }

int SetEndPoint(CallContext& c) {
  Arc(c).SetEndPoint(Float(c, 2), Float(c, 3), Float(c, 4));
  return 0;
}
int RefreshSelf(CallContext& c) {
  Arc(c).RefreshSelf();
  return 0;
}
int GetPosition(CallContext& c) { return engine::lua::PushVector(c, Arc(c).GetPosition(Float(c, 2))); }

// The member pointer is a template argument, so every float field gets a plain function of its own
// that can be registered like the handwritten ones.
template <float ParabolaLine::*Field>
int GetFloat(CallContext& c) {
  return c.Push(Arc(c).*Field);
}
template <float ParabolaLine::*Field>
int SetFloat(CallContext& c) {
  // Writes the field and calls nothing on the arc.
  Arc(c).*Field = Float(c, 2);
  return 0;
}
// PointCount is an int and does not fit the float templates, hence its own pair.
int PointCount(CallContext& c) { return c.Push(Arc(c).PointCount); }
int SetPointCount(CallContext& c) {
  Arc(c).PointCount = static_cast<int>(c.Integer(2));
  return 0;
}
int SpeedVector(CallContext& c) { return engine::lua::PushVector(c, Arc(c).speedVector); }
int SetSpeedVector(CallContext& c) {
  Arc(c).speedVector = engine::lua::VectorArg(c, 2);
  return 0;
}
int ForwardTransform(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Arc(c).forwardTransform);
  return 1;
}
int SetForwardTransform(CallContext& c) {
  Arc(c).forwardTransform = c.Object<engine::Transform>(2);
  return 0;
}
int ArcMaterial(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Arc(c).material.get());
  return 1;
}
int SetArcMaterial(CallContext& c) {
  // Scripts hold materials without owning them: the arc keeps a copy of its own.
  auto* material = dynamic_cast<engine::Material*>(engine::lua::ToEngineObject(c.Value(2)));
  // The arc's copy is a separate object: reading the property back gives the copy, not the
  // material that was assigned. A value that is no Material clears the property without an error.
  Arc(c).material = material ? std::make_shared<engine::Material>(*material) : nullptr;
  return 0;
}

}  // namespace

void RegisterParabolaLine(engine::lua::ClassRegistry& registry) {
  // ParabolaLine is registered as an engine class with MonoBehaviour as its base, while PathLine
  // above is a plain class.
  engine::lua::EngineClass<ParabolaLine>(registry, "ParabolaLine")
      .Base<engine::MonoBehaviour>()
      .Method("SetEndPoint", &SetEndPoint)
      .Method("RefreshSelf", &RefreshSelf)
      .Method("GetPosition", &GetPosition)
      .Property("forwardTransform", &ForwardTransform, &SetForwardTransform)
      .Property("duration", &GetFloat<&ParabolaLine::duration>, &SetFloat<&ParabolaLine::duration>)
      .Property("speedVector", &SpeedVector, &SetSpeedVector)
      .Property("speedX", &GetFloat<&ParabolaLine::speedX>, &SetFloat<&ParabolaLine::speedX>)
      .Property("speedY", &GetFloat<&ParabolaLine::speedY>, &SetFloat<&ParabolaLine::speedY>)
      .Property("speedZ", &GetFloat<&ParabolaLine::speedZ>, &SetFloat<&ParabolaLine::speedZ>)
      .Property("Speed", &GetFloat<&ParabolaLine::Speed>, &SetFloat<&ParabolaLine::Speed>)
      .Property("Gravity", &GetFloat<&ParabolaLine::Gravity>, &SetFloat<&ParabolaLine::Gravity>)
      .Property("PointCount", &PointCount, &SetPointCount)
      .Property("material", &ArcMaterial, &SetArcMaterial);
}
