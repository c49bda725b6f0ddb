// Level resources from real bundles: templates registered in the culture-aware order of their
// paths (a golden order that byte order would get wrong), the bundle record left unchanged, the
// first of two equal names winning (logged), the kind tests, asset names, the set-up materials
// and templates, and the theme textures with their fallback.
#include "towerdefense/td_res_manager.h"

#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "support/bundle_manager_fixture.h"

namespace {

// The name is spliced into the JSON as it stands, so it must hold no quote or backslash. Raw UTF-8
// such as the accented name below passes through unchanged.
std::string Template(const std::string& name) {
  return R"({"objects": [{"id": 1, "name": ")" + name + R"("}]})";
}

// The property set is empty, so a material made from this has no texture until a theme sets one.
// The theme test relies on that when it reads "none" from mat_towerHill.
const char* kMaterial = R"({"shader": "Custom/TD", "renderQueue": 2000, "properties": {}})";

class TDResManagerTest : public bundletest::BundleManagerTest {
 protected:
  // A bundle of templates under folder x/, registered with its common folder and extension
  // factored out, as catalogues store them.
  ABPtr AddTemplates(const std::string& bundle, const std::vector<std::string>& names) {
    testsupport::BundleBuilder b(bundle);
    std::vector<std::string> paths;
    for (const std::string& n : names) {
      // The bundle entry has a lower-case folder while the catalogue path keeps its capitals. The
      // template name keeps its case in both, since names are compared exactly.
      b.Add("assets/hotres/" + bundle + "/x/" + n + ".prefab", Template(n));
      paths.push_back("Assets/HotRes/" + bundle + "/x/" + n + ".prefab");
    }
    WriteLocal(b);
    ABPtr record = bundletest::Record(bundle, paths);
    // The record is simplified before it is registered and returned, so a caller's copy of its
    // assets is already in the factored form.
    record->Simplify();
    catalogue->InternalAddAB(record);
    return record;
  }
  // Without materials the two templates and the two textures are still written, so a test can see
  // which fields stay empty while others load.
  void AddSetUpAssets(bool withMaterials) {
    testsupport::BundleBuilder b("td_common_p");
    std::vector<std::string> paths;
    auto add = [&](const std::string& file, const std::string& payload) {
      b.Add("assets/hotres/td/" + file, payload);
      paths.push_back("Assets/HotRes/td/" + file);
    };
    add("TD_MoveAgent.prefab", Template("TD_MoveAgent"));
    add("TDPathLine.prefab", Template("TDPathLine"));
    if (withMaterials)
      for (const char* m : {"mat_tdGround", "mat_tdDeco1", "mat_tdDeco2", "mat_tdRoad", "mat_towerDoor",
                            "mat_towerHill", "mat_towerHill2"})
        add(std::string(m) + ".mat", kMaterial);
    // Just these two textures exist for theme 2. The other theme slots find nothing under their
    // names and have to use the fallback.
    add("tex_deco_2.png", testsupport::MakePng(1, 1, {1, 2, 3, 255}));
    add("tex_td_g_2.png", testsupport::MakePng(1, 1, {4, 5, 6, 255}));
    WriteLocal(b);
    catalogue->InternalAddAB(bundletest::Record("td_common_p", paths));
  }
  // The catalogue goes into use before the component is added, because loading happens while it is
  // added: the tests read the lists straight after Make, without stepping a frame.
  TDResManager* Make() {
    UseCatalogue();
    engine::GameObject* go = engine::GameObject::Create("TDResManager");
    return go->AddComponent<TDResManager>();
  }
  static std::vector<std::string> Names(const std::vector<std::shared_ptr<TDDecoInfo>>& infos) {
    std::vector<std::string> names;
    for (const auto& i : infos) names.push_back(i->name);
    return names;
  }
};

TEST_F(TDResManagerTest, RegistersTemplatesInCultureAwareOrderAndLeavesTheRecordAsItIs) {
  ABPtr decos = AddTemplates("td_decos_p",
                             {"tree_b", "Tree_c", "tree_9", "\xC3\xA9tang", "tree_10", "etang", "tree_a"});
  // Copied before Make, so that sorting the shared record in place would show up as a difference.
  const NameList before = decos->assets;
  AddTemplates("td_levels_p", {"road_a", "exit_enter", "towerBase_1"});
  AddTemplates("td_roads_p", {"road_a", "enter_road"});
  AddSetUpAssets(true);
  testsupport::LogCapture log;
  TDResManager* res = Make();

  EXPECT_EQ(TDResManager::Instance(), res);
  // An accent or a capital only breaks ties here, so Tree_c follows tree_b and the accented name
  // follows etang. Digits compare one by one, so tree_10 precedes tree_9. Byte order would put
  // Tree_c first (T is 0x54, e is 0x65) and the accented name last (0xC3).
  EXPECT_EQ(Names(res->decoInfos), (std::vector<std::string>{"etang", "\xC3\xA9tang", "tree_10", "tree_9",
                                                             "tree_a", "tree_b", "Tree_c"}));
  EXPECT_EQ(decos->assets, before);  // the catalogue's record keeps its order
  EXPECT_EQ(Names(res->levelInfos), (std::vector<std::string>{"exit_enter", "road_a", "towerBase_1"}));
  EXPECT_EQ(Names(res->roadInfos), (std::vector<std::string>{"enter_road", "road_a"}));
  // 7 decorations + 3 levels + 2 roads make 12 templates, less one for the second road_a.
  EXPECT_EQ(res->DecoInfoMap.size(), 11u);
  // The first registration of "road_a" (td_levels_p) is the one found; the second is logged.
  EXPECT_EQ(res->GetDecoInfo("road_a"), res->levelInfos[1]);
  // The refused duplicate stays in roadInfos and is left out of the map only, so the list and the
  // map can give different objects for one name.
  EXPECT_NE(res->GetDecoInfo("road_a"), res->roadInfos[1]);
  EXPECT_EQ(log.count("An item with the same key has already been added.\nroad_a"), 1u);
  EXPECT_TRUE(log.contains("TDResManager.LoadDecoMap (td_roads_p"));
  EXPECT_THROW(res->GetDecoInfo("Road_a"), std::out_of_range);  // names compare exactly
  EXPECT_THROW(res->GetDecoInfo("missing"), std::out_of_range);

  const TDDecoInfo& both = *res->GetDecoInfo("exit_enter");
  // The kind tests are not exclusive: a name can count as both exit and entrance, and code that
  // sorts by kind must choose which to ask first.
  EXPECT_TRUE(both.IsExit());
  EXPECT_TRUE(both.IsEnter());
  EXPECT_FALSE(both.IsRoad());
  EXPECT_TRUE(res->GetDecoInfo("towerBase_1")->IsTowerPlace());
  EXPECT_FALSE(res->GetDecoInfo("tree_a")->IsTowerPlace());
  EXPECT_TRUE(res->GetDecoInfo("enter_road")->IsRoad());
  EXPECT_EQ(res->GetDecoInfo("tree_a")->prefab->kind(), engine::AssetKind::Prefab);

  ASSERT_NE(res->monterMoveAgentPrefab, nullptr);
  EXPECT_EQ(res->monterMoveAgentPrefab->name(), "TD_MoveAgent");
  ASSERT_NE(res->pathLinePrefab, nullptr);
  ASSERT_NE(res->mat_towerHill2, nullptr);
  EXPECT_EQ(res->mat_towerHill2->name(), "mat_towerHill2");
}

TEST_F(TDResManagerTest, MissingBundlesAreSkippedAndMissingSetUpAssetsLeaveFieldsEmpty) {
  AddSetUpAssets(false);
  testsupport::LogCapture log;
  TDResManager* res = Make();
  EXPECT_TRUE(res->DecoInfoMap.empty());
  EXPECT_TRUE(res->decoInfos.empty());
  EXPECT_NE(res->pathLinePrefab, nullptr);
  EXPECT_EQ(res->mat_tdGround, nullptr);
  EXPECT_TRUE(log.contains("TDResManager: cannot load mat_tdGround.mat"));
  // With the theme's materials unloaded, switching throws instead of quietly skipping them.
  EXPECT_THROW(res->SwitchTheme(1), std::runtime_error);
}

TEST_F(TDResManagerTest, ThemeTexturesFallBackToTheDefault) {
  AddSetUpAssets(true);
  testsupport::BundleBuilder builtin("builtin");
  builtin.Add("resources/default.png", testsupport::MakePng(1, 1, {9, 9, 9, 255}));
  builtin.WriteTo(dir / "builtin.bundle");
  // The reset comes after builtin.bundle is written and before the first fallback lookup, so that
  // resources held from earlier do not stand in for the new file.
  engine::Resources::Reset();
  TDResManager* res = Make();
  res->SwitchTheme(2);
  auto tex = [](const std::shared_ptr<engine::Material>& m, const char* property) {
    auto t = m->GetTexture(property);
    // "none" tells a slot that was never set from one that received the default texture.
    return t ? t->name() : std::string("none");
  };
  EXPECT_EQ(tex(res->mat_tdDeco1, "_MainTex"), "tex_deco_2");
  EXPECT_EQ(tex(res->mat_tdGround, "_GrassTex"), "tex_td_g_2");
  EXPECT_EQ(tex(res->mat_tdGround, "_MainTex"), "default");
  EXPECT_EQ(tex(res->mat_tdRoad, "_MainTex"), "default");
  EXPECT_EQ(tex(res->mat_towerHill, "_MainTex"), "none");  // not among the theme's materials
}

TEST(TDResManagerNames, AssetNamesAreTheLastPartAndThePostfix) {
  EXPECT_EQ(TDResManager::GetAssetName("a/b/c", ""), "c");
  EXPECT_EQ(TDResManager::GetAssetName("a/b/c", ".prefab"), "c.prefab");
  EXPECT_EQ(TDResManager::GetAssetName("plain", "p"), "plainp");
  // A trailing slash leaves an empty last part, so the postfix is all that remains.
  EXPECT_EQ(TDResManager::GetAssetName("a/", ".x"), ".x");
}

}  // namespace
