// Rendering data for scripts: textures and render images, shaders and their global values,
// materials and property blocks, meshes and mesh filters, renderers (mesh, skinned mesh, line,
// trail), and box colliders.
#include <lua.hpp>
#include <memory>
#include <stdexcept>

#include "platform/assets/asset.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/field_access.h"
#include "platform/physics/box_collider.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/shader_globals.h"
#include "platform/render/shader_info.h"
#include "platform/render/trail_renderer.h"

namespace engine::lua {

namespace {

// Puts an engine object on the Lua stack by raw pointer and reports one result, which is what the
// returned 1 means. A raw pointer carries no ownership, so this is for objects that something else
// already holds; objects made here for a script go through PushOwned.
int PushObject(CallContext& c, engine::Object* o) {
  PushEngineObject(c.state(), o);
  return 1;
}
// For objects a script has just created. The shared_ptr is then the sole owner, so it is moved on
// to PushOwnedEngineObject; passing o.get() to PushObject instead would destroy the new object as
// soon as o goes out of scope.
int PushOwned(CallContext& c, std::shared_ptr<engine::Object> o) {
  PushOwnedEngineObject(c.state(), std::move(o));
  return 1;
}
// Script numbers arrive as doubles and are narrowed here, so a value that a float cannot hold
// exactly is rounded: 0.1 reaches the engine as about 0.100000001.
float Float(CallContext& c, int index) { return static_cast<float>(c.Number(index)); }

// Assets and meshes are always shared; a script hands back the plain object.
template <class T>
std::shared_ptr<T> SharedAsset(T* asset) {
  // Null becomes an empty shared_ptr, so the setters can pass on a missing asset. Calling
  // shared_from_this through a null pointer would be undefined behaviour.
  if (asset == nullptr) return nullptr;
  // Joins the ownership the asset already has. A new shared_ptr built from the raw pointer would
  // start a second count and delete the asset twice. The asset must already be held by a
  // shared_ptr, or shared_from_this throws std::bad_weak_ptr. The cast brings back the type T.
  return std::static_pointer_cast<T>(asset->shared_from_this());
}
// SharedAsset with the type fixed to Mesh, used by both sharedMesh setters.
std::shared_ptr<Mesh> SharedMesh(Mesh* mesh) { return SharedAsset(mesh); }

// --- textures ---

int TextureWidth(CallContext& c) { return c.Push(c.Self<Texture>().width()); }
int TextureHeight(CallContext& c) { return c.Push(c.Self<Texture>().height()); }
// Takes width, height and an optional depth: called with (256, 128), argument 3 is nil and depth
// becomes 0. Width and height have no default here.
int NewRenderTexture(CallContext& c) {
  int depth = c.IsNil(3) ? 0 : static_cast<int>(c.Integer(3));
  return PushOwned(c, std::make_shared<RenderTexture>(static_cast<int>(c.Integer(1)),
                                                      static_cast<int>(c.Integer(2)), depth));
}
int RenderTextureDepth(CallContext& c) { return c.Push(c.Self<RenderTexture>().depth()); }
int RenderTextureCreate(CallContext& c) { return c.Push(c.Self<RenderTexture>().Create()); }
int RenderTextureIsCreated(CallContext& c) { return c.Push(c.Self<RenderTexture>().IsCreated()); }
// Only forwards to Release. The RenderTexture object itself is not destroyed here, so a script can
// go on to ask IsCreated or call Create.
int RenderTextureRelease(CallContext& c) {
  c.Self<RenderTexture>().Release();
  return 0;
}

// --- shaders and global values ---

// Shader and material vectors take every part: a missing one is an error, not a zero.
Vector4 WholeVector4Arg(CallContext& c, int index) {
  LuaTable t = c.Table(index);
  // Reads one part of the table. The number is reached through a pointer into v, so it is copied
  // out as a float before v goes out of scope.
  auto field = [&](const char* key) {
    const LuaValue v = t.Get(key);
    const double* n = v.As<double>();
    // A part that is absent or not a number ends the whole call before the caller has set
    // anything. With {x=1, y=2, z=3} the first three reads succeed and w throws. The message names
    // the argument, not the part.
    if (n == nullptr)
      throw std::runtime_error("bad argument #" + std::to_string(index) + " (a table {x, y, z, w} expected)");
    return static_cast<float>(*n);
  };
  // Braces evaluate from left to right, so the parts are checked in the order x, y, z, w and the
  // first bad one stops the rest.
  return {field("x"), field("y"), field("z"), field("w")};
}
// Find takes no shader, so the name is argument 1. The raw pointer stays valid while PushObject
// runs even if it comes from a temporary shared_ptr, since temporaries live to the end of the full
// expression.
int ShaderFind(CallContext& c) { return PushObject(c, FindShader(c.String(1)).get()); }
int ShaderPasses(CallContext& c) { return c.Push(ShaderPassCount(c.Self<Shader>())); }
// The global setters and getters have no self: the name is argument 1 and the value argument 2. In
// the material methods both sit one place later, because the material itself is argument 1.
int ShaderSetGlobalFloat(CallContext& c) {
  ShaderGlobals::SetFloat(c.String(1), Float(c, 2));
  return 0;
}
int ShaderSetGlobalColor(CallContext& c) {
  ShaderGlobals::SetColor(c.String(1), ColorArg(c, 2));
  return 0;
}
int ShaderSetGlobalVector(CallContext& c) {
  ShaderGlobals::SetVector(c.String(1), WholeVector4Arg(c, 2));
  return 0;
}
// Passes a shared_ptr rather than the raw pointer, so the globals can hold the texture after the
// script has let go of it.
int ShaderSetGlobalTexture(CallContext& c) {
  ShaderGlobals::SetTexture(c.String(1), SharedAsset(c.Object<Texture>(2)));
  return 0;
}
int ShaderGetGlobalVector(CallContext& c) { return PushVector4(c, ShaderGlobals::GetVector(c.String(1))); }
int ShaderGetGlobalTexture(CallContext& c) {
  return PushObject(c, ShaderGlobals::GetTexture(c.String(1)).get());
}

// --- materials ---

// new Material(shader) or new Material(material).
int NewMaterial(CallContext& c) {
  // The material case is tried first. dynamic_cast gives null both for a null pointer and for an
  // object of another type, so anything that is not a material falls through to the shader case. A
  // material is duplicated with its copy constructor, and the script owns the new object
  // separately from the source.
  if (Material* other = dynamic_cast<Material*>(ToEngineObject(c.Value(1))))
    return PushOwned(c, std::make_shared<Material>(*other));
  return PushOwned(c, std::make_shared<Material>(SharedAsset(c.Object<Shader>(1))));
}
int MaterialShader(CallContext& c) { return PushObject(c, c.Self<Material>().shader().get()); }
// Behind the writable shader property: the material is argument 1 and the new value argument 2,
// and no result is returned. The other property setters written out here follow the same layout.
int MaterialSetShader(CallContext& c) {
  c.Self<Material>().set_shader(SharedAsset(c.Object<Shader>(2)));
  return 0;
}
int MaterialQueue(CallContext& c) { return c.Push(c.Self<Material>().renderQueue()); }
int MaterialSetQueue(CallContext& c) {
  c.Self<Material>().set_renderQueue(static_cast<int>(c.Integer(2)));
  return 0;
}
int MaterialColor(CallContext& c) { return PushColor(c, c.Self<Material>().color()); }
// Setter of the color property, so the color is argument 2. MaterialSetColor below serves the
// method SetColor(name, color) and finds the color at argument 3.
int MaterialSetColorProperty(CallContext& c) {
  c.Self<Material>().set_color(ColorArg(c, 2));
  return 0;
}
int MaterialMainTexture(CallContext& c) { return PushObject(c, c.Self<Material>().mainTexture().get()); }
int MaterialSetMainTexture(CallContext& c) {
  c.Self<Material>().set_mainTexture(SharedAsset(c.Object<Texture>(2)));
  return 0;
}
int MaterialPassCount(CallContext& c) { return c.Push(c.Self<Material>().passCount()); }
// Widening to double does not undo the rounding done on the way in: a script that stores 0.1 with
// SetFloat reads back about 0.1000000015, so comparing it with 0.1 for equality fails.
int MaterialGetFloat(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<Material>().GetFloat(c.String(2))));
}
int MaterialSetFloat(CallContext& c) {
  c.Self<Material>().SetFloat(c.String(2), Float(c, 3));
  return 0;
}
int MaterialGetInt(CallContext& c) { return c.Push(c.Self<Material>().GetInt(c.String(2))); }
int MaterialSetInt(CallContext& c) {
  c.Self<Material>().SetInt(c.String(2), static_cast<int>(c.Integer(3)));
  return 0;
}
int MaterialGetColor(CallContext& c) { return PushColor(c, c.Self<Material>().GetColor(c.String(2))); }
int MaterialSetColor(CallContext& c) {
  c.Self<Material>().SetColor(c.String(2), ColorArg(c, 3));
  return 0;
}
int MaterialGetVector(CallContext& c) { return PushVector4(c, c.Self<Material>().GetVector(c.String(2))); }
// WholeVector4Arg runs before SetVector is entered, so a table with a part missing leaves the
// property as it was.
int MaterialSetVector(CallContext& c) {
  c.Self<Material>().SetVector(c.String(2), WholeVector4Arg(c, 3));
  return 0;
}
int MaterialGetTexture(CallContext& c) {
  return PushObject(c, c.Self<Material>().GetTexture(c.String(2)).get());
}
int MaterialSetTexture(CallContext& c) {
  c.Self<Material>().SetTexture(c.String(2), SharedAsset(c.Object<Texture>(3)));
  return 0;
}
int MaterialHasProperty(CallContext& c) { return c.Push(c.Self<Material>().HasProperty(c.String(2))); }
int MaterialCopyProperties(CallContext& c) {
  Material* other = c.Object<Material>(2);
  // The source is dereferenced just below, so a null pointer has to become a script error first.
  if (other == nullptr) throw std::runtime_error("CopyPropertiesFromMaterial: the material is missing");
  c.Self<Material>().CopyPropertiesFromMaterial(*other);
  return 0;
}

