/*
 * Checks how values for drawing are stored, copied and shared between their holders. Materials
 * keep typed properties and take their pass count and queue from the shader text unless a queue is
 * set. Renderers start from a shared material and swap in their own copy when material() or
 * materials() is asked for, while property blocks are copied in and out and leave the material
 * alone. Line renderer points, material files and global shader values are covered as well. A
 * common fixture supplies the shader, whose text is written so that a wrong pass count or queue
 * shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/shader_globals.h"
#include "platform/render/shader_info.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"

namespace {

using engine::Color;
using engine::Material;
using engine::Shader;
using engine::Vector3;
using engine::Vector4;

// Wraps the body in a complete shader source. The queue and pass tests depend on this text,
// because those values are read out of it.
std::shared_ptr<Shader> MakeShader(const std::string& name, const std::string& body) {
  return std::make_shared<Shader>(name, name, "Shader \"" + name + "\" {\n" + body + "\n}");
}

class MaterialTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the driver and the shader and destroyed after both.
  testsupport::SingletonReset reset;
  testsupport::FrameDriver driver;
  // The first sub-shader has two real passes and a commented one, the second has three. Counting
  // the comment would give 3 and counting both sub-shaders 5, so the expected 2 is reached by one
  // reading alone.
  std::shared_ptr<Shader> shader = MakeShader("Custom/Line", R"(
    Properties { _Color ("Tint", Color) = (1,1,1,1) }
    SubShader {
      Tags { "Queue"="Transparent+5" "RenderType"="Transparent" }
      // Pass { commented out }
      Pass { Name "Base" }
      Pass { Name "Glow" }
    }
    SubShader { Pass { } Pass { } Pass { } }
    Fallback "Mobile/Diffuse")");
};

TEST_F(MaterialTest, TypedPropertiesReadBackExactly) {
  Material m(shader);
  auto texture = std::make_shared<engine::RenderTexture>(64, 32, 0);
  engine::Matrix4x4 matrix =
      engine::Matrix4x4::TRS({1, 2, 3}, engine::Quaternion::Euler(0, 30, 0), {2, 2, 2});
  m.SetFloat("_Speed", 0.1f);
  m.SetInt("_Big", 16777217);  // beyond a float's integers
  m.SetColor("_Tint", {0.2f, 0.4f, 0.6f, 0.8f});
  m.SetVector("_Dir", {1, -2, 3, -4});
  m.SetTexture("_NoiseTex", texture);
  m.SetMatrix("_World", matrix);
  m.set_color({1, 0, 0, 1});
  m.set_mainTexture(texture);

  EXPECT_EQ(m.GetFloat("_Speed"), 0.1f);
  // The value is 2^24 + 1, the first whole number a float cannot hold. Reading it back exactly
  // shows that ints are not stored as floats.
  EXPECT_EQ(m.GetInt("_Big"), 16777217);
  EXPECT_EQ(m.GetColor("_Tint"), (Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_EQ(m.GetVector("_Tint"), (Vector4{0.2f, 0.4f, 0.6f, 0.8f}));  // colours and vectors are one kind
  EXPECT_EQ(m.GetColor("_Dir"), (Color{1, -2, 3, -4}));
  EXPECT_EQ(m.GetTexture("_NoiseTex"), texture);
  // Compares the bytes of the whole array, so a value that is merely close would fail.
  EXPECT_EQ(std::memcmp(m.GetMatrix("_World").m, matrix.m, sizeof matrix.m), 0);
  // set_color and the property named _Color are one slot: what the setter wrote is found under the
  // name, and color() reads the same value.
  EXPECT_EQ(m.GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m.mainTexture(), texture);
  EXPECT_EQ(m.GetFloat("_Big"), 16777216.0f);  // ints read as floats convert
  // Unset names and other kinds read as zero values.
  EXPECT_EQ(m.GetFloat("_None"), 0);
  EXPECT_EQ(m.GetColor("_None"), (Color{0, 0, 0, 0}));
  // The name exists but holds a float. Asking for another kind gives null instead of
  // reinterpreting the stored value.
  EXPECT_EQ(m.GetTexture("_Speed"), nullptr);
  EXPECT_TRUE(m.HasProperty("_Speed"));
  EXPECT_FALSE(m.HasProperty("_None"));
}

TEST_F(MaterialTest, ShaderGivesPassesAndQueueUntilOneIsSet) {
  Material m(shader);
  EXPECT_EQ(m.shader(), shader);
  EXPECT_EQ(m.shaderName(), "Custom/Line");
  EXPECT_EQ(m.passCount(), 2);  // the first sub-shader's, without the commented one
  EXPECT_EQ(m.renderQueue(), engine::RenderQueue::Transparent + 5);
  m.set_renderQueue(2100);
  EXPECT_EQ(m.renderQueue(), 2100);
  // A queue of -1 takes the override away, and the material follows the shader's tag again: 3000
  // for Transparent plus 5.
  m.set_renderQueue(-1);
  EXPECT_EQ(m.renderQueue(), 3005);

  struct Case {
    const char* tags;
    int queue;
  };
  // A queue tag is a known name with an optional signed offset, so AlphaTest-50 is 2450 - 50 =
  // 2400. A missing tag, an unknown name or an offset that is no number all fall back to 2000, the
  // value of Geometry.
  const Case cases[] = {{"", 2000},
                        {R"(Tags { "Queue" = "Background" })", 1000},
                        {R"(Tags { "Queue"="AlphaTest-50" })", 2400},
                        {R"(Tags { "Queue"="Overlay+1" })", 4001},
                        {R"(Tags { "Queue"="Sideways" })", 2000},
                        {R"(Tags { "Queue"="Geometry+x" })", 2000}};
  for (const auto& c : cases) {
    auto s = MakeShader("Q", std::string("SubShader { ") + c.tags + " }");
    EXPECT_EQ(engine::ShaderRenderQueue(*s), c.queue) << c.tags;
    EXPECT_EQ(engine::ShaderPassCount(*s), 1) << c.tags;  // no explicit pass still draws once
  }
  // Without any shader there is still one pass, as for a shader that declares none.
  EXPECT_EQ(Material(nullptr).passCount(), 1);
}

// The copy takes over name, shader, queue, flags and properties, but gets its own instance ID. The
// original is read only after all changes to the copy, so any storage the two shared would show.
TEST_F(MaterialTest, CopiesAreIndependent) {
  Material original(shader);
  original.set_name("Road");
  original.SetFloat("_Speed", 1);
  original.SetColor("_Color", Color::white());
  original.set_renderQueue(2500);
  original.set_hideFlags(engine::HideFlags::DontSave);

  Material copy(original);
  EXPECT_EQ(copy.name(), "Road");
  EXPECT_EQ(copy.shader(), shader);
  EXPECT_EQ(copy.renderQueue(), 2500);
  EXPECT_EQ(copy.hideFlags(), engine::HideFlags::DontSave);
  EXPECT_NE(copy.GetInstanceID(), original.GetInstanceID());
  copy.SetFloat("_Speed", 2);
  copy.SetColor("_Color", Color::black());
  // Adds a name the original lacks, to catch a shared property table and not just shared values.
  copy.SetFloat("_Extra", 3);
  copy.set_renderQueue(3000);
  copy.set_shader(MakeShader("Other", ""));
  EXPECT_EQ(original.GetFloat("_Speed"), 1);
  EXPECT_EQ(original.GetColor("_Color"), Color::white());
  EXPECT_FALSE(original.HasProperty("_Extra"));
  EXPECT_EQ(original.renderQueue(), 2500);
  EXPECT_EQ(original.shader(), shader);
}

TEST_F(MaterialTest, MaterialFileReadsTypedValues) {
  auto m = engine::ReadMaterial("ground", R"({"shader":"Custom/Nowhere","renderQueue":2450,"properties":{
      "_Speed": 1.5, "_Color": [1, 0.5, 0, 1], "_M": [1,0,0,4, 0,1,0,5, 0,0,1,6, 0,0,0,1],
      "_Skipped": "tex.png", "_Odd": [1, 2, 3], "_Mixed": [1, "a", 2, 3]}})");
  EXPECT_EQ(m->name(), "ground");
  EXPECT_EQ(m->shaderName(), "Custom/Nowhere");
  EXPECT_EQ(m->shader(), nullptr);  // no bundle declares it
  EXPECT_EQ(m->renderQueue(), 2450);
  EXPECT_EQ(m->GetFloat("_Speed"), 1.5f);
  EXPECT_EQ(m->GetColor("_Color"), (Color{1, 0.5f, 0, 1}));
  // The sixteen numbers are read row by row, which puts the translation in the fourth, eighth and
  // twelfth place. Moving the origin by the matrix therefore gives (4, 5, 6).
  EXPECT_EQ(m->GetMatrix("_M").MultiplyPoint({0, 0, 0}), (Vector3{4, 5, 6}));
  // A value of the wrong form is dropped on its own while the rest of the file loads: a string
  // among the properties, a list of three numbers, and a list of four with a string in it.
  EXPECT_FALSE(m->HasProperty("_Skipped"));
  EXPECT_FALSE(m->HasProperty("_Odd"));
  EXPECT_FALSE(m->HasProperty("_Mixed"));
  // Damage to the file as a whole does throw, both for valid JSON that is not an object and for
  // text that does not parse.
  EXPECT_THROW(engine::ReadMaterial("bad", "[1]"), std::runtime_error);
  EXPECT_THROW(engine::ReadMaterial("bad", "{"), std::exception);
}

TEST_F(MaterialTest, RendererMakesItsOwnInstanceOnFirstAccess) {
  auto shared = std::make_shared<Material>(shader);
  shared->set_name("Unit");
  shared->SetFloat("_Speed", 1);
  auto* a = engine::GameObject::Create("a")->AddComponent<engine::MeshRenderer>();
  auto* b = engine::GameObject::Create("b")->AddComponent<engine::MeshRenderer>();
  // With no material there is nothing to copy, so the call returns null and makes no empty
  // instance.
  EXPECT_EQ(a->material(), nullptr);
  a->set_sharedMaterial(shared);
  b->set_sharedMaterial(shared);

  auto own = a->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Unit (Instance)");
  EXPECT_EQ(a->sharedMaterial(), own);     // the instance replaces the shared material
  EXPECT_EQ(a->material(), own);           // and is made once
  EXPECT_EQ(b->sharedMaterial(), shared);  // other renderers keep the shared one
  own->SetFloat("_Speed", 5);
  EXPECT_EQ(shared->GetFloat("_Speed"), 1);

  // Another renderer's instance, or a new shared material, is not this renderer's own.
  b->set_sharedMaterial(own);
  // What counts is who made the instance, not that it is one. This material belongs to a, so b
  // copies it again and a second suffix is added to the name.
  auto bOwn = b->material();
  EXPECT_NE(bOwn, own);
  EXPECT_EQ(bOwn->name(), "Unit (Instance) (Instance)");
  // Setting a shared material ends the use of the earlier instance, and the next access makes a
  // new copy instead of bringing the old one back.
  a->set_sharedMaterial(shared);
  EXPECT_NE(a->material(), own);

  // Material lists: instances for every slot; removing the last keeps the others.
  auto second = std::make_shared<Material>(shader);
  // The list is written directly here. materials() has to notice that neither slot holds an
  // instance of this renderer and replace both.
  a->sharedMaterials = {shared, second};
  auto list = a->materials();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(list[0], shared);
  EXPECT_NE(list[1], second);
  // A repeated call returns the same pointers. Making new copies each time would lose values set
  // on the earlier ones.
  EXPECT_EQ(a->materials(), list);
  a->sharedMaterials.pop_back();
  EXPECT_EQ(a->materials(), (std::vector<std::shared_ptr<Material>>{list[0]}));
}

TEST_F(MaterialTest, PropertyBlocksAreCopiedInAndOut) {
  auto shared = std::make_shared<Material>(shader);
  auto* r = engine::GameObject::Create("r")->AddComponent<engine::MeshRenderer>();
  r->set_sharedMaterial(shared);
  r->shadowCastingMode = engine::ShadowCastingMode::Off;
  EXPECT_FALSE(r->HasPropertyBlock());

  engine::MaterialPropertyBlock block;
  r->GetPropertyBlock(block);
  // Reading from a renderer without a block gives an empty block, not an error.
  EXPECT_TRUE(block.isEmpty());
  block.SetFloat("_XFactor", 0.25f);
  block.SetColor("_Color", {1, 0, 0, 1});
  EXPECT_FALSE(r->HasPropertyBlock());  // nothing reaches the renderer until set
  r->SetPropertyBlock(block);
  block.SetFloat("_XFactor", 9);  // the renderer holds a copy

  engine::MaterialPropertyBlock back;
  r->GetPropertyBlock(back);
  EXPECT_EQ(back.GetFloat("_XFactor"), 0.25f);
  EXPECT_EQ(back.GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_FALSE(shared->HasProperty("_XFactor"));  // no material is touched or copied
  EXPECT_EQ(r->sharedMaterial(), shared);
  // Setting an empty block is the way to remove one: the renderer then reports that it has none.
  r->SetPropertyBlock({});
  EXPECT_FALSE(r->HasPropertyBlock());
}

TEST_F(MaterialTest, LineRendererKeepsItsPoints) {
  auto* line = engine::GameObject::Create("line")->AddComponent<engine::LineRenderer>();
  EXPECT_EQ(line->positionCount(), 0);
  line->set_positionCount(3);
  // Points added by raising the count start as default vectors.
  EXPECT_EQ(line->GetPositions(), (std::vector<Vector3>(3)));
  line->SetPositions({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});  // only the first 3 fit
  line->SetPosition(1, {-1, -1, -1});
  EXPECT_EQ(line->GetPositions(), (std::vector<Vector3>{{1, 2, 3}, {-1, -1, -1}, {7, 8, 9}}));
  line->SetPositions({{0, 0, 0}});  // a shorter list sets the first points
  EXPECT_EQ(line->GetPosition(0), (Vector3{0, 0, 0}));
  EXPECT_EQ(line->GetPosition(2), (Vector3{7, 8, 9}));
  {
    testsupport::LogCapture log;
    // Indices 3, -1 and 5 all lie outside the three points. Each access logs one error, which
    // makes the count of 3; the writes are dropped and the read returns a default vector.
    line->SetPosition(3, {1, 1, 1});
    line->SetPosition(-1, {1, 1, 1});
    EXPECT_EQ(line->GetPosition(5), Vector3{});
    EXPECT_EQ(log.count("out of bounds"), 3u);
  }
  line->set_positionCount(2);
  EXPECT_EQ(line->GetPositions(), (std::vector<Vector3>{{0, 0, 0}, {-1, -1, -1}}));
  // A negative count is taken as zero.
  line->set_positionCount(-4);
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(MaterialTest, GlobalValuesAreSetAndCleared) {
  auto grab = std::make_shared<engine::RenderTexture>(128, 128, 0);
  engine::ShaderGlobals::SetVector("terrainUVOffset", {0.5f, 0.25f, 2, 4});
  engine::ShaderGlobals::SetTexture("_GrabTextureMobile", grab);
  EXPECT_EQ(engine::ShaderGlobals::GetVector("terrainUVOffset"), (Vector4{0.5f, 0.25f, 2, 4}));
  EXPECT_EQ(engine::ShaderGlobals::GetTexture("_GrabTextureMobile"), grab);
  engine::ShaderGlobals::SetTexture("_GrabTextureMobile", nullptr);
  EXPECT_EQ(engine::ShaderGlobals::GetTexture("_GrabTextureMobile"), nullptr);
  // A name that was not set in this test reads as a zero vector, so callers need no check before
  // reading.
  EXPECT_EQ(engine::ShaderGlobals::GetVector("_UIClipArea"), Vector4{});
}

}  // namespace
