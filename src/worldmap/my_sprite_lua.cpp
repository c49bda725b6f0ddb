
/*
 * Exposes MySprite and FakeSprite3d to Lua scripts. Small adapter functions read the arguments
 * from the call context, forward to the C++ object and return the number of Lua results. The two
 * register functions at the end of each part bind these adapters to the names scripts use, as
 * methods or as properties. No sprite state is kept here, so limits and change flags remain the
 * business of the classes themselves.
 */
#include <lua.hpp>

#include "core/lua_list_args.h"
#include "core/truncate_to_int.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/render/material.h"
#include "platform/scene/transform.h"
#include "worldmap/fake_sprite3d.h"
#include "worldmap/my_sprite.h"
#include "worldmap/sprites_lua.h"

namespace {

using engine::lua::CallContext;

// Lua numbers are doubles, so values lose precision here on their way to the single-precision
// setters.
float Float(CallContext& c, int i) { return static_cast<float>(c.Number(i)); }
std::int32_t Int(CallContext& c, int i) { return TorvikHot::TruncateToInt32(c.Number(i)); }
// The object itself is argument 1, which is why the adapters read their own arguments from index
// 2.
MySprite& Self(CallContext& c) { return c.Self<MySprite>(); }

int SetGrids(CallContext& c) {
  // Sizes below 1 x 1 are refused by MySprite::SetGrids with an exception, not checked here.
  Self(c).SetGrids(Int(c, 2), Int(c, 3));
  return 0;
}
int SetRes(CallContext& c) {
  // Scripts name an image by string; the overload taking a descriptor is not offered to them.
  Self(c).SetRes(c.String(2));
  return 0;
}
int SetPixelRateX(CallContext& c) {
  Self(c).SetPixelRateX(Float(c, 2));
  return 0;
}
int SetPixelRateY(CallContext& c) {
  Self(c).SetPixelRateY(Float(c, 2));
  return 0;
}
int SetWidthConstrain(CallContext& c) {
  Self(c).SetWidthConstrain(Float(c, 2));
  return 0;
}
int SetHeightConstrain(CallContext& c) {
  Self(c).SetHeightConstrain(Float(c, 2));
  return 0;
}
int SetSize(CallContext& c) {
  Self(c).SetSize(Float(c, 2), Float(c, 3));
  return 0;
}
int FlipX(CallContext& c) {
  Self(c).FlipX(c.Bool(2));
  return 0;
}
int FlipY(CallContext& c) {
  Self(c).FlipY(c.Bool(2));
  return 0;
}
int SetBillboard(CallContext& c) {
  // A null transform makes the sprite stop following a camera.
  Self(c).SetBillboard(c.Object<engine::Transform>(2));
  return 0;
}
int UpdateBillboard(CallContext& c) {
  Self(c).UpdateBillboard(c.Object<engine::Transform>(2));
  return 0;
}
int GetBounds(CallContext& c) {
  const engine::Bounds b = Self(c).GetBounds();
  lua_State* L = c.state();
  // Builds a fresh table with the fields center and size on each call, so a script may change it
  // without affecting the sprite. After each push the table sits at -2, and lua_setfield pops the
  // value, leaving only the table on top for the single result.
  lua_createtable(L, 0, 2);
  engine::lua::PushVector(c, b.center);
  lua_setfield(L, -2, "center");
  engine::lua::PushVector(c, b.size);
  lua_setfield(L, -2, "size");
  return 1;
}
int ChangeToMesh(CallContext& c) {
  // The argument is optional: the count is tested first, and a call without it means no second UV
  // set.
  Self(c).ChangeToMesh(c.ArgCount() >= 2 && c.Bool(2));
  return 0;
}

int BillboardCamera(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), Self(c).BillboardCamera());
  return 1;
}
int Angle(CallContext& c) { return c.Push(Self(c).Angle()); }
int SetAngle(CallContext& c) {
  Self(c).set_Angle(Float(c, 2));
  return 0;
}
int Width(CallContext& c) { return c.Push(Self(c).Width()); }
int Height(CallContext& c) { return c.Push(Self(c).Height()); }
int PixelRateX(CallContext& c) { return c.Push(Self(c).PixelRateX()); }
int PixelRateY(CallContext& c) { return c.Push(Self(c).PixelRateY()); }
int QueueOffset(CallContext& c) { return c.Push(Self(c).QueueOffset()); }
int SetQueueOffset(CallContext& c) {
  // The number is converted before the range check, so 5000.9 becomes 5000 and is accepted, while
  // 5001 makes set_QueueOffset throw.
  Self(c).set_QueueOffset(Int(c, 2));
  return 0;
}
int ShaderName(CallContext& c) { return c.Push(Self(c).ShaderName()); }
int SetShaderName(CallContext& c) {
  Self(c).set_ShaderName(c.String(2));
  return 0;
}
int GetColor(CallContext& c) {
  const engine::Color k = Self(c).Color();
  // The engine's colour and the Lua colour are separate types, so the components are copied one by
  // one, here and in SetColor.
  return c.Push(engine::lua::Color{k.r, k.g, k.b, k.a});
}
int SetColor(CallContext& c) {
  const engine::lua::LuaValue value = c.Value(2);
  const auto* k = value.As<engine::lua::Color>();
  // As yields null for a value of another type; throwing here keeps the sprite's colour unchanged
  // instead of reading through that null.
  if (!k) throw std::invalid_argument("bad argument #2 (a Color expected)");
  Self(c).set_Color({k->r, k->g, k->b, k->a});
  return 0;
}
int Alpha(CallContext& c) { return c.Push(Self(c).Alpha()); }
int SetAlpha(CallContext& c) {
  Self(c).set_Alpha(Float(c, 2));
  return 0;
}
int Segments(CallContext& c) { return c.Push(Self(c).Segments()); }
int Material(CallContext& c) {
  // The temporary shared pointer lives until the push has finished. It is null when the sprite has
  // no back end yet.
  engine::lua::PushEngineObject(c.state(), Self(c).Material().get());
  return 1;
}

}  // namespace

