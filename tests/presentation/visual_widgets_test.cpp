// The small visual widgets on hand-stepped frames: the tint and its blend switch, the tilt
// parallax, the fur shells, the range dissolve, the movie player, spinning and pinning; the tint
// and the dissolve also from a real script state.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/resources.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/input/gyroscope.h"
#include "platform/input/input.h"
#include "platform/lua/engine_object.h"
#include "platform/media/video_player.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/transform.h"
#include "platform/ui/color_setter.h"
#include "presentation/battle_dissolve_controller.h"
#include "presentation/battle_dissolve_controller_lua.h"
#include "presentation/color_setter_lua.h"
#include "presentation/effect_rotate.h"
#include "presentation/frozen_pos_and_rot.h"
#include "presentation/gravity_controller.h"
#include "presentation/lightbeam_settings.h"
#include "presentation/play_cg.h"
#include "presentation/shell_controller.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/lua_fixture.h"
#include "support/temp_dir.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;

// The colour set here is the mark of an untouched material: tests compare against 0.2, 0.4, 0.6 to
// show that a tint did not reach it.
std::shared_ptr<Material> NewMaterial(const std::string& name) {
  auto m = std::make_shared<Material>(std::shared_ptr<engine::Shader>());
  m->set_name(name);
  m->set_color({0.2f, 0.4f, 0.6f, 1});
  return m;
}

// Takes a null material too, which the dissolve tests use for lines that get their material later.
// The renderer belongs to the object, so the returned pointer is only good while that object
// lives.
MeshRenderer* Shown(GameObject* go, std::shared_ptr<Material> m) {
  auto* r = go->AddComponent<MeshRenderer>();
  r->set_sharedMaterial(std::move(m));
  return r;
}

