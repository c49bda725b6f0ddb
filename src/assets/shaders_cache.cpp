/*
 * Loads the shaders of a bundle up front and answers lookups by declared name, with the engine's
 * own lookup behind them. LoadBundle logs the clock at its steps and the time spent on each asset,
 * so a slow load can be placed from the log.
 */
#include "assets/shaders_cache.h"

#include "core/logger.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/core/time.h"

namespace TorvikHot::AssetsRes {
namespace {

void LogStep(const char* step) {
  Logger::Log(
      engine::Format("ShadersCache.LoadBundle. {0} = {1}s", step, engine::Time::realtimeSinceStartup()));
}

}  // namespace

void ShadersCache::LoadBundle(const std::shared_ptr<engine::AssetBundle>& bundle) {
  LogStep("T0");
  shaders.clear();
  LogStep("T1");
  if (!bundle) {
    Logger::LogError("No bundle of shaders!");
  } else {
    LogStep("T2");
    std::vector<std::string> names = bundle->GetAllAssetNames();
    LogStep("T3");
    for (const auto& name : names) {
      double started = engine::Time::realtimeSinceStartup();
      auto shader = bundle->LoadAsset<engine::Shader>(name, engine::AssetKind::Shader);
      if (shader) {
        // The key is the name the shader declares, not the asset name it was loaded by, so Get
        // must be asked for the declared name.
        shaders[shader->declaredName()] = shader;
      } else {
        Logger::Log(engine::Format("Shader Load Failed name={0}", name));
      }
      Logger::Log(engine::Format("ShadersCache.LoadBundle.LoadAsset name={0} time = {1}s", name,
                                 engine::Time::realtimeSinceStartup() - started));
    }
    LogStep("T4");
  }
  LogStep("T5");
}

// The fallback is looked up in the engine alone: a fallback shader that sits in this cache is not
// found through it. An engine result is not stored, so the next call for that name searches again.
std::shared_ptr<engine::Shader> ShadersCache::Get(const std::string& name,
                                                  const std::optional<std::string>& fallback) {
  if (auto cached = shaders.find(name); cached != shaders.end()) return cached->second;
  auto shader = engine::FindShader(name);
  if (!shader && fallback) {
    shader = engine::FindShader(*fallback);
    if (shader) Logger::LogWarning("Fallback shader from " + name + " to " + *fallback);
  }
  if (!shader) Logger::LogWarning("No shader for " + name);
  return shader;
}

int ShadersCache::GetShaderId(const std::string& name) {
  auto shader = Get(name);
  return shader ? shader->GetInstanceID() : -1;
}

}  // namespace TorvikHot::AssetsRes