// A property given one function has no setter: Width, Height and the pixel rates are results of
// the size rule, which scripts change through the SetSize, constrain and rate methods. A new
// adapter is invisible to scripts until it is added to this chain.
void RegisterMySprite(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<MySprite>(registry, "MySprite")
      .Base<engine::MonoBehaviour>()
      .Method("SetGrids", &SetGrids)
      .Method("SetRes", &SetRes)
      .Method("SetPixelRateX", &SetPixelRateX)
      .Method("SetPixelRateY", &SetPixelRateY)
      .Method("SetWidthConstrain", &SetWidthConstrain)
      .Method("SetHeightConstrain", &SetHeightConstrain)
      .Method("SetSize", &SetSize)
      .Method("FlipX", &FlipX)
      .Method("FlipY", &FlipY)
      .Method("SetBillboard", &SetBillboard)
      .Method("UpdateBillboard", &UpdateBillboard)
      .Method("GetBounds", &GetBounds)
      .Method("ChangeToMesh", &ChangeToMesh)
      .Property("BillboardCamera", &BillboardCamera)
      .Property("Angle", &Angle, &SetAngle)
      .Property("Width", &Width)
      .Property("Height", &Height)
      .Property("PixelRateX", &PixelRateX)
      .Property("PixelRateY", &PixelRateY)
      .Property("QueueOffset", &QueueOffset, &SetQueueOffset)
      .Property("ShaderName", &ShaderName, &SetShaderName)
      .Property("Color", &GetColor, &SetColor)
      .Property("Alpha", &Alpha, &SetAlpha)
      .Property("Segments", &Segments)
      .Property("Material", &Material);
}

namespace {

FakeSprite3d& Fake(CallContext& c) { return c.Self<FakeSprite3d>(); }

int FakeInitiate(CallContext& c) {
  // Argument 2 is the sprite and argument 3 a Lua list, turned into strings before the call.
  Fake(c).Initiate(c.Object<MySprite>(2), TorvikHot::StringListArg(c, 3));
  return 0;
}
int FakeClear(CallContext& c) {
  Fake(c).Clear();
  return 0;
}
int LowY(CallContext& c) { return c.Push(Fake(c).LowY()); }
int SetLowY(CallContext& c) {
  Fake(c).set_LowY(Float(c, 2));
  return 0;
}
int HighY(CallContext& c) { return c.Push(Fake(c).HighY()); }
int SetHighY(CallContext& c) {
  Fake(c).set_HighY(Float(c, 2));
  return 0;
}

}  // namespace

// Must name the same base as RegisterMySprite does, since both classes are engine components. The
// adapters above can use Float because both unnamed namespaces in one source are the same
// namespace.
void RegisterFakeSprite3d(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<FakeSprite3d>(registry, "FakeSprite3d")
      .Base<engine::MonoBehaviour>()
      .Method("Initiate", &FakeInitiate)
      .Method("Clear", &FakeClear)
      .Property("LowY", &LowY, &SetLowY)
      .Property("HighY", &HighY, &SetHighY);
}
