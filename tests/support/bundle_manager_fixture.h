#pragma once
// A fresh world for bundle-manager tests: a temporary persistent folder with the bundle folder, a
// package path, the debug log on, and helpers that write real bundle files and records.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/ab.h"
#include "assets/bundle_manager.h"
#include "assets/full_manifest.h"
#include "core/callbacks.h"
#include "core/logger.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "support/content_fixture.h"
#include "support/frame_driver.h"
#include "support/log_capture.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace bundletest {

using TorvikHot::AssetsRes::FullManifest;

class Host : public engine::MonoBehaviour {};

// A callback of one handler.
template <class... Args, class F>
TorvikHot::Callback<Args...> Fn(F f) {
  return TorvikHot::Callback<Args...>::FromFunction(std::move(f));
}

// A record of a bundle whose assets are full paths; `local` false: read from the package.
inline ABPtr Record(const std::string& bundle, std::vector<std::string> assets,
                    std::vector<std::string> dependencies = {}, bool local = true) {
  auto ab = std::make_shared<AB>();
  ab->bundle = bundle;
  ab->assets = std::move(assets);
  ab->dependencies = std::move(dependencies);
  ab->isInLocalPath = local;
  return ab;
}

class BundleManagerTest : public ::testing::Test {
 protected:
  BundleManagerTest() {
    engine::Application::setPersistentDataPath(dir.str());
    engine::Application::setDataPath((dir / "base.apk").string());
    engine::Application::setBuiltinResourcesPath(dir.str());
    std::filesystem::create_directories(localFolder());
    Logger::SetDebug(true);
    BundleManager::Services services;
    services.moveToLocal = [this](const std::string& name) { moved.push_back(name); };
    manager().SetServices(std::move(services));
    catalogue = std::make_shared<FullManifest>();
    // Start-up is not under test here: the catalogue goes in directly, without Initiate.
    hostObject = engine::GameObject::Create("Host");
    engine::DontDestroyOnLoad(hostObject);
    host = hostObject->AddComponent<Host>();
  }

  static BundleManager& manager() { return BundleManager::Instance(); }
  std::filesystem::path localFolder() const { return dir / "lz4_spinenew"; }
  std::string LocalFile(const std::string& name) const { return (localFolder() / name).string(); }
  void WriteLocal(const testsupport::BundleBuilder& bundle) { bundle.WriteTo(localFolder() / bundle.name()); }

  // Makes the catalogue current without the start-up step.
  void UseCatalogue() {
    engine::Coroutine c = host->StartCoroutine(UseCatalogueTask());
    (void)c;
  }
  engine::Task UseCatalogueTask() {
    // Initiate with a catalogue that holds the start-up set needs no copies and ends at once.
    for (const char* name : {"login", "global_p", "text"})
      if (!catalogue->Get(name)) catalogue->InternalAddAB(Record(name, {}));
    co_await manager().Initiate(host, catalogue);
  }

  // Steps frames until `done`, waiting (bounded) for worker threads between frames.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 200) {
    return testsupport::StepUntil(driver, done, {.maxFrames = maxFrames});
  }

  testsupport::FrameDriver driver;
  testsupport::TempDir dir;
  testsupport::SingletonReset fresh;
  std::shared_ptr<FullManifest> catalogue;
  std::vector<std::string> moved;
  engine::GameObject* hostObject = nullptr;
  Host* host = nullptr;
};

}  // namespace bundletest
