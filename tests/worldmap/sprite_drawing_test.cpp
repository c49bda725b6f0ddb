// What the map sprites and the minimap put on the screen: draw calls per strip group, the
// own-mesh back end, the images of a fake 3D sprite by screen height, and the static minimap
// meshes.
#include <gtest/gtest.h>

#include "assets/res_manager.h"
#include "core/logger.h"
#include "platform/assets/asset.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_atlas.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "worldmap/fake_sprite3d.h"
#include "worldmap/mesh_for_sprite.h"
#include "worldmap/minimap_ground.h"
#include "worldmap/my_sprite.h"
#include "worldmap/rects_group.h"
#include "worldmap/sprite_manager.h"

namespace {

// The 64 x 64 passed to ImageRes is the texture size, and it is the divisor in the second-UV
// checks further down. The frame sits at the texture's origin with size w x h, and pl, pr, pt and
// pb are the trimmed margins around it. A call makes a new ImageRes, so two calls with one texture
// name give two distinct objects.
ImageResPtr Image(const std::string& texture, int w = 8, int h = 8, int pl = 0, int pr = 0, int pt = 0,
                  int pb = 0) {
  engine::UISpriteData data{"img", 0, 0, w, h, pl, pr, pt, pb};
  return std::make_shared<ImageRes>(texture, 64, 64, false, false, &data);
}

class SpriteDrawing : public ::testing::Test {
 protected:
  // Dropping the manager lets the next Instance() call build a new one. Without this, strip groups
  // left by an earlier test would be counted in the draw calls and in GroupCount().
  void SetUp() override { SpriteManager::SetInstance(nullptr); }
  testsupport::FrameDriver driver;
};

TEST_F(SpriteDrawing, OneDrawCallPerStripGroup) {
  const ImageResPtr a = Image("draw_a.png"), b = Image("draw_b.png");
  for (int i = 0; i < 30; ++i) {
    MySprite* s = SpriteManager::Instance().CreateSprite();
    // Multiples of 3 take texture b, which makes 10 sprites on b and 20 on a. The textures
    // alternate in creation order, so two draw calls come out only if sprites are gathered by
    // texture and not by neighbourhood.
    s->SetRes(i % 3 == 0 ? b : a);
    s->SetSize(1, 1);
    s->transform()->set_position({float(i), 0, 0});
  }
  driver.Step(2);
  const engine::DrawList& list = engine::DrawList::Current();
  ASSERT_EQ(list.drawCalls(), 2u) << "30 sprites over two textures";
  // The indices are summed over the calls because the sprites are split unevenly: 20 x 6 + 10 x 6
  // = 180. A one-cell sprite is a quad of two triangles, hence 6 indices.
  std::size_t indices = 0;
  for (const auto& call : list.calls) indices += call.indexCount;
  EXPECT_EQ(indices, 30u * 6u);
  // An inactive group draws nothing.
  static_cast<RectsGroup*>(list.calls[0].renderer->gameObject()->GetComponent<RectsGroup>())
      ->set_active(false);
  driver.Step();
  // Hiding one of the two groups leaves the other's call untouched, so the count goes from 2 to 1.
  EXPECT_EQ(engine::DrawList::Current().drawCalls(), 1u);
}

TEST_F(SpriteDrawing, GroupMeshHoldsTheCompactedArraysAfterTheFrame) {
  MySprite* first = SpriteManager::Instance().CreateSprite();
  MySprite* second = SpriteManager::Instance().CreateSprite();
  for (MySprite* s : {first, second}) {
    // The image is built anew for each sprite, so the two share a group through an equal texture
    // name and not through a shared ImageRes object.
    s->SetRes(Image("upload.png"));
    s->SetSize(2, 1);
  }
  second->transform()->set_position({10, 0, 0});
  driver.Step();
  // The group has to be looked up while the first sprite is alive, since the lookup reads its
  // image and shader name. The pointer is then kept past the sprite's destruction.
  RectsGroup* group = SpriteManager::Instance().GetGroup(first->res(), first->ShaderName(), 0, 0);
  ASSERT_NE(group->mesh(), nullptr);
  EXPECT_EQ(group->mesh()->vertexCount(), group->capacity()) << "uploaded at full capacity";
  EXPECT_EQ(group->mesh()->indexFormat(), engine::IndexFormat::UInt32);
  engine::Object::Destroy(first->gameObject());
  driver.Step(2);
  // One quad remains in the index list, numbered from slot 0. Removal therefore closes the gap
  // instead of leaving degenerate triangles behind, although the vertex array was uploaded at full
  // capacity.
  EXPECT_EQ(group->mesh()->GetTriangles(0), (std::vector<int>{0, 2, 1, 1, 2, 3}));
  // The second sprite is 2 wide and centred on x = 10, so its left corner is at 10 - 2 / 2 = 9.
  EXPECT_FLOAT_EQ(group->mesh()->vertices()[0].x, 9) << "the second sprite's corners moved to slot 0";
}

// A still sprite's step only tests flags; what it skips must still happen when it matters.
TEST_F(SpriteDrawing, AStillSpriteSendsNothingUntilItMovesOrLeavesAndComesBack) {
  MySprite* sprite = SpriteManager::Instance().CreateSprite();
  sprite->SetRes(Image("still.png"));
  sprite->SetSize(1, 1);
  sprite->transform()->set_position({3, 0, 0});
  driver.Step(2);
  RectsGroup* group = SpriteManager::Instance().GetGroup(sprite->res(), sprite->ShaderName(), 0, 0);
  ASSERT_EQ(group->itemCount(), 1);
  // Uploads are compared with this count, taken once the group has settled, because joining the
  // group already caused some.
  const int uploads = group->uploads();
  driver.Step(3);
  EXPECT_EQ(group->uploads(), uploads) << "nothing changed, nothing sent";
  sprite->transform()->set_position({5, 0, 0});
  driver.Step();
  // One changed frame costs exactly one upload, however many idle frames came before it.
  EXPECT_EQ(group->uploads(), uploads + 1);
  // The sprite is 1 wide and centred on x = 5, so its left corner is at 5 - 0.5 = 4.5.
  EXPECT_FLOAT_EQ(group->vertices()[0].x, 4.5f) << "the moved corners reached the group";
  // Parked and back with nothing else changed, it joins its group again.
  sprite->gameObject()->SetActive(false);
  driver.Step();
  EXPECT_EQ(group->itemCount(), 0);
  sprite->gameObject()->SetActive(true);
  driver.Step();
  // The transform did not change while the sprite was parked, so movement alone would not trigger
  // a send. Coming back has to count as a change of its own, or the group would stay empty.
  ASSERT_EQ(group->itemCount(), 1);
  EXPECT_FLOAT_EQ(group->vertices()[0].x, 4.5f);
  // A new colour alone is sent too.
  sprite->set_Color({1, 0, 0, 1});
  driver.Step();
  EXPECT_FLOAT_EQ(group->colors()[0].g, 0);
}

TEST_F(SpriteDrawing, ChangeToMeshPreparesTheOwnMeshAtOnce) {
  MySprite* sprite = SpriteManager::Instance().CreateSprite();
  sprite->SetGrids(2, 1);
  // The drawn frame is 16 pixels wide with 4 trimmed on either side, so the untrimmed width is 24.
  // The bounds and UV checks below rest on these numbers.
  sprite->SetRes(Image("own.png", 16, 8, 4, 4, 0, 0));
  sprite->SetSize(2, 1);
  driver.Step();
  sprite->ChangeToMesh(true);
  driver.Step();
  // The cast fails unless ChangeToMesh really swapped the back end, so it tells a sprite with its
  // own mesh from one still drawn through a strip group.
  auto* own = dynamic_cast<TorvikHot::Sprites::MeshForSprite*>(sprite->renderForSprite());
  ASSERT_NE(own, nullptr);
  const auto& mesh = *own->mesh();
  // A 2 x 1 grid has 3 x 2 = 6 corner points, and its two cells take 2 x 6 = 12 indices.
  EXPECT_EQ(mesh.vertexCount(), 6);
  EXPECT_EQ(mesh.GetTriangles(0).size(), 12u);
  // SetSize covers the untrimmed frame, so the visible part is 2 x 16 / 24 = 1.33 wide. The height
  // has no padding and stays 1.
  EXPECT_EQ(mesh.bounds().size, engine::Vector3(2 * 16.0f / 24, 1, 0)) << "object space, sized";
  // Second UVs run over the padded frame: pl / W ... 1 - pr / W.
  EXPECT_FLOAT_EQ(own->uv2()[0].x, 4.0f / 64);
  // Vertex 2 closes the first row of three, so it carries the right edge: 1 - 4 / 64 = 0.9375.
  EXPECT_FLOAT_EQ(own->uv2()[2].x, 1 - 4.0f / 64);
  EXPECT_NE(sprite->Material(), nullptr);
  auto* renderer = sprite->gameObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_TRUE(renderer->enabled);
  EXPECT_EQ(SpriteManager::Instance().GroupCount(), 1u) << "the material comes from the shared group";
}

TEST_F(SpriteDrawing, FakeSprite3dPicksImagesByScreenHeight) {
  auto* registry = engine::GameObject::Create("Main")->AddComponent<ResManager>();
  std::vector<TexInfo> textures;
  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) {
    names.push_back("fake" + std::to_string(i) + ".png");
    textures.emplace_back(names.back() + ",8,8,2,0");
  }
  registry->InitiateImageRes(textures);
  // An orthographic camera 10 units high looking along +z from the origin: viewport y of a
  // point at height h is 0.5 + h / 10.
  engine::GameObject* eye = engine::GameObject::Create("Camera");
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  eye->transform()->set_position({0, 0, -10});
  MySprite* sprite = SpriteManager::Instance().CreateSprite();
  auto* fake = sprite->gameObject()->AddComponent<FakeSprite3d>();
  fake->faceCamera = camera;
  driver.Step();  // no images yet: nothing happens
  EXPECT_EQ(sprite->res(), nullptr);
  fake->Initiate(sprite, names);
  // Initiate shows the first image at once, before any frame has looked at the screen height.
  EXPECT_EQ(sprite->res(), registry->GetImage("fake0.png"));
  struct Case {
    float viewportY;
    const char* image;
  } cases[] = {{0.5f, "fake1.png"}, {0.95f, "fake0.png"}, {0.05f, "fake4.png"}};
  for (const Case& c : cases) {
    // This inverts the viewport formula above: 0.95 gives a height of 4.5 and 0.05 gives -4.5.
    // High on the screen selects the start of the list and low selects its end.
    sprite->transform()->set_position({0, (c.viewportY - 0.5f) * 10, 0});
    driver.Step();
    EXPECT_EQ(sprite->res(), registry->GetImage(c.image)) << c.viewportY;
  }
  fake->Clear();
  // A height of 4.5 is the 0.95 case, which would switch to fake0.png if the component still
  // followed the sprite. Staying on fake4.png, the last case's image, shows that Clear stopped it.
  sprite->transform()->set_position({0, 4.5f, 0});
  driver.Step();
  EXPECT_EQ(sprite->res(), registry->GetImage("fake4.png")) << "cleared: the image stays";
}