// The false keeps the child's local values instead of its world placement, so a new child sits
// exactly on its parent.
GameObject* Child(GameObject* parent, const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

class ColorSetterTest : public ::testing::Test {
 protected:
  testsupport::FrameDriver frames;
};

TEST_F(ColorSetterTest, HalfAlphaBlendsEveryOwnInstanceAndFullAlphaMakesThemOpaqueAgain) {
  GameObject* root = GameObject::Create("Deco");
  // Three renderers share this one material, so a tint written to the asset itself would show up
  // on the skipped renderer as well.
  auto shared = NewMaterial("rock");
  MeshRenderer* own = Shown(root, shared);
  MeshRenderer* below = Shown(Child(Child(root, "a"), "b"), shared);
  GameObject* avoided = Child(root, "shadow");
  avoided->set_tag(engine::ColorSetter::kAvoidTag);
  MeshRenderer* skipped = Shown(avoided, shared);
  auto* setter = root->AddComponent<engine::ColorSetter>();

  setter->set_color(Color::white());  // equal to the initial white: nothing collected
  EXPECT_TRUE(setter->collected().empty());
  EXPECT_EQ(own->sharedMaterial(), shared);

  struct Step {
    Color color;
    int src, dst;
  } steps[] = {{{1, 1, 1, 0.5f}, 5, 10}, {{1, 1, 1, 1}, 1, 0}, {{0.5f, 0, 0, 0.25f}, 5, 10}};
  // The steps run on the same setter, going from half alpha to full and back to a lower alpha, so
  // the blend values must be switched back as well as set. The pair 5 and 10 is expected below
  // full alpha, 1 and 0 at full alpha.
  for (const Step& s : steps) {
    setter->set_color(s.color);
    EXPECT_EQ(setter->color(), s.color);
    // Two and not three, as the tagged object is left out. The number stays the same over the
    // steps because the renderers are not collected again.
    ASSERT_EQ(setter->collected().size(), 2u);
    for (MeshRenderer* r : {own, below}) {
      auto m = r->sharedMaterial();
      EXPECT_NE(m, shared) << "a renderer's own copy is tinted, never the shared asset";
      EXPECT_EQ(m->color(), s.color);
      EXPECT_EQ(m->GetInt("_SrcBlend"), s.src);
      EXPECT_EQ(m->GetInt("_DstBlend"), s.dst);
    }
  }
  EXPECT_EQ(shared->color(), (Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(skipped->sharedMaterial(), shared) << "the tagged renderer keeps its own colour";
  // The blend values must land on the copies only, since a write to the shared asset would create
  // the property there.
  EXPECT_FALSE(shared->HasProperty("_SrcBlend"));
}

TEST_F(ColorSetterTest, CollectsOnceSkipsDestroyedInstancesAndDestroysItsOwnWithIt) {
  GameObject* root = GameObject::Create("Deco");
  MeshRenderer* first = Shown(root, NewMaterial("a"));
  MeshRenderer* second = Shown(Child(root, "b"), NewMaterial("b"));
  auto* setter = root->AddComponent<engine::ColorSetter>();
  setter->set_color({1, 0, 0, 1});
  // A copy of the list, whose shared pointers keep the materials in memory so that alive() can
  // still be asked after the setter is gone.
  auto collected = setter->collected();
  ASSERT_EQ(collected.size(), 2u);

  MeshRenderer* late = Shown(Child(root, "late"), NewMaterial("late"));
  collected[0]->Destroy();  // gone meanwhile (its bundle unloaded)
  setter->set_color({0, 1, 0, 0.5f});
  EXPECT_EQ(late->sharedMaterial()->color(), (Color{0.2f, 0.4f, 0.6f, 1})) << "added later: not tinted";
  EXPECT_EQ(second->sharedMaterial()->color(), (Color{0, 1, 0, 0.5f}));
  // The destroyed material keeps its place in the list and is passed over when a colour is set,
  // while the entries after it still get the tint.
  EXPECT_EQ(setter->collected().size(), 2u);

  engine::Object::Destroy(setter);
  // Destroy takes effect with the frame, so the setter's cleanup is checked only after this step.
  frames.Step();
  EXPECT_FALSE(collected[1]->alive()) << "the instances die with the tint";
  (void)first;
}

TEST(GravityControllerTest, TiltChangesAtOrAboveTheRangeMoveTheObjectWithinItsBounds) {
  testsupport::FrameDriver frames;
  // The gyroscope's state is static, so it is cleared here and again at the end to keep other
  // tests independent of it.
  engine::Gyroscope::Reset();
  auto* g = GameObject::Create("Parallax")->AddComponent<GravityController>();
  g->minX = -10;
  g->maxX = 10;
  g->minY = -4;
  g->maxY = 4;
  g->section = 0.3f;
  frames.Step();  // starts: switches the gyroscope on
  EXPECT_TRUE(engine::Gyroscope::enabled());
  EXPECT_EQ(g->transform()->localPosition(), engine::Vector3::zero());

  struct Case {
    float ax, ay;  // attitude x and y of the frame
    float x, y;    // local position after it
  } cases[] = {
      {0, 0.03f, -2, 0},           // ty up by 0.03: x moves by -0.03 * 20 / 0.3
      {0, 0.035f, -2, 0},          // a change of 0.005 moves nothing
      {0, 0.04f, -2, 0},           // nor does the next 0.005, though 0.01 gathered since the last move
      {-0.03f, 0.04f, -2, -0.8f},  // tx = -ax up by 0.03: y by -0.03 * 8 / 0.3
      {-0.03f, 1.5f, -10, -0.8f},  // clamped tilt (1), then clamped to the bound
  };
  // The rows build on each other: each starts from the position and tilt that the row before left
  // behind. Changes are measured from the previous frame and not from the last move, which is why
  // two steps of 0.005 never add up. In the last row the tilt goes from 0.04 to 1, which would
  // move x by -0.96 * 20 / 0.3 = -64, so the bound of -10 stops it.
  for (const Case& c : cases) {
    engine::Gyroscope::setAttitude({c.ax, c.ay, 0, 1});
    frames.Step();
    EXPECT_NEAR(g->transform()->localPosition().x, c.x, 1e-4) << c.ay;
    EXPECT_NEAR(g->transform()->localPosition().y, c.y, 1e-4) << c.ax;
  }
  // x holds the clamped attitude y and y holds the negated attitude x: 1.5 becomes 1 and -0.03
  // becomes 0.03.
  EXPECT_EQ(g->lastAttitude, (engine::Vector3{1, 0.03f, 0}));
  engine::Gyroscope::Reset();
}

// Sets up a skinned body and a separate fur object that points at it. The layers are built in the
// first stepped frame and not when the component is added, so SetUp can fill in the fields
// afterwards and a test can still change them before its first Step.
class ShellControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* body = GameObject::Create("Body");
    body->transform()->set_position({1, 2, 3});
    target = Shown(body, NewMaterial("skin"));
    skinTexture = std::make_shared<engine::Texture2D>("skin", 4, 4, "raw", std::vector<std::uint8_t>{});
    target->sharedMaterial()->set_mainTexture(skinTexture);
    shell = GameObject::Create("Fur")->AddComponent<ShellController>();
    shell->Target = target;
    shell->ShellShader = std::make_shared<engine::Shader>("fur.shader", "Custom/Fur", "");
    shell->FurForce = {0, -4, 2};
    shell->FurTenacity = 2;
    shell->FurColor = {0.5f, 0.5f, 0.5f, 1};
  }
  // Goes through the layer's renderer, so it returns the material in use right now, also after a
  // rebuild.
  std::shared_ptr<Material> LayerMaterial(int i) const {
    return shell->layers[static_cast<std::size_t>(i)]->GetComponent<engine::Renderer>()->sharedMaterial();
  }
  testsupport::FrameDriver frames;
  MeshRenderer* target = nullptr;
  std::shared_ptr<engine::Texture2D> skinTexture;
  ShellController* shell = nullptr;
};

TEST_F(ShellControllerTest, TenLayersGetStepwiseOffsetsBendsAndQueuesUnderTheContainer) {
  frames.Step();
  ASSERT_EQ(shell->layers.size(), 10u);
  ASSERT_TRUE(shell->_parent);
  EXPECT_EQ(shell->_parent->name(), "parent");
  EXPECT_EQ(shell->_parent->parent(), shell->transform());
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    GameObject* layer = shell->layers[static_cast<std::size_t>(i)].get();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->transform()->parent(), shell->_parent.get());
    EXPECT_EQ(layer->hideFlags(), engine::HideFlags::HideInHierarchy);
    // The fur object is not a child of the body, so this position can only come from the target.
    EXPECT_EQ(layer->transform()->position(), (engine::Vector3{1, 2, 3}));
    auto m = LayerMaterial(i);
    ASSERT_EQ(layer->GetComponent<engine::Renderer>()->sharedMaterials.size(), 1u);
    EXPECT_EQ(m->shader(), shell->ShellShader);
    // The queue rises by one per layer, which fixes the drawing order from layer 0 to layer 9.
    EXPECT_EQ(m->renderQueue(), 3000 + i);
    EXPECT_EQ(m->GetTexture("_MainTex"), skinTexture);
    EXPECT_EQ(m->GetColor("_Color"), shell->FurColor);
    // Runs from 0 for layer 0 to 0.9 for layer 9, and the same value is the base of the bend
    // checked below.
    EXPECT_FLOAT_EQ(m->GetFloat("_LayerOffset"), i * 0.1f);
  }
  EXPECT_EQ(LayerMaterial(0)->GetVector("_FurOffset"), (engine::Vector4{0, 0, 0, 0}));
  // With a tenacity of 2, layer 5 gets 0.5 squared = 0.25 of the force: (0, -4, 2) becomes (0, -1,
  // 0.5). Layer 0 has offset 0 and so does not bend at all.
  EXPECT_EQ(LayerMaterial(5)->GetVector("_FurOffset"), (engine::Vector4{0, -1, 0.5f, 0}))
      << "FurForce x 0.5^2";
}

