#pragma once
// Script hosts against a real script state fed from real bundle files, in a fresh scene world.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/lua_behaviour.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_bundle.h"
#include "platform/scene/object_graph.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/lua_fixture.h"

namespace testsupport {

// Script bundles read from bundle files by name, as the bundle loader would hand them over.
class BundleFileScripts : public ScriptBundleSource {
 public:
  void Add(const std::string& name, std::filesystem::path file) { files_[name] = std::move(file); }
  std::optional<std::vector<std::pair<std::string, std::string>>> LoadTexts(
      const std::string& name) override {
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    auto bundle = engine::AssetBundle::LoadFromFile(it->second.string());
    if (!bundle) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string& path : bundle->GetAllAssetNames())
      if (auto text = bundle->LoadAsset<engine::TextAsset>(path, engine::AssetKind::Text))
        texts.emplace_back(path, text->bytes());
    loaded_[name] = bundle;
    return texts;
  }
  void UnloadBundle(const std::string& name) override {
    if (auto it = loaded_.find(name); it != loaded_.end()) {
      it->second->Unload(false);
      loaded_.erase(it);
    }
  }

 private:
  std::map<std::string, std::filesystem::path> files_;
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> loaded_;
};

class LuaBehaviourFixture : public LuaManagerFixture {
 protected:
  void SetUp() override {
    LuaManagerFixture::SetUp();
    LuaManager::SetBundleSource(&files);
  }
  // A started, initiated manager whose one script bundle holds these "lua2/<key>.txt" texts.
  LuaManager& Scripts(const std::map<std::string, std::string>& modules) {
    BundleBuilder bundle("lua");
    for (const auto& [key, text] : modules) bundle.Add("assets/lua2/" + key + ".txt", text);
    files.Add("lua", bundle.WriteTo(dir / "lua"));
    LuaManager::ClearInstance();
    LuaManager& m = LuaManager::Instance();
    m.StartInit();
    m.LoadLuaBundle("lua");
    m.Initiate();
    return m;
  }
  // Instantiates a one-root graph; the root's name gets "(Clone)".
  static engine::GameObject* Spawn(const std::string& json) {
    auto graph = engine::ObjectGraph::Parse(json);
    EXPECT_NE(graph, nullptr) << json;
    return graph ? engine::Instantiate(*graph) : nullptr;
  }
  // A global of the main state.
  static engine::lua::LuaValue Global(const std::string& name) {
    return LuaManager::Instance().GetMainState()->GetGlobal(name);
  }
  static std::string Text(const engine::lua::LuaValue& v) {
    const std::string* s = v.As<std::string>();
    return s ? *s : "<not a string>";
  }
  std::vector<std::string> Lines(engine::LogType type) const { return capture.messages(type); }

  FrameDriver driver;
  BundleFileScripts files;
};

}  // namespace testsupport