// --- property blocks ---

int NewPropertyBlock(CallContext& c) { return c.PushOwned(std::make_shared<MaterialPropertyBlock>()); }
int BlockGetFloat(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<MaterialPropertyBlock>().GetFloat(c.String(2))));
}
int BlockSetFloat(CallContext& c) {
  c.Self<MaterialPropertyBlock>().SetFloat(c.String(2), Float(c, 3));
  return 0;
}
int BlockGetColor(CallContext& c) {
  return PushColor(c, c.Self<MaterialPropertyBlock>().GetColor(c.String(2)));
}
int BlockSetColor(CallContext& c) {
  c.Self<MaterialPropertyBlock>().SetColor(c.String(2), ColorArg(c, 3));
  return 0;
}
int BlockClear(CallContext& c) {
  c.Self<MaterialPropertyBlock>().Clear();
  return 0;
}
int BlockIsEmpty(CallContext& c) { return c.Push(c.Self<MaterialPropertyBlock>().isEmpty()); }

// --- meshes ---

int NewMesh(CallContext& c) { return PushOwned(c, std::make_shared<Mesh>()); }
int MeshVertexCount(CallContext& c) { return c.Push(c.Self<Mesh>().vertexCount()); }
int MeshSubMeshCount(CallContext& c) { return c.Push(c.Self<Mesh>().subMeshCount()); }
int MeshClear(CallContext& c) {
  c.Self<Mesh>().Clear();
  return 0;
}
int MeshMarkDynamic(CallContext& c) {
  c.Self<Mesh>().MarkDynamic();
  return 0;
}
int MeshRecalculateNormals(CallContext& c) {
  c.Self<Mesh>().RecalculateNormals();
  return 0;
}
int MeshRecalculateBounds(CallContext& c) {
  c.Self<Mesh>().RecalculateBounds();
  return 0;
}
int FilterMesh(CallContext& c) { return PushObject(c, c.Self<MeshFilter>().sharedMesh.get()); }
// The filter is a shared owner of its mesh: assigning drops its reference to the former mesh and
// takes one on the new mesh. A null mesh leaves the field empty.
int FilterSetMesh(CallContext& c) {
  c.Self<MeshFilter>().sharedMesh = SharedMesh(c.Object<Mesh>(2));
  return 0;
}
int SkinnedMesh(CallContext& c) { return PushObject(c, c.Self<SkinnedMeshRenderer>().sharedMesh.get()); }
// Same ownership as FilterSetMesh, but on the skinned renderer's own sharedMesh field; setting one
// does not touch the other.
int SkinnedSetMesh(CallContext& c) {
  c.Self<SkinnedMeshRenderer>().sharedMesh = SharedMesh(c.Object<Mesh>(2));
  return 0;
}

