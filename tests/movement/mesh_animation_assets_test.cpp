// Baked animations from a real bundle: the content builder stores meshes and animation records,
// the bundle reads them back, and the player manager finds a model by name through the bundles.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "content/content_builder.h"
#include "movement/matrix_loader.h"
#include "movement/mesh_frame_player.h"
#include "movement/mesh_frame_player_manager.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "support/bundle_manager_fixture.h"

namespace {

namespace fs = std::filesystem;
using bundletest::Record;
using engine::Vector3;

// A one-triangle frame whose first vertex lies at x = frame.
std::string FrameMesh(int frame) {
  // Only the first coordinate changes between frames, so a test can tell which mesh it holds by
  // reading vertices()[0].x: FrameMesh(2) starts with the vertex 2,0,0.
  return R"({"vertices": [)" + std::to_string(frame) + R"(,0,0, 0,1,0, 1,0,0], "uv": [0,0, 0,1, 1,0], )" +
         R"("triangles": [0, 1, 2]})";
}

// Builds the JSON array for a "_frames" field, numbering from 0 in playing order: Frames(2,
// "run_") refers to assets/zombie/run_0.mesh and assets/zombie/run_1.mesh. The stem has to match
// the file names WriteSource uses, and a count of 0 gives an empty array.
std::string Frames(int count, const std::string& stem) {
  std::string list;
  for (int i = 0; i < count; ++i)
    list +=
        std::string(i ? ", " : "") + R"({"asset": "assets/zombie/)" + stem + std::to_string(i) + R"(.mesh"})";
  return "[" + list + "]";
}

class MeshAnimationAssetsTest : public bundletest::BundleManagerTest {
 protected:
  // The authored folder of bundle "zombies": six frame meshes, an animation record of its own,
  // and the model record holding one animation in place and referring to the other.
  void WriteSource() {
    for (int i = 0; i < 4; ++i)
      testsupport::WriteFile(source / "zombie" / ("run_" + std::to_string(i) + ".mesh"), FrameMesh(i));
    // Attack frames carry x = 10 and 11, out of the range 0 to 3 of the run frames, so a mesh
    // taken from the wrong animation shows at once.
    for (int i = 0; i < 2; ++i)
      testsupport::WriteFile(source / "zombie" / ("attack_" + std::to_string(i) + ".mesh"),
                             FrameMesh(10 + i));
    testsupport::WriteFile(source / "zombie" / "attack.asset",
                           R"({"MeshAnimationFrames": {"_id": 7, "_name": "attack", "_framePerSecond": 10, )"
                           R"("_frames": )" +
                               Frames(2, "attack_") + "}}");
    // Four frames at 4 frames per second make "run" last one second; the playing tests below count
    // on this length.
    WriteModel(R"({"_id": 3, "_name": "run", "_framePerSecond": 4, "_frames": )" + Frames(4, "run_") + "}");
    // A settings record of a type nobody reads as data stays bytes.
    testsupport::WriteFile(source / "_ResInfo2.asset", R"({"ResInfo2": {"_reversion": 1}})");
  }
  // The argument is spliced in unchanged as the first entry of "_framData", so it must be valid
  // JSON, either an animation written in place or an asset reference. The attack reference always
  // follows it. Calling this again replaces the model file and leaves the meshes alone.
  void WriteModel(const std::string& run) {
    testsupport::WriteFile(source / "zombie.asset",
                           R"({"MeshAnimationFrameResource": {"_modelName": "zombie", "_framData": [)" + run +
                               R"(, {"asset": "assets/zombie/attack.asset"}]}})");
  }
  // Works from whatever the source folder holds at the time of the call and throws
  // content::ContentError for a record it can't accept, so the files have to be written first.
  content::BuiltBundle Build() { return content::BuildBundleFolder("zombies", source); }
  // Builds, installs the bundle locally and makes the catalogue list it.
  void Install() {
    // The file and the catalogue entry come from the same build, so the listed assets match the
    // stored bytes. Both must be in place before UseCatalogue, and before anything looks a model
    // up by name.
    content::BuiltBundle built = Build();
    testsupport::WriteFile(localFolder() / "zombies", built.bytes);
    catalogue->InternalAddAB(Record("zombies", built.assets));
    UseCatalogue();
  }
  fs::path source = dir / "source";
};

// Checks the build and the load without a catalogue: the bundle is written to a file and opened
// directly, first for the kind of each entry and then for the objects the records turn into.
TEST_F(MeshAnimationAssetsTest, StoresMeshesAndRecordsAsTheirKinds) {
  WriteSource();
  content::BuiltBundle built = Build();
  testsupport::WriteFile(dir / "zombies", built.bytes);
  auto bundle = engine::AssetBundle::LoadFromFile((dir / "zombies").string());
  ASSERT_TRUE(bundle);
  auto kindOf = [&](const char* path) { return bundle->Find(path)->kind; };
  EXPECT_EQ(kindOf("assets/zombie/run_0.mesh"), engine::AssetKind::Mesh);
  EXPECT_EQ(kindOf("assets/zombie/attack.asset"), engine::AssetKind::Data);
  EXPECT_EQ(kindOf("assets/zombie.asset"), engine::AssetKind::Data);
  // The source file is written as _ResInfo2.asset but is found under a lower-case path, so
  // look-ups in the bundle must use lower case.
  EXPECT_EQ(kindOf("assets/_resinfo2.asset"), engine::AssetKind::Bytes);

  auto model = bundle->LoadAsset<MeshAnimationFrameResource>("assets/zombie.asset", engine::AssetKind::Data);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->_modelName, "zombie");
  ASSERT_TRUE(model->HasAnimation("run"));
  ASSERT_TRUE(model->HasAnimation("attack"));
  auto run = (*model)["run"];
  EXPECT_EQ(run->_id, 3u);
  EXPECT_FLOAT_EQ(run->_framePerSecond, 4);
  ASSERT_EQ(run->Length(), 4);
  for (int i = 0; i < 4; ++i) {
    // Frame i has x = i, which proves that the frames kept the order of the "_frames" list as well
    // as their number.
    EXPECT_FLOAT_EQ((*run)[i]->vertices()[0].x, static_cast<float>(i));
    EXPECT_EQ((*run)[i]->triangles(), (std::vector<int>{0, 1, 2}));
  }
  // Frames are the bundle's own mesh assets, shared with a direct load; the referred record too.
  EXPECT_EQ((*run)[2], bundle->LoadAsset("assets/zombie/run_2.mesh"));
  auto attack = (*model)["attack"];
  EXPECT_EQ(attack, bundle->LoadAsset("assets/zombie/attack.asset"));
  EXPECT_EQ(attack->_id, 7u);
  ASSERT_EQ(attack->Length(), 2);
  // The second attack frame was written with FrameMesh(11).
  EXPECT_FLOAT_EQ((*attack)[1]->vertices()[0].x, 11);
}