TEST_F(ShellControllerTest, LayersTrailTheTargetTheInnermostFastest) {
  frames.Step();
  // Moves the target by 10 in one go. After a frame of 0.01 s layer 0 should be at 5 and layer 9
  // at 1.4.
  target->transform()->set_position({11, 2, 3});
  frames.Step(1, 0.01);
  // Factor s x dt x 20 with s = (10 - i) / 10 x 2: layer 0 moves 0.4 of the way, layer 9 0.04.
  EXPECT_NEAR(shell->layers[0]->transform()->position().x, 1 + 10 * 0.4f, 1e-4);
  EXPECT_NEAR(shell->layers[9]->transform()->position().x, 1 + 10 * 0.04f, 1e-4);
  // For layer 0 the factor is 2 x 0.1 x 20 = 4. Without the clamp the layer would shoot far past
  // 11.
  frames.Step(1, 0.1);  // factors above 1 clamp: no overshoot
  EXPECT_NEAR(shell->layers[0]->transform()->position().x, 11, 1e-4);
}

TEST_F(ShellControllerTest, RebuildsReplaceTheLayersAndDestroyTheEarlierMaterials) {
  frames.Step();
  // The layer is held by a Ref, which turns false on destruction. The material is held by a shared
  // pointer, which stays valid, so its alive() has to be asked instead.
  auto firstLayer = shell->layers[0];
  auto firstMaterial = LayerMaterial(0);
  shell->UpdateShellRunTime();
  frames.Step();
  EXPECT_FALSE(firstLayer) << "the old layer objects are gone after the frame";
  EXPECT_FALSE(firstMaterial->alive());
  ASSERT_EQ(shell->layers.size(), 10u);
  EXPECT_TRUE(LayerMaterial(0)->alive());
  // Ten and not twenty: the old layers have left the container, which itself is kept for the new
  // ones.
  EXPECT_EQ(shell->_parent->childCount(), 10);

  // No frame is stepped before the count, so this variant must have removed the old layers by the
  // time it returns, unlike the run-time one above.
  shell->UpdateShellEditor();  // at once
  EXPECT_EQ(shell->_parent->childCount(), 10);

  // The space key switches edit mode on: every frame builds anew, so the layers don't trail.
  engine::Input::SetKey(engine::KeyCode::Space, true);
  frames.Step();
  engine::Input::SetKey(engine::KeyCode::Space, false);
  // The key is already up again, so edit mode is a switch that stays on and not a state tied to
  // the held key.
  EXPECT_TRUE(shell->isEditFur);
  auto built = shell->layers[0];
  // No rebuild is asked for here. The layer vanishes only because edit mode builds anew in each
  // frame.
  frames.Step();
  EXPECT_FALSE(built);
  EXPECT_EQ(shell->_parent->childCount(), 10);

  // Taken after the last rebuild, so it belongs to the current set, the one the controller has to
  // clean up itself.
  auto held = LayerMaterial(3);
  engine::Object::Destroy(shell->gameObject());
  frames.Step();
  EXPECT_FALSE(held->alive()) << "the materials held at destruction die with the controller";
}

