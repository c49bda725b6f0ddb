// The front door's content requests: assets, textures, atlases and shaders.
#include <stdexcept>

#include "assets/bundle_manager.h"
#include "assets/bundle_manager_script_source.h"
#include "assets/bundle_mover.h"
#include "assets/res_manager.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "platform/assets/resources.h"
#include "platform/scene/object_graph.h"
#include "presentation/unicode_parser.h"

namespace {

// Catalogue that passes each call on to a ResManager held by reference. Every method tests the
// reference first: without a target the two lookups answer null, and AddAB and BundleFailed do
// nothing.
class ForwardingCatalogue : public ABFetcher {
 public:
  explicit ForwardingCatalogue(ResManager* target) : target_(target) {}
  ABPtr GetAbByBundle(std::string_view bundle) override {
    return target_ ? target_->GetAbByBundle(bundle) : nullptr;
  }
  std::shared_ptr<const AB::ABIndexer> GetABIndexer(std::string_view asset) override {
    return target_ ? target_->GetABIndexer(asset) : nullptr;
  }
  void AddAB(ABPtr ab) override {
    if (target_) target_->AddAB(std::move(ab));
  }
  void BundleFailed(std::string_view bundle) override {
    if (target_) target_->BundleFailed(bundle);
  }

 private:
  engine::Ref<ResManager> target_;
};

}  // namespace

// Starts from a copy of the services already set and replaces three of them, so the others stay as
// they were when the copy is put back.
void ResManager::InstallLoaderServices() {
  BundleManager::Services services = BundleManager::Instance().services();
  services.bundleToLocalFile = [](const std::string& bundle) { return BundleToLocalFile(bundle); };
  services.inpackManifest = [] { return GetInpackManifest(); };
  services.moveToLocal = [](const std::string& bundle) { BundleMover::Move(bundle); };
  BundleManager::Instance().SetServices(std::move(services));
  // Script bundles reach the script state through the bundle loader.
  LuaManager::SetBundleSource(&BundleManagerScriptSource::Shared());
}

// OnInitiated hands one of these to the bundle manager, which brings the loader's catalogue
// lookups back to this component. Each call makes a new forwarder.
std::shared_ptr<ABFetcher> ResManager::AsCatalogue() { return std::make_shared<ForwardingCatalogue>(this); }

std::shared_ptr<engine::Asset> ResManager::GetAsset(std::string_view name, engine::AssetKind kind) {
  return BundleManager::Instance().GetAsset(name, kind);
}

// A name that gives no texture falls back to DefaultTextureRes from the engine's resources, so the
// result is null only if that load fails too.
std::shared_ptr<engine::Texture2D> ResManager::GetTexture(std::string_view resName) {
  if (auto texture = GetAsset<engine::Texture2D>(resName, engine::AssetKind::Texture)) return texture;
  return engine::Resources::Load<engine::Texture2D>(DefaultTextureRes, engine::AssetKind::Texture);
}

engine::Coroutine ResManager::PreloadAssetAsync(std::string name, engine::AssetKind kind,
                                                std::function<void()> finish) {
  return BundleManager::Instance().PreLoadAsset(this, std::move(name), kind,
                                                BundleManager::Callback::FromFunction(std::move(finish)));
}

// Passes false, as a scene load does; the full reset in Clear passes true.
void ResManager::ClearAllCachedAsset() { BundleManager::Instance().Clear(false); }