// Goes the whole way from an installed bundle to a mesh on screen: the manager resolves the name,
// the player picks up the model when it is switched on, and timed steps change the filter's mesh.
TEST_F(MeshAnimationAssetsTest, ThePlayerManagerFindsTheModelByNameAndAPlayerShowsItsFrames) {
  WriteSource();
  Install();
  auto* players = engine::GameObject::Create("Players")->AddComponent<MeshFramePlayerManager>();
  auto model = players->CheckModelData("zombie");
  ASSERT_TRUE(model);
  EXPECT_EQ(players->CheckModelData("zombie"), model);  // cached
  EXPECT_FALSE(players->CheckModelData("ghost"));

  engine::GameObject* figure = engine::GameObject::Create("Zombie");
  // The object stays inactive while the fields are filled, because the player looks for its model
  // when it becomes active and needs _modelName by then. The model is compared straight after
  // SetActive(true), with no step in between.
  figure->SetActive(false);
  auto* filter = figure->AddComponent<engine::MeshFilter>();
  auto* player = figure->AddComponent<MeshFramePlayer>();
  player->_meshFilter = filter;
  player->_modelName = "zombie";
  figure->SetActive(true);
  ASSERT_EQ(player->_modelData, model);
  player->Play("run");
  std::vector<float> shown;
  // The play time adds up to 0.1, 0.35, 0.6, 0.85 and 1.1 s. Times 4 this gives 0.4, 1.4, 2.4, 3.4
  // and 4.4, hence frames 0, 1, 2 and 3; the last step runs past the one-second end, so frame 3
  // stays and the player stops.
  for (float step : {0.1f, 0.25f, 0.25f, 0.25f, 0.25f}) {  // 4 fps: frames at 0, 0.25, 0.5 and 0.75 s
    players->StepPlayers(step);
    shown.push_back(filter->sharedMesh->vertices()[0].x);
  }
  EXPECT_EQ(shown, (std::vector<float>{0, 1, 2, 3, 3}));
  EXPECT_TRUE(player->isStoped());
}