TEST_F(ShellControllerTest, WithoutATargetTheBuildIsAnError) {
  testsupport::LogCapture log;
  // The target is cleared before the first Step and so before the build, which then logs an error
  // and leaves the layer list empty.
  shell->Target = nullptr;
  frames.Step();
  EXPECT_TRUE(shell->layers.empty());
  EXPECT_TRUE(log.contains("no Target renderer"));
}

TEST(BattleDissolveControllerTest, EachLineGetsItsOwnCopyTheRangeScalesAndProcessDissolves) {
  testsupport::FrameDriver frames;
  auto* d = GameObject::Create("Range")->AddComponent<BattleDissolveController>();
  d->dissolveMat = NewMaterial("dissolve");
  std::vector<MeshRenderer*> renderers;
  for (int i = 0; i < 3; ++i) {
    GameObject* line = Child(d->gameObject(), "line" + std::to_string(i));
    // The lines start without any material, so whatever they show later was put there by Initiate.
    renderers.push_back(Shown(line, nullptr));
    d->lines.emplace_back(line);
  }
  d->Initiate(7.5f);
  // The range scales x and z only. The height stays 1.
  EXPECT_EQ(d->transform()->localScale(), (engine::Vector3{7.5f, 1, 7.5f}));
  EXPECT_FLOAT_EQ(d->maxDistance, 7.5f);
  ASSERT_EQ(d->materials().size(), 3u);
  d->SetProcess(0.25f);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(renderers[i]->sharedMaterial(), d->materials()[i]);
    EXPECT_NE(d->materials()[i], d->dissolveMat);
    // The shader value runs against the progress: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(d->materials()[i]->GetFloat("_DissolveV"), 0.75f);
  }
  EXPECT_FALSE(d->dissolveMat->HasProperty("_DissolveV"));

  // Copied before the next Initiate replaces the list, so the old materials can still be asked
  // whether they are alive.
  auto earlier = d->materials();
  d->Initiate(5);
  EXPECT_FALSE(earlier[0]->alive()) << "a new Initiate destroys the copies of the last";
  EXPECT_TRUE(d->materials()[0]->alive());

  // A line without a mesh renderer is an authoring error.
  d->lines.emplace_back(Child(d->gameObject(), "bare"));
  EXPECT_THROW(d->Initiate(5), std::runtime_error);
  // Whatever copies are held after the failed Initiate must still be destroyed together with the
  // component.
  auto held = d->materials();
  engine::Object::Destroy(d);
  frames.Step();
  for (const auto& m : held) EXPECT_FALSE(m->alive());
}