// --- renderers ---

int RendererEnabled(CallContext& c) { return c.Push(c.Self<Renderer>().enabled); }
int RendererSetEnabled(CallContext& c) {
  c.Self<Renderer>().enabled = c.Bool(2);
  return 0;
}
int RendererSharedMaterial(CallContext& c) {
  return PushObject(c, c.Self<Renderer>().sharedMaterial().get());
}
int RendererSetSharedMaterial(CallContext& c) {
  c.Self<Renderer>().set_sharedMaterial(SharedAsset(c.Object<Material>(2)));
  return 0;
}
// Goes through material(), a different accessor from the sharedMaterial() used above. This
// property has no setter, so scripts assign a material through sharedMaterial.
int RendererMaterial(CallContext& c) { return PushObject(c, c.Self<Renderer>().material().get()); }
int RendererMaterialCount(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<Renderer>().sharedMaterials.size()));
}
// Scripts can switch shadows off but not on again through this class: castsShadows has no setter,
// and no handler here writes another mode.
int RendererShadowsOff(CallContext& c) {
  c.Self<Renderer>().shadowCastingMode = ShadowCastingMode::Off;
  return 0;
}
// True for each mode other than Off, so a script learns whether shadows are cast but not in which
// mode.
int RendererCastsShadows(CallContext& c) {
  return c.Push(c.Self<Renderer>().shadowCastingMode != ShadowCastingMode::Off);
}
// Returns a reference, so null must be ruled out first; both property block methods rely on that.
// The renderer is argument 1, so a bad block in renderer:SetPropertyBlock(block) is reported as
// #2.
MaterialPropertyBlock& BlockArg(CallContext& c, int index) {
  auto* block = c.Object<MaterialPropertyBlock>(index);
  if (block == nullptr)
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (a property block expected)");
  return *block;
}
// Hands the renderer the script's own block and returns no Lua value, so the caller reads the
// result from the block it passed in.
int RendererGetPropertyBlock(CallContext& c) {
  c.Self<Renderer>().GetPropertyBlock(BlockArg(c, 2));
  return 0;
}
int RendererSetPropertyBlock(CallContext& c) {
  c.Self<Renderer>().SetPropertyBlock(BlockArg(c, 2));
  return 0;
}