// Goes from atlas name to image, from image to prefab name, and from there to a template atlas.
// The cache key is the prefab name, so two images that name the same prefab share one template. A
// failed step is logged and gives null.
engine::UIAtlas* ResManager::GetUIAtlas(std::string_view atlasName) {
  try {
    ImageResPtr image = GetImage(atlasName);
    if (!image) {
      Logger::LogError("No image found for altas: " + std::string(atlasName));
      return nullptr;
    }
    const std::string& prefabName = image->PrefabName();
    auto cached = atlases_.find(prefabName);
    // An entry holding null, as left by a copy that had no UIAtlas, counts as a miss and the
    // template is built again.
    if (cached != atlases_.end() && cached->second) return cached->second.get();

    auto prefab = GetAsset<engine::JsonAsset>(prefabName, engine::AssetKind::Prefab);
    auto graph = prefab ? prefab->graph() : nullptr;
    if (!graph) {
      Logger::LogError("No prefab found for altas: " + prefabName);
      return nullptr;
    }
    // The template's atlas is read from a copy kept under an inactive holder: it stays data and
    // lives as long as this component.
    if (!atlasHolder_) {
      auto* holder = engine::GameObject::Create("AtlasTemplates");
      holder->SetActive(false);
      holder->transform()->SetParent(transform(), false);
      atlasHolder_ = holder;
    }
    engine::InstantiateOptions options;
    options.parent = atlasHolder_->transform();
    engine::GameObject* copy = engine::Instantiate(*graph, options);
    engine::UIAtlas* atlas = copy ? copy->GetComponent<engine::UIAtlas>() : nullptr;
    atlases_[prefabName] = atlas;
    return atlas;
  } catch (const std::exception& e) {
    // Exceptions from the lookup or the load end here as a logged error and null, so ProcessAtlas
    // has only null to test for.
    Logger::LogException(e);
    return nullptr;
  }
}

// Registers one image per sprite, under the sprite's own name, each with the size of the whole
// atlas: 30 sprites on a 1024 by 512 atlas give 30 AddImage calls, all with 1024 and 512. The
// atlas's own image must be registered before this runs, because GetUIAtlas starts from GetImage.
void ResManager::ProcessAtlas(const TexInfo& info) {
  engine::UIAtlas* atlas = GetUIAtlas(info.resName);
  if (!atlas) {
    Logger::LogError("No atlas found: " + info.resName);
    return;
  }
  for (const auto& sprite : atlas->spriteList) {
    // The address handed over is that of the element in the atlas's sprite list, which is why the
    // loop binds by reference: the address of a by-value loop variable would be dead after each
    // pass.
    AddImage(sprite.name, std::make_shared<ImageRes>(info.resName, atlas->width(), atlas->height(),
                                                     info.isTransparent, info.isResInside, &sprite));
  }
  // The emoji parser gets its atlas only after the sprites have been registered as images.
  if (info.resName == EmojiAtlas) TorvikHot::Emoji::UnicodeParser::Initiate(atlas);
}

std::shared_ptr<engine::Shader> ResManager::GetShader(const std::string& shaderName) {
  return GetShader(shaderName, "Mobile/Diffuse");
}

std::shared_ptr<engine::Shader> ResManager::GetShader(const std::string& shaderName,
                                                      const std::string& fallbackShader) {
  return BundleManager::Instance().GetShaderCache().Get(shaderName, fallbackShader);
}

int ResManager::GetShaderId(const std::string& shaderName) {
  return BundleManager::Instance().GetShaderCache().GetShaderId(shaderName);
}

// Asks the cache first, so once it reports its shaders loaded, further calls neither fetch the
// shader bundle nor load it again.
void ResManager::LoadShaders() {
  auto& cache = BundleManager::Instance().GetShaderCache();
  if (!cache.IsShaderLoaded()) cache.LoadBundle(BundleManager::Instance().GetShaderBundle());
}

// The built-in font is made on first use and kept until SetPreferredFont replaces it.
std::shared_ptr<engine::Font> ResManager::PreferredFont() {
  if (!preferredFont_) preferredFont_ = engine::Font::Builtin(engine::Font::kBuiltinName);
  return preferredFont_;
}

// Null is accepted: the next PreferredFont call then goes back to the built-in font.
void ResManager::SetPreferredFont(std::shared_ptr<engine::Font> font) {
  preferredFont_ = std::move(font);
  LocalizationManager::Clear();  // texts were chosen for the old font
}