// Points the built-in resources at a temporary folder. Resources keeps static state, so it is
// reset before and after each test, and Builtin must be called before the widget wakes and looks
// for its clip.
class PlayCGTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setBuiltinResourcesPath(dir.str());
    engine::Resources::Reset();
  }
  void TearDown() override { engine::Resources::Reset(); }
  void Builtin(bool withMovie) {
    testsupport::BundleBuilder bundle("builtin");
    // This clip is in both variants, so without the movie the bundle still exists and still holds
    // a clip, just not the wanted one.
    bundle.Add("resources/Movie/other.json", R"({"videoClip": {"frameCount": 5, "frameRate": 30}})");
    if (withMovie)
      bundle.Add("resources/Movie/movie.json",
                 R"({"videoClip": {"frameCount": 90, "frameRate": 30, "audioTracks": 1}})");
    bundle.WriteTo(dir / "builtin.bundle");
  }
  testsupport::TempDir dir;
  testsupport::FrameDriver frames;
};

TEST_F(PlayCGTest, ThePreparedMoviePlaysWithItsSoundOnTheObjectsSource) {
  Builtin(true);
  GameObject* go = GameObject::Create("CG");
  // The object stays inactive while its parts are added, so PlayCG wakes only at SetActive(true),
  // when the player and the audio source are already there.
  go->SetActive(false);
  auto* player = go->AddComponent<engine::VideoPlayer>();
  auto* audio = go->AddComponent<engine::AudioSource>();
  go->AddComponent<PlayCG>();
  go->SetActive(true);
  ASSERT_TRUE(player->clip);
  EXPECT_EQ(player->clip->frameCount(), 90u);
  EXPECT_EQ(player->GetTargetAudioSource(0), audio);
  EXPECT_FALSE(player->isPlaying()) << "it waits for the prepared notice";
  // Preparation finishes within this frame, and its notice is what starts the playback.
  frames.Step();
  EXPECT_TRUE(player->isPrepared());
  EXPECT_TRUE(player->isPlaying());
  frames.Step(10);
  EXPECT_GE(player->frame(), 0);
}