int LinePositionCount(CallContext& c) { return c.Push(c.Self<LineRenderer>().positionCount()); }
int LineSetPositionCount(CallContext& c) {
  c.Self<LineRenderer>().set_positionCount(static_cast<int>(c.Integer(2)));
  return 0;
}
// The index goes on as given, with no shift for Lua's habit of counting from 1: SetPosition(0, v)
// addresses index 0. The vector is argument 3, so a wrong type is reported as #3.
int LineSetPosition(CallContext& c) {
  c.Self<LineRenderer>().SetPosition(static_cast<int>(c.Integer(2)), VectorArg(c, 3));
  return 0;
}
int LineGetPosition(CallContext& c) {
  return PushVector(c, c.Self<LineRenderer>().GetPosition(static_cast<int>(c.Integer(2))));
}

int TrailClear(CallContext& c) {
  c.Self<TrailRenderer>().Clear();
  return 0;
}
int TrailPositionCount(CallContext& c) { return c.Push(c.Self<TrailRenderer>().positionCount()); }
int TrailGetPosition(CallContext& c) {
  return PushVector(c, c.Self<TrailRenderer>().GetPosition(static_cast<int>(c.Integer(2))));
}

// --- colliders ---

int ColliderCenter(CallContext& c) { return PushVector(c, c.Self<BoxCollider>().center); }
// Replaces the whole vector. Reading center gives the script a separate Vector3, so changing its x
// does not move the collider until the script assigns the vector back.
int ColliderSetCenter(CallContext& c) {
  c.Self<BoxCollider>().center = VectorArg(c, 2);
  return 0;
}
int ColliderSize(CallContext& c) { return PushVector(c, c.Self<BoxCollider>().size); }
int ColliderSetSize(CallContext& c) {
  c.Self<BoxCollider>().size = VectorArg(c, 2);
  return 0;
}
int ColliderIsTrigger(CallContext& c) { return c.Push(c.Self<BoxCollider>().isTrigger); }
int ColliderSetIsTrigger(CallContext& c) {
  c.Self<BoxCollider>().isTrigger = c.Bool(2);
  return 0;
}

}  // namespace

// Accepts a lua::Color and nothing else, and copies its parts into the engine's type. The LuaValue
// is kept in a local because v points into it and must not outlive it.
engine::Color ColorArg(CallContext& c, int index) {
  LuaValue value = c.Value(index);
  const lua::Color* v = value.As<lua::Color>();
  if (v == nullptr)
    throw std::runtime_error("bad argument #" + std::to_string(index) + " (engine.Color expected)");
  return {v->r, v->g, v->b, v->a};
}

