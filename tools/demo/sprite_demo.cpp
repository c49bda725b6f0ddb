/*
 * Runs five checks of the sprite and animation code one after another inside a single component,
 * then quits the application. Start launches the Run coroutine, which awaits each part to its end
 * before the next begins, so that the draw calls and counts of one part are not mixed with sprites
 * another is still using. The parts build their own data in code, let frames pass where the result
 * depends on them, print, and destroy the objects they made. The baker alone is a plain call, as
 * it works on data without a scene object.
 */
#include "demo/sprite_demo.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "movement/anim_map_baker.h"
#include "movement/mesh_frame_player.h"
#include "movement/mesh_frame_player_manager.h"
#include "platform/core/application.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/headless_print.h"
#include "worldmap/minimap_sprites.h"
#include "worldmap/my_sprite.h"
#include "worldmap/rects_group.h"
#include "worldmap/sequential_sprite.h"
#include "worldmap/sequential_sprite_random.h"
#include "worldmap/sprite_manager.h"

namespace demo {
namespace {

void Print(const std::string& line) { engine::ui::Print(line); }

// An image cut from an atlas texture: 64 x 64 pixels at a place of its own.
ImageResPtr AtlasImage(const std::string& texture, int index) {
  // Cells run eight to a row, since 512 / 64 = 8: index 3 lies at (192, 0) and index 9 would lie
  // at (64, 64). The name carries the index, which keeps cells of one texture apart.
  engine::UISpriteData data{texture + "_" + std::to_string(index), (index % 8) * 64, (index / 8) * 64, 64,
                            64};
  return std::make_shared<ImageRes>(texture, 512, 512, true, false, &data);
}

// Asks the manager for the group of each sprite's image, shader and queue offset; the set folds
// the many equal answers into one entry per group.
std::set<RectsGroup*> GroupsOf(const std::vector<MySprite*>& sprites) {
  std::set<RectsGroup*> groups;
  for (MySprite* s : sprites) {
    const auto& res = s->res();
    groups.insert(SpriteManager::Instance().GetGroup(res, s->ShaderName(), s->QueueOffset(), 0));
  }
  return groups;
}

// Lives in the unnamed namespace, so a scene can reach it only through the name given in
// RegisterSpriteDemo.
class SpriteDemo : public engine::MonoBehaviour {
 protected:
  void Start() override { StartCoroutine(Run()); }