TEST_F(MeshAnimationAssetsTest, ABrokenRecordFailsTheBuildNamingItsFile) {
  struct Case {
    std::string run;    // the model's animation written in place
    std::string fault;  // in the error
  };
  // Each entry replaces the model's first animation while the rest of the folder stays sound, so
  // the error can only come from that entry. The two "_id" cases lie just outside an unsigned
  // 32-bit number: -1 below it, and 4294967296, which is 2 to the power 32, above it.
  const Case cases[] = {
      {R"({"_name": "run", "_frames": [{"asset": "assets/zombie/run_9.mesh"}]})",
       "run_9.mesh, which is not there"},
      {R"({"_name": "run", "_frames": [{"asset": "assets/zombie/attack.asset"}]})", "which is not a mesh"},
      {R"({"_name": "run", "_frames": ["assets/zombie/run_0.mesh"]})", "not an asset reference"},
      {R"({"_name": "run", "_id": -1})", "\"_id\""},
      {R"({"_name": "run", "_id": 4294967296})", "\"_id\""},
      {R"({"_name": 5})", "\"_name\""},
      {R"({"_framePerSecond": "fast"})", "\"_framePerSecond\""},
      {R"({"asset": "assets/zombie.asset"})", "zombie.asset"},  // the model inside itself
      {R"({"asset": "assets/zombie/run_0.mesh"})", "not a MeshAnimationFrames"},
  };
  WriteSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    WriteModel(c.run);
    try {
      Build();
      // Reached only when Build returns normally. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "built";
    } catch (const content::ContentError& e) {
      const std::string what = e.what();
      // rfind with position 0 can match only at the start, so this asks whether the message begins
      // with the model's path. That holds even where the fault concerns a file the model refers
      // to.
      EXPECT_EQ(what.rfind("assets/zombie.asset: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    }
  }
  // A damaged frame mesh names the mesh file, even when the model is sound.
  WriteModel(R"({"_name": "run", "_frames": )" + Frames(4, "run_") + "}");
  // With a single vertex the only valid index is 0, yet the last triangle index is 1.
  testsupport::WriteFile(source / "zombie" / "run_3.mesh", R"({"vertices": [0,0,0], "triangles": [0,0,1]})");
  try {
    Build();
    ADD_FAILURE() << "built";
  } catch (const content::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("run_3.mesh"), std::string::npos) << e.what();
  }
}

TEST_F(MeshAnimationAssetsTest, ARecordWhoseFrameIsMissingFromTheBundleIsNotLoaded) {
  // Written past the builder's check, as a damaged download would be.
  testsupport::BundleBuilder bundle("zombies");
  // Only run_0 is stored, while the model's list names run_0 and run_1. The record must fail as a
  // whole instead of loading with one frame.
  bundle.Add("assets/zombie/run_0.mesh", engine::AssetKind::Mesh, FrameMesh(0));
  bundle.Add("assets/zombie.asset", engine::AssetKind::Data,
             R"({"MeshAnimationFrameResource": {"_framData": [{"_name": "run", "_frames": )" +
                 Frames(2, "run_") + "}]}}");
  bundle.Add("assets/other.asset", engine::AssetKind::Data, R"({"NoSuchType": {}})");
  bundle.WriteTo(dir / "zombies");
  testsupport::LogCapture log;
  auto loaded = engine::AssetBundle::LoadFromFile((dir / "zombies").string());
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->LoadAsset("assets/zombie.asset"));
  EXPECT_TRUE(log.contains("run_1.mesh, which is not there")) << testing::PrintToString(log.messages());
  EXPECT_FALSE(loaded->LoadAsset("assets/other.asset"));
  EXPECT_TRUE(log.contains("no reader for data records of type NoSuchType"));
  // A failed record does not spoil the bundle: its sound assets still load afterwards.
  EXPECT_TRUE(loaded->LoadAsset("assets/zombie/run_0.mesh"));
}