TEST_F(PlayCGTest, WithoutTheClipNothingPlaysAndWithoutAPlayerCreationFails) {
  Builtin(false);
  GameObject* go = GameObject::Create("CG");
  go->SetActive(false);
  auto* player = go->AddComponent<engine::VideoPlayer>();
  go->AddComponent<PlayCG>();
  go->SetActive(true);
  frames.Step(3);
  EXPECT_FALSE(player->clip);
  EXPECT_FALSE(player->isPlaying());

  testsupport::LogCapture log;
  // This object is active, so PlayCG wakes inside AddComponent and the missing player is reported
  // without a stepped frame. The log capture therefore has to exist before this line.
  GameObject::Create("Bare")->AddComponent<PlayCG>();
  EXPECT_TRUE(log.contains("no video player"));
}

TEST(SpinAndPinTest, RotationFollowsRealTimeAndPinsHoldAfterTheParentMoved) {
  testsupport::FrameDriver frames;
  GameObject* parent = GameObject::Create("Parent");
  auto* spin = Child(parent, "Spin")->AddComponent<EffectRotate>();
  spin->SpeedY = 90;
  // With the time scale at 0 scaled time stands still, yet the object must turn by 90 x 0.5 = 45
  // degrees. The scale is static and is set back right after the step.
  engine::Time::setTimeScale(0);
  frames.Step(1, 0.5);
  engine::Time::setTimeScale(1);
  EXPECT_EQ(spin->transform()->localRotation(), engine::Quaternion::Euler(0, 45, 0));

  auto* pin = Child(parent, "Pin")->AddComponent<FrozenPosAndRot>();
  pin->frozenPos = true;
  pin->frozenRot = true;
  pin->pos = {5, 0, 5};
  pin->rot = {0, 30, 0};
  // The parent moves and turns after the pin's values are set. Those values are world values: the
  // pin must end at (5, 0, 5) with 30 degrees, not shifted by 100 or turned by another 90.
  parent->transform()->set_position({100, 0, 0});
  parent->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
  frames.Step();
  EXPECT_LT((pin->transform()->position() - engine::Vector3{5, 0, 5}).magnitude(), 1e-3f);
  // Compares the angle between the rotations and not their components, as a quaternion and its
  // negative stand for the same rotation.
  EXPECT_NEAR(engine::Quaternion::Angle(pin->transform()->rotation(), engine::Quaternion::Euler(0, 30, 0)), 0,
              0.05);
}

TEST(LightbeamSettingsTest, StoredPresetsKeepDefaultsForMissingFieldsAndRefuseWrongTypes) {
  auto defaults = LightbeamSettings::FromRecord("beam", "{}");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->Subdivisions, 25);
  EXPECT_FLOAT_EQ(defaults->RadiusBottom, 5);
  // Only the two named fields change. Length keeps its default of 10.
  auto wide = LightbeamSettings::FromRecord("wide", R"({"RadiusTop": 2.5, "SubdivisionsHeight": 3})");
  ASSERT_TRUE(wide);
  EXPECT_FLOAT_EQ(wide->RadiusTop, 2.5f);
  EXPECT_EQ(wide->SubdivisionsHeight, 3);
  EXPECT_FLOAT_EQ(wide->Length, 10);
  // An integer field refuses 2.5 instead of rounding it, and the whole preset is then rejected,
  // not just that field. A record that is not a JSON object is rejected too.
  EXPECT_FALSE(LightbeamSettings::FromRecord("bad", R"({"Subdivisions": 2.5})"));
  EXPECT_FALSE(LightbeamSettings::FromRecord("bad", "[1]"));
}