TEST_F(SpriteDrawing, MinimapQuadsFromTheirNumberTexts) {
  testsupport::LogCapture log;
  // The debug switch is static and outlives the test, so the last line turns it off again. The log
  // checks at the end read what was captured in between.
  Logger::SetDebug(true);
  engine::GameObject* atlasObject = engine::GameObject::Create("Atlas");
  auto* atlas = atlasObject->AddComponent<engine::UIAtlas>();
  // The expected UVs fit a 2048-pixel atlas with v counted from the bottom: land_3 ends at 1 -
  // 1024 / 2048 = 0.5 and land_4 at 0.
  atlas->spriteList = {
      {"decoMini_block", 0, 0, 2048, 4096}, {"land_3", 0, 0, 1024, 1024}, {"land_4", 1024, 0, 1024, 2048}};
  engine::GameObject* minimap = engine::GameObject::Create("MiniMap");
  // The object stays inactive while its components are filled in, because activation starts their
  // set-up, which needs the atlas and the text in place.
  minimap->SetActive(false);
  auto* blocks = minimap->AddComponent<MiniMap_Block>();
  blocks->atlas = atlas;
  // Block text comes in groups of four: x from, x to, z from, z to. The first group spans x 1 to 3
  // and z 2 to 4, and the blanks around its numbers must be tolerated.
  blocks->positionText =
      std::make_shared<engine::TextAsset>(engine::AssetKind::Text, "blocks", " 1, 3 ,2,4,10,12,20,25");
  auto* land = minimap->AddComponent<MiniMap_HighLow>();
  land->atlas = atlas;
  // Land text comes in groups of six: the same four bounds, then isHigh and the image id. The
  // first group is a raised 10 to 12 by 20 to 25 area with image 3.
  land->positionText =
      std::make_shared<engine::TextAsset>(engine::AssetKind::Text, "land", "10,12,20,25,1,3,0,1,0,1,2,4");
  minimap->AddComponent<MiniMap_BaseGround>();
  minimap->SetActive(true);
  driver.Step();
  EXPECT_EQ(blocks->mesh->vertexCount(), 8);
  EXPECT_EQ(blocks->mesh->GetTriangles(0), (std::vector<int>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
  EXPECT_EQ(blocks->mesh->vertices()[1], engine::Vector3(3, 0, 2));
  EXPECT_EQ(blocks->mesh->uv()[3], engine::Vector2(1, 1));
  ASSERT_EQ(land->gridList.size(), 2u);
  const auto& high = land->gridList[0];
  // Land corners are shifted by half a cell, so x 10 and z 20 become 10.5 and 20.5. An isHigh of 1
  // lifts the quad to 0.3.
  EXPECT_EQ(high.v1, engine::Vector3(10.5f, 0.3f, 20.5f));
  EXPECT_EQ(high.v4, engine::Vector3(12.5f, 0.3f, 25.5f));
  EXPECT_EQ(high.uv1, engine::Vector2(0, 0.5f)) << "atlas image 3";
  EXPECT_FLOAT_EQ(land->gridList[1].v1.y, 0) << "isHigh 2 lies flat";
  EXPECT_EQ(land->gridList[1].uv2, engine::Vector2(1, 0));

  // A trailing incomplete group or a token that is not a number leaves the mesh empty.
  engine::GameObject* broken = engine::GameObject::Create("Broken");
  broken->SetActive(false);
  auto* bad = broken->AddComponent<MiniMap_Block>();
  bad->atlas = atlas;
  // Five numbers hold one complete group and a leftover. The complete group is not drawn either,
  // so the result is all or nothing.
  bad->positionText = std::make_shared<engine::TextAsset>(engine::AssetKind::Text, "bad", "1,2,3,4,5");
  auto* worse = broken->AddComponent<MiniMap_HighLow>();
  worse->atlas = atlas;
  // Six numbers form a complete group, but its image id is 9 and the atlas above has land images 3
  // and 4 alone.
  worse->positionText = std::make_shared<engine::TextAsset>(engine::AssetKind::Text, "worse", "1,2,3,4,1,9");
  broken->SetActive(true);
  driver.Step();
  EXPECT_EQ(bad->mesh->vertexCount(), 0);
  EXPECT_EQ(worse->mesh->vertexCount(), 0);
  EXPECT_TRUE(log.contains("cut short"));
  EXPECT_TRUE(log.contains("no atlas sprite for image id 9"));
  Logger::SetDebug(false);
}

}  // namespace