// The reverse of ColorArg. The parts are copied one by one because engine::Color and lua::Color
// are separate types.
int PushColor(CallContext& c, engine::Color v) { return c.Push(lua::Color{v.r, v.g, v.b, v.a}); }

void RegisterEngineTexture(ClassRegistry& r) {
  EngineClass<Texture>(r, "engine.Texture")
      .Base<engine::Object>()
      .Property("width", &TextureWidth)
      .Property("height", &TextureHeight);
}

// Adds no members and no constructor of its own; what a script can use comes from the Texture
// base.
void RegisterEngineTexture2D(ClassRegistry& r) {
  EngineClass<Texture2D>(r, "engine.Texture2D").Base<Texture>();
}

void RegisterEngineRenderTexture(ClassRegistry& r) {
  EngineClass<RenderTexture>(r, "engine.RenderTexture")
      .Base<Texture>()
      .Constructor(&NewRenderTexture)
      .Property("depth", &RenderTextureDepth)
      .Method("Create", &RenderTextureCreate)
      .Method("IsCreated", &RenderTextureIsCreated)
      .Method("Release", &RenderTextureRelease);
}

// Find and the global functions share the class table with passCount, but passCount alone reads a
// shader as self.
void RegisterEngineShader(ClassRegistry& r) {
  EngineClass<Shader>(r, "engine.Shader")
      .Base<engine::Object>()
      .Method("Find", &ShaderFind)
      .Property("passCount", &ShaderPasses)
      .Method("SetGlobalFloat", &ShaderSetGlobalFloat)
      .Method("SetGlobalColor", &ShaderSetGlobalColor)
      .Method("SetGlobalVector", &ShaderSetGlobalVector)
      .Method("GetGlobalVector", &ShaderGetGlobalVector)
      .Method("SetGlobalTexture", &ShaderSetGlobalTexture)
      .Method("GetGlobalTexture", &ShaderGetGlobalTexture);
}

// Color and main texture can be reached in two ways: as properties without a name, or through the
// Get and Set methods, which take the shader property's name first.
void RegisterEngineMaterial(ClassRegistry& r) {
  EngineClass<Material>(r, "engine.Material")
      .Base<engine::Object>()
      .Constructor(&NewMaterial)
      .Property("shader", &MaterialShader, &MaterialSetShader)
      .Property("renderQueue", &MaterialQueue, &MaterialSetQueue)
      .Property("color", &MaterialColor, &MaterialSetColorProperty)
      .Property("mainTexture", &MaterialMainTexture, &MaterialSetMainTexture)
      .Property("passCount", &MaterialPassCount)
      .Method("GetFloat", &MaterialGetFloat)
      .Method("SetFloat", &MaterialSetFloat)
      .Method("GetInt", &MaterialGetInt)
      .Method("SetInt", &MaterialSetInt)
      .Method("GetColor", &MaterialGetColor)
      .Method("SetColor", &MaterialSetColor)
      .Method("GetVector", &MaterialGetVector)
      .Method("SetVector", &MaterialSetVector)
      .Method("GetTexture", &MaterialGetTexture)
      .Method("SetTexture", &MaterialSetTexture)
      .Method("HasProperty", &MaterialHasProperty)
      .Method("CopyPropertiesFromMaterial", &MaterialCopyProperties);
}

// Registered with r.Class and no base, unlike the EngineClass types around it. Its constructor
// therefore uses the context's PushOwned, since the local helper takes only a shared_ptr to
// engine::Object.
void RegisterEngineMaterialPropertyBlock(ClassRegistry& r) {
  r.Class<MaterialPropertyBlock>("engine.MaterialPropertyBlock")
      .Constructor(&NewPropertyBlock)
      .Method("GetFloat", &BlockGetFloat)
      .Method("SetFloat", &BlockSetFloat)
      .Method("GetColor", &BlockGetColor)
      .Method("SetColor", &BlockSetColor)
      .Method("Clear", &BlockClear)
      .Property("isEmpty", &BlockIsEmpty);
}

void RegisterEngineMesh(ClassRegistry& r) {
  EngineClass<Mesh>(r, "engine.Mesh")
      .Base<engine::Object>()
      .Constructor(&NewMesh)
      .Property("vertexCount", &MeshVertexCount)
      .Property("subMeshCount", &MeshSubMeshCount)
      .Method("Clear", &MeshClear)
      .Method("MarkDynamic", &MeshMarkDynamic)
      .Method("RecalculateNormals", &MeshRecalculateNormals)
      .Method("RecalculateBounds", &MeshRecalculateBounds);
}