// The showcase grid: copies of two templates over a 3 x 2 x 4 block, each playing the bundle's
// "run" in a loop, filed by packed code; its button expands and clears.
TEST_F(MeshAnimationAssetsTest, TheShowcaseGridFillsItsBlockWithPlayingFiguresAndClearsIt) {
  WriteSource();
  Install();
  engine::GameObject::Create("Players")->AddComponent<MeshFramePlayerManager>();
  // Makes a prefab in memory. The player's "_meshFilter" refers to local id 2, the id of the
  // MeshFilter in the same object, so each copy must end up with a filter of its own.
  auto figureTemplate = [](const std::string& name) {
    return std::make_shared<engine::JsonAsset>(engine::AssetKind::Prefab, name,
                                               R"({"objects": [{"name": ")" + name +
                                                   R"(", "components": [{"id": 2, "type": "MeshFilter"},
              {"type": "MeshFramePlayer", "fields": {"_meshFilter": {"local": 2}, "_modelName": "zombie"}}]}]})");
  };
  auto* loader = engine::GameObject::Create("Grid")->AddComponent<MatrixLoader>();
  loader->_prefabs = {figureTemplate("Zombie"), nullptr, figureTemplate("Ghoul")};
  loader->set_XCount(3);
  loader->set_YCount(2);
  loader->set_ZCount(4);
  EXPECT_EQ(loader->_previousX, 30);  // the value before
  // A figure stands at start + spacing * index on each axis. For index (2, 1, 3) that is (1 + 2*2,
  // 0 + 1*1, 0 + 3*3) = (5, 1, 9), the corner checked below.
  loader->_posStart = {1, 0, 0};
  loader->_unitSpace = {2, 1, 3};
  EXPECT_EQ(loader->_anim, MatrixLoader::AnimationType::run);
  EXPECT_EQ(loader->CurrentButton().label, "Expand");
  const engine::Rect rect = loader->CurrentButton().rect;
  EXPECT_EQ((std::array{rect.x, rect.y, rect.width, rect.height}), (std::array{0.f, 0.f, 100.f, 30.f}));

  loader->Click();
  // 3 * 2 * 4 cells, each with a code of its own.
  ASSERT_EQ(loader->_dictObj.size(), 24u);
  EXPECT_EQ(loader->_prefabs.size(), 2u) << "the empty entry is dropped";
  EXPECT_EQ(loader->CurrentButton().label, "Clear");
  EXPECT_EQ((std::array{loader->_previousX, loader->_previousY, loader->_previousZ}), (std::array{3, 2, 4}));
  std::set<std::string> names;
  for (const auto& [code, ref] : loader->_dictObj) {
    engine::GameObject* figure = ref.get();
    ASSERT_TRUE(figure);
    // A code keeps x in bits 0 to 9, y in bits 10 to 19 and z from bit 20 up. The shift binds
    // tighter than the mask, so y is (code >> 10) & 1023. Code(2, 1, 3) is 2 + 1024 + 3 * 1048576
    // = 3146754.
    const int x = code & 1023, y = code >> 10 & 1023, z = code >> 20;
    EXPECT_EQ(figure->transform()->position(), Vector3(1 + 2 * x, y, 3 * z)) << code;
    EXPECT_EQ(figure->transform()->parent(), loader->transform());
    auto* player = figure->GetComponent<MeshFramePlayer>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->animName(), "run");
    EXPECT_TRUE(player->isLoop());
    names.insert(figure->name());
  }
  EXPECT_EQ(names, (std::set<std::string>{"Zombie(Clone)", "Ghoul(Clone)"}));
  engine::Ref<engine::GameObject> corner = loader->_dictObj.at(MatrixLoader::Code(2, 1, 3));
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->transform()->position(), Vector3(5, 1, 9));
  // 0.3 s at 4 frames per second is 1.2, so the figure shows frame 1, whose x is 1.
  driver.Step(1, 0.3);  // past the first frame of 4 fps
  EXPECT_FLOAT_EQ(corner->GetComponent<engine::MeshFilter>()->sharedMesh->vertices()[0].x, 1);

  loader->Click();
  EXPECT_TRUE(loader->_dictObj.empty());
  EXPECT_EQ(loader->CurrentButton().label, "Expand");
  // Clear empties the table at once, but the figures are checked only after one more frame has
  // run.
  driver.Step();
  EXPECT_TRUE(engine::IsNull(corner)) << "the figures are destroyed";

  // A side above 1,024 would give colliding codes: refused, nothing made.
  testsupport::LogCapture log;
  // Ten bits hold the indices 0 to 1023, which makes 1024 the longest side that fits a code.
  loader->set_ZCount(MatrixLoader::MAX_COUNT + 2);
  loader->Expand();
  EXPECT_TRUE(loader->_dictObj.empty());
  EXPECT_TRUE(log.contains("larger than 1024"));
  loader->_prefabs = {nullptr};
  // The side goes back to a valid length, so an empty result can now come only from the lack of
  // templates.
  loader->set_ZCount(1);
  loader->Expand();
  EXPECT_TRUE(loader->_dictObj.empty()) << "no template, no figure";
}

}  // namespace