class WidgetScriptsTest : public testsupport::LuaManagerFixture {
 protected:
  void SetUp() override {
    LuaManagerFixture::SetUp();
    // The two register functions are handed over before Ready runs, so the scripts can use both
    // types. TearDown takes the list out again because LuaManager keeps it beyond this test.
    LuaManager::SetExportList([] {
      return std::vector<engine::lua::RegisterFunction>{&RegisterColorSetter,
                                                        &RegisterBattleDissolveController};
    });
    Ready({});
  }
  void TearDown() override { LuaManager::SetExportList(nullptr); }
  // Gives the script's return values, or an empty optional when the script fails. The tests rely
  // on that difference to check for script errors.
  static std::optional<std::vector<engine::lua::LuaValue>> Run(const std::string& text) {
    return LuaManager::Instance().GetMainState()->DoString(text, "test");
  }
  static void Global(const std::string& name, engine::Object* object) {
    LuaManager::Instance().GetMainState()->SetGlobal(name, engine::lua::ObjectValue(object));
  }
  testsupport::FrameDriver frames;
};

TEST_F(WidgetScriptsTest, ScriptsTintAndDissolve) {
  GameObject* deco = GameObject::Create("Deco");
  MeshRenderer* shown = Shown(deco, NewMaterial("rock"));
  Global("setter", deco->AddComponent<engine::ColorSetter>());
  ASSERT_TRUE(Run("setter.color = engine.Color(1, 1, 1, 0.5)"));
  EXPECT_EQ(shown->sharedMaterial()->GetInt("_SrcBlend"), 5);
  auto alpha = Run("return setter.color.a");
  ASSERT_TRUE(alpha && !alpha->empty());
  // 0.5 has an exact float form, so the way through the colour's float and back to a Lua number
  // loses nothing.
  EXPECT_DOUBLE_EQ(*(*alpha)[0].As<double>(), 0.5);
  EXPECT_FALSE(Run("setter.color = 3")) << "not a colour: a script error";

  auto* d = GameObject::Create("Range")->AddComponent<BattleDissolveController>();
  d->dissolveMat = NewMaterial("dissolve");
  GameObject* line = Child(d->gameObject(), "line");
  MeshRenderer* lineRenderer = Shown(line, nullptr);
  Global("dissolve", d);
  Global("line", line);
  // Initiate has to come before SetProcess, because it makes the copies that SetProcess writes to.
  ASSERT_TRUE(
      Run("dissolve.lines = {line} dissolve.rangeGo = line "
          "dissolve:Initiate(3) dissolve:SetProcess(0.25)"));
  EXPECT_EQ(d->lines.size(), 1u);
  EXPECT_EQ(d->rangeGo.get(), line);
  EXPECT_FLOAT_EQ(lineRenderer->sharedMaterial()->GetFloat("_DissolveV"), 0.75f);
  // Reads the property back from the script side, to show that lines comes out as a table with a
  // length and is not write-only.
  auto count = Run("return #dissolve.lines");
  ASSERT_TRUE(count && !count->empty());
  EXPECT_DOUBLE_EQ(*(*count)[0].As<double>(), 1);

  // The template handed over from another dissolve is the same material, not a copy.
  auto* other = GameObject::Create("Other")->AddComponent<BattleDissolveController>();
  Global("other", other);
  ASSERT_TRUE(Run("other.dissolveMat = dissolve.dissolveMat"));
  // Compares the pointers, so an equal copy made on the way through the script would fail here.
  EXPECT_EQ(other->dissolveMat, d->dissolveMat);
  // nil is accepted and clears the field, whereas an object of the wrong type is refused below.
  ASSERT_TRUE(Run("other.dissolveMat = nil"));
  EXPECT_EQ(other->dissolveMat, nullptr);
  EXPECT_FALSE(Run("other.dissolveMat = line")) << "not a material: a script error";
}

}  // namespace