void RegisterEngineMeshFilter(ClassRegistry& r) {
  EngineClass<MeshFilter>(r, "engine.MeshFilter")
      .Base<Component>()
      .Property("sharedMesh", &FilterMesh, &FilterSetMesh);
}

// The mesh, skinned mesh, line and trail renderers below name Renderer as their base, so these
// handlers must work through Self<Renderer>() on objects of the derived types too.
void RegisterEngineRenderer(ClassRegistry& r) {
  EngineClass<Renderer>(r, "engine.Renderer")
      .Base<Component>()
      .Property("enabled", &RendererEnabled, &RendererSetEnabled)
      .Property("sharedMaterial", &RendererSharedMaterial, &RendererSetSharedMaterial)
      .Property("material", &RendererMaterial)
      .Property("materialCount", &RendererMaterialCount)
      .Property("castsShadows", &RendererCastsShadows)
      .Method("TurnOffShadows", &RendererShadowsOff)
      .Method("GetPropertyBlock", &RendererGetPropertyBlock)
      .Method("SetPropertyBlock", &RendererSetPropertyBlock);
}

void RegisterEngineMeshRenderer(ClassRegistry& r) {
  EngineClass<MeshRenderer>(r, "engine.MeshRenderer").Base<Renderer>();
}

void RegisterEngineSkinnedMeshRenderer(ClassRegistry& r) {
  EngineClass<SkinnedMeshRenderer>(r, "engine.SkinnedMeshRenderer")
      .Base<Renderer>()
      .Property("sharedMesh", &SkinnedMesh, &SkinnedSetMesh);
}

// Plain fields use Get and Set with a member pointer as template argument and need no handler of
// their own. The position count goes through LineRenderer's methods, so it has handlers written
// out above.
void RegisterEngineLineRenderer(ClassRegistry& r) {
  EngineClass<LineRenderer>(r, "engine.LineRenderer")
      .Base<Renderer>()
      .Property("positionCount", &LinePositionCount, &LineSetPositionCount)
      .Method("SetPosition", &LineSetPosition)
      .Method("GetPosition", &LineGetPosition)
      .Property("widthMultiplier", &Get<&LineRenderer::widthMultiplier>, &Set<&LineRenderer::widthMultiplier>)
      .Property("startWidth", &Get<&LineRenderer::startWidth>, &Set<&LineRenderer::startWidth>)
      .Property("endWidth", &Get<&LineRenderer::endWidth>, &Set<&LineRenderer::endWidth>)
      .Property("startColor", &Get<&LineRenderer::startColor>, &Set<&LineRenderer::startColor>)
      .Property("endColor", &Get<&LineRenderer::endColor>, &Set<&LineRenderer::endColor>)
      .Property("numCornerVertices", &Get<&LineRenderer::numCornerVertices>,
                &Set<&LineRenderer::numCornerVertices>);
}

// Unlike the line renderer, a trail offers its positions for reading only: positionCount has no
// setter and there is no SetPosition. Clear is the one call here that acts on them.
void RegisterEngineTrailRenderer(ClassRegistry& r) {
  EngineClass<TrailRenderer>(r, "engine.TrailRenderer")
      .Base<Renderer>()
      .Property("time", &Get<&TrailRenderer::time>, &Set<&TrailRenderer::time>)
      .Property("minVertexDistance", &Get<&TrailRenderer::minVertexDistance>,
                &Set<&TrailRenderer::minVertexDistance>)
      .Property("startWidth", &Get<&TrailRenderer::startWidth>, &Set<&TrailRenderer::startWidth>)
      .Property("endWidth", &Get<&TrailRenderer::endWidth>, &Set<&TrailRenderer::endWidth>)
      .Property("emitting", &Get<&TrailRenderer::emitting>, &Set<&TrailRenderer::emitting>)
      .Property("positionCount", &TrailPositionCount)
      .Method("GetPosition", &TrailGetPosition)
      .Method("Clear", &TrailClear);
}

// Center and size cross as whole Vector3 values, and both setters throw on any other type before
// the field is touched.
void RegisterEngineBoxCollider(ClassRegistry& r) {
  EngineClass<BoxCollider>(r, "engine.BoxCollider")
      .Base<Collider>()
      .Property("center", &ColliderCenter, &ColliderSetCenter)
      .Property("size", &ColliderSize, &ColliderSetSize)
      .Property("isTrigger", &ColliderIsTrigger, &ColliderSetIsTrigger);
}

}  // namespace engine::lua