 private:
  engine::Task Run();
  engine::Task Sprites();
  engine::Task Sequence();
  engine::Task MiniMap();
  engine::Task BakedAnimation();
  void Baker();
};

engine::Task SpriteDemo::Sprites() {
  std::vector<ImageResPtr> images;
  // Even indices come from the first atlas and odd ones from the second, so the 1000 sprites below
  // split into 500 and 500.
  for (int i = 0; i < 8; ++i) images.push_back(AtlasImage(i % 2 ? "units_b.png" : "units_a.png", i));
  std::vector<MySprite*> sprites;
  for (int i = 0; i < 1000; ++i) {
    MySprite* sprite = SpriteManager::Instance().CreateSprite();
    sprite->SetRes(images[static_cast<std::size_t>(i % 8)]);
    sprite->SetWidthConstrain(1);
    // Rows of 40: sprite 41 stands at (1, 0, 1) and the last, 999, at (39, 0, 24).
    sprite->transform()->set_position({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
    sprites.push_back(sprite);
  }
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  // Taken after two frames, and kept for the second print, so both look at the same groups.
  const std::set<RectsGroup*> groups = GroupsOf(sprites);
  Print("[sprites] 1000 sprites over 2 atlases: " + std::to_string(groups.size()) + " strip groups, " +
        std::to_string(engine::DrawList::Current().drawCalls()) + " draw calls");
  std::vector<int> uploadsBefore;
  // Stored in the set's iteration order. The set is not changed afterwards, so the loop further
  // down can match each group to its count with a running index.
  for (RectsGroup* g : groups) uploadsBefore.push_back(g->uploads());
  // Every tenth sprite leaves, alternately from either atlas.
  auto leaves = [](std::size_t i) { return i % 10 == (i / 10) % 2; };
  // The first to leave are 0, 11, 20 and 31: one in each ten, even and odd in turn, which takes 50
  // from either atlas.
  for (std::size_t i = 0; i < sprites.size(); ++i)
    if (leaves(i)) engine::Object::Destroy(sprites[i]->gameObject());
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  int index = 0;
  for (RectsGroup* g : groups) {
    Print("[sprites] after 100 left, " + g->gameObject()->name() + ": " + std::to_string(g->itemCount()) +
          " sprites, " + std::to_string(g->verticesCount()) + " of " + std::to_string(g->capacity()) +
          " slots used, " + std::to_string(g->uploads() - uploadsBefore[static_cast<std::size_t>(index++)]) +
          " upload");
  }
  // The same test negated picks exactly the 900 that remain, so no sprite is destroyed twice.
  for (std::size_t i = 0; i < sprites.size(); ++i)
    if (!leaves(i)) engine::Object::Destroy(sprites[i]->gameObject());
}

engine::Task SpriteDemo::Sequence() {
  // A fixed seed makes the random draws repeat from run to run, which keeps the printed output
  // comparable.
  SequentialSpriteRandom::Seed(20261228);
  std::vector<ImageResPtr> frames;
  for (int i = 0; i < 4; ++i) frames.push_back(AtlasImage("walker.png", i));
  SequentialSprite* walker = SpriteManager::Instance().CreateSequentialSprite();
  walker->SetSize(1, 1);
  walker->Initiate(frames);
  walker->set_TotalCount(2);
  walker->Play();
  std::string shown;
  // Two passes of four frames at 10 fps take 0.8 s; twelve steps of 0.1 s leave room for the stop
  // to be seen and still end the loop if it never comes.
  for (int step = 0; step < 12 && !walker->IsStoped(); ++step) {
    // An index past the last of the four frames is printed as 3.
    shown += " " + std::to_string(walker->frameIndex() < 4 ? walker->frameIndex() : 3);
    co_await engine::WaitForSeconds(0.1);
  }
  Print("[sequence] 4 frames x 2 passes at 10 fps:" + shown + (walker->IsStoped() ? " (stopped)" : ""));
  engine::Object::Destroy(walker->gameObject());
}

engine::Task SpriteDemo::MiniMap() {
  engine::GameObject* root = engine::GameObject::Create("MiniMap");
  auto* icons = root->AddComponent<MiniMap_Sprites>();
  icons->container = engine::GameObject::Create("Icons")->transform();
  std::vector<std::int32_t> list;
  // Each record is a header of three numbers, with 17 as the count, followed by 17 values. The
  // first record begins 105, 0, 17, 735, 1936. Three records make 60 numbers and 51 values in all.
  for (std::int32_t gid : {105, 204, 311}) {
    list.insert(list.end(), {gid, 0, 17});
    for (int c = 0; c < 17; ++c) list.push_back(gid * 7 + c * 1201);
  }
  icons->SetInts(list);
  // Waits for the list to be finished, but for no more than 200 frames, so a stalled list cannot
  // hang the scene.
  for (int frame = 0; frame < 200 && icons->listsDone() == 0; ++frame) co_await engine::NextFrame{};
  std::string perFrame;
  for (int made : icons->batches()) perFrame += " " + std::to_string(made);
  Print("[minimap] " + std::to_string(icons->spriteTransforms().size()) +
        " icons, made per frame:" + perFrame);
  // No frame is awaited between the rescale and the print, so the count shows what the call itself
  // has done.
  icons->SetScale(2);
  Print("[minimap] rescaled at once: " + std::to_string(icons->spriteTransforms().size()) +
        " icons (at most 51 a frame)");
  engine::Object::Destroy(root);
}

engine::Task SpriteDemo::BakedAnimation() {
  engine::GameObject* managerObject = engine::GameObject::Create("MeshFramePlayerManager");
  auto* manager = managerObject->AddComponent<MeshFramePlayerManager>();
  auto model = std::make_shared<MeshAnimationFrameResource>("zombie.asset");
  model->_modelName = "zombie";
  auto run = std::make_shared<MeshAnimationFrames>();
  run->_id = 1;
  run->_name = "attack";
  run->_framePerSecond = 10;
  for (int i = 0; i < 6; ++i) run->_frames.push_back(std::make_shared<engine::Mesh>());
  model->_framData = {run};
  engine::GameObject* figure = engine::GameObject::Create("Zombie");
  // Kept inactive while the components are added and their fields filled in, so that the player
  // first becomes active with its filter and model in place.
  figure->SetActive(false);
  auto* filter = figure->AddComponent<engine::MeshFilter>();
  auto* player = figure->AddComponent<MeshFramePlayer>();
  player->_meshFilter = filter;
  player->_modelData = model;
  figure->SetActive(true);
  player->Play("attack");
  std::string shown;
  // Differs from every index from zero up, so the first frame is recorded even when it is 0; later
  // readings are added only when they change.
  int last = -2;
  for (int frame = 0; frame < 120 && !player->isStoped(); ++frame) {
    co_await engine::NextFrame{};
    if (player->currentFrame() != last) shown += " " + std::to_string(last = player->currentFrame());
  }
  Print("[baked] attack, 6 frames at 10 fps:" + shown + (player->isStoped() ? " (stopped)" : ""));
  engine::Object::Destroy(figure);
  engine::Object::Destroy(manager->gameObject());
}

void SpriteDemo::Baker() {
  TorvikBake::BakeModel model;
  model.name = "crowd";
  model.bones.push_back({"root"});
  TorvikBake::SkinnedMesh skin;
  skin.bones = {0};
  skin.bindPoses = {engine::Matrix4x4::identity()};
  for (int i = 0; i < 300; ++i) {
    // Index 250 maps to 0 and 299 to 49, so position and uv both repeat and 250 distinct vertices
    // are left.
    const int k = i < 250 ? i : i - 250;  // 50 repeated vertices merge away
    skin.sharedMesh.vertices.push_back({static_cast<float>(k), 0, 0});
    skin.sharedMesh.uv.push_back({static_cast<float>(k) / 250, 0});
    skin.weights.push_back({});
  }
  model.skin = skin;
  auto clip = std::make_shared<TorvikBake::AnimationClip>();
  clip->name = "walk";
  clip->length = 1;
  // One curve for bone 0 with two keys: it rises by 1 on the y axis between time 0 and time 1, the
  // clip's whole length.
  clip->curves = {{0, {{0, {0, 0, 0}}, {1, {0, 1, 0}}}}};
  model.animation = TorvikBake::Animation{{{"walk", clip, 1, 0}}};
  AnimMapBaker baker;
  baker.SetAnimData(model);
  for (const BakedData& d : baker.Bake())
    Print("[baker] " + d._name + ": " + std::to_string(d._vertexCount) + " vertices x " +
          std::to_string(d._frameCount) + " frames in a " + std::to_string(d._animMapWidth) + " x " +
          std::to_string(d._animMapHeight) + " map");
}

engine::Task SpriteDemo::Run() {
  co_await Sprites();
  co_await Sequence();
  co_await MiniMap();
  co_await BakedAnimation();
  Baker();
  co_await engine::NextFrame{};
  engine::Application::Quit();
}

}  // namespace

void RegisterSpriteDemo() {
  engine::TypeBuilder<SpriteDemo>("SpriteDemo").BaseType<engine::MonoBehaviour>().Done();
}

}  // namespace demo
