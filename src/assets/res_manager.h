#pragma once
// The asset front door. Its static half names where bundles live (bundle folder, package,
// content server) and holds the local catalogue "manifest_" and the package catalogue
// "manifest_in"; the component half lives on the main object and keeps the registries the
// opening update fills: bundles by name, their assets by file name, and images by name. After
// start-up it is the bundle loader's catalogue.
//
// Every bundle name from a catalogue must be one safe file-name component before it is joined to
// a folder or an address: the path operations give an empty text (and an error line) otherwise,
// and records with an unsafe bundle or asset name are not registered. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/ab.h"
#include "assets/ab_fetcher.h"
#include "assets/catalogue_text.h"
#include "assets/full_manifest.h"
#include "assets/my_manifest.h"
#include "assets/tex_info.h"
#include "core/callbacks.h"
#include "platform/assets/asset.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_font.h"
#include "worldmap/image_res.h"

class DownloadBehaviour;
class DownloadHandler;
class LuaBehaviour;
class MyDownloadingUI;

class ResManager : public engine::MonoBehaviour, public ABFetcher {
 public:
  static constexpr const char* ManifestName = "manifest_";
  static constexpr const char* InpackManifestName = "manifest_in";
  static constexpr const char* SimpleManifestName = "manifest2";
  static constexpr const char* ImagePrefix = "I:";
  static constexpr const char* PatchPrefix = "P:";
  static constexpr const char* ManifestPrefix = "M:";
  static constexpr const char* HotRes = "Assets/HotRes/";
  static constexpr const char* GameRoot = "Game";
  static constexpr const char* EmojiAtlas = "EmojiAtlas.png";
  static constexpr const char* DefaultTextureRes = "default";
  static constexpr const char* DorAzuza = "DorAzuza";
  static constexpr const char* BundleFolderName = "lz4_spinenew";

  using FullManifest = TorvikHot::AssetsRes::FullManifest;
  using ManifestPtr = std::shared_ptr<FullManifest>;

  // --- static half ---
  static ResManager* Instance() { return instance_; }

  // Paths (each runs the path set-up first when needed, except BundleToRemoteUrl).
  static std::string BundleToLocalFile(std::string_view bundleName);
  static std::string BundleToInpackUrl(std::string_view bundleName);
  static std::string BundleToRemoteUrl(std::string_view bundleName);
  static std::string ManifestPath();
  static const std::optional<std::string>& LocalResPath() { return localResPath_; }
  static const std::optional<std::string>& InpackBundlePath() { return inpackBundlePath_; }

  // Catalogues. GetManifest sets the paths up on first use: it reads "manifest_", or derives the
  // local catalogue from the package catalogue when there is none. A malformed "manifest_" throws
  // CatalogueFormatError from the first call and leaves the local catalogue absent.
  static ManifestPtr GetManifest();
  static ManifestPtr GetInpackManifest();
  static void SetInpackManifest(ManifestPtr manifest) { inpackManifest_ = std::move(manifest); }
  static std::optional<std::string> GetInpackHash(std::string_view bundleName);
  static bool IsBundleLocalOnly(std::string_view bundleName);
  static const std::vector<std::string>& LocalOnlyBundleDependencies() {
    return localOnlyBundleDependencies_;
  }
  static MyManifest::Item GenSimpleManifestItem();

  // Points the bundle loader's file and package-catalogue lookups at the paths and catalogue here,
  // and the script state's bundle source at the bundle loader.
  static void InstallLoaderServices();
  // The local catalogue as the bundle loader's catalogue during start-up: a bundle that fails to
  // load is forgotten in it and, once "manifest_" exists, in that file too, so that the next start
  // does not fail on it again.
  static std::shared_ptr<ABFetcher> StartupCatalogue();
  // This component as the bundle loader's catalogue: a handle that forwards to it while it lives
  // and finds nothing once it is destroyed.
  std::shared_ptr<ABFetcher> AsCatalogue();

  // Forgets paths, catalogues and the local-only set: the next call sets everything up again.
  static void ResetStatic();
  // ResetStatic plus the local-only set, as at process start (tests).
  static void ResetForTests();

  // --- start-up after sign-on ---
  // Starts one opening update for `owner`: the updater registers each bundle that becomes available
  // through AddAB, and calls `done` once, with the current catalogue's image list, when every
  // required bundle is in. `screen` is the progress screen to attach, or null.
  using ImageList = std::vector<TexInfo>;
  using OpeningUpdater =
      std::function<void(ResManager& owner, MyDownloadingUI* screen, std::function<void(ImageList)> done)>;
  // Replaces the updater; an empty one restores the default.
  static void SetOpeningUpdater(OpeningUpdater updater);

  // A new opening update: registries emptied, the login scene's progress screen attached, and the
  // hand-over to the scripts (OnInitiated) once every required bundle is in.
  void DownloadBundles();
  // The hand-over, a frame task of this component: this front door becomes the bundle loader's
  // catalogue, the image registry is built, and once the script state is ready the scripts get
  // their texts, the object "Network" with its NetworkProcessor, and the module "Game" on the
  // persistent root.
  engine::Task OnInitiated(ImageList images);
  // The scripts report the game server: the progress screen shows its start button.
  void OnGameServerConnect();
  // The start button: "GameStart" of the module "Game", no arguments.
  void StartGame();
  LuaBehaviour* GameLuaBehaviour() const;

  // --- registries ---
  ABPtr GetAbByBundle(std::string_view bundle) override;
  std::shared_ptr<const AB::ABIndexer> GetABIndexer(std::string_view name) override;
  bool HasBundle(std::string_view bundle) { return GetAbByBundle(bundle) != nullptr; }

  // The dynamic font labels should use. With none stored a read stores the engine's built-in font
  // "Arial.ttf" (null only when the engine lacks it). A write stores the font and empties the
  // localization text cache.
  std::shared_ptr<engine::Font> PreferredFont();
  void SetPreferredFont(std::shared_ptr<engine::Font> font);
  void AddAB(ABPtr ab) override;
  void BundleFailed(std::string_view bundle) override;
  void CheckABHash(std::string_view bundle);
  ImageResPtr GetImage(std::string_view resName) const;
  bool HasImage(std::string_view resName) const { return GetImage(resName) != nullptr; }

  // Rebuilds the image registry from a catalogue's image list.
  void InitiateImageRes(const std::vector<TexInfo>& images);
  // Empties the three registries and drops the missing-image list.
  void ClearRegistries();

  // --- content ---
  // Through the bundle loader: the catalogued asset (cached), else the built-in resource of the
  // name without its last extension, else none.
  std::shared_ptr<engine::Asset> GetAsset(std::string_view name, engine::AssetKind kind);
  template <class T>
  std::shared_ptr<T> GetAsset(std::string_view name, engine::AssetKind kind) {
    return std::dynamic_pointer_cast<T>(GetAsset(name, kind));
  }
  // The texture, else the built-in texture "default", else none.
  std::shared_ptr<engine::Texture2D> GetTexture(std::string_view resName);
  // Loads the asset as a frame task of this component; `finish` runs once it is in the asset cache.
  engine::Coroutine PreloadAssetAsync(std::string name, engine::AssetKind kind, std::function<void()> finish);
  // Empties the asset cache; loaded bundles stay.
  void ClearAllCachedAsset();
  // The atlas of an image's object template, or none (logged).
  engine::UIAtlas* GetUIAtlas(std::string_view atlasName);

  static std::shared_ptr<engine::Shader> GetShader(const std::string& shaderName);
  static std::shared_ptr<engine::Shader> GetShader(const std::string& shaderName,
                                                   const std::string& fallbackShader);
  int GetShaderId(const std::string& shaderName);
  void LoadShaders();

  // --- downloads ---
  // The download runner on the same object (none when the object has none).
  DownloadBehaviour* downloadBehaviour();
  // Selects the running bundle task of that name in the download runner (or none).
  void GetDownloadingBundle(const std::string& bundleName);
  // The fetch progress of the selected task: 0 while running or after a failure, 1 after success.
  float GetBundleSize();

  // --- the sound pack ---
  // The one sound-pack mirror of the client, for the folder "DorAzuza" and the sign-on's sound-pack
  // address; made by the first IsCheckDownLoadRes or StartDownload, and kept as long as this
  // component. With a mirror: whether it is unfinished; without: makes it and checks.
  bool IsCheckDownLoadRes();
  // Makes the mirror when there is none, replaces its callbacks and starts the next file.
  void StartDownload(TorvikHot::Callback2<float, float> listener, TorvikHot::Callback<> onFinish,
                     TorvikHot::Callback<> onInterrupt);
  // Replaces the mirror's callbacks; nothing before the mirror exists.
  void RegistDownloadEvent(TorvikHot::Callback2<float, float> listener, TorvikHot::Callback<> onFinish,
                           TorvikHot::Callback<> onInterrupt);
  // The pause flag every mirror's running job reads.
  void PauseDownload(bool pause);
  DownloadHandler* GetDownloadTask() const { return soundDownLoad_.get(); }

  // --- scenes and the persistent root ---
  using SceneCallback = TorvikHot::Callback<>;
  using SceneStateCallback = TorvikHot::Callback<int>;
  // One scene load at a time: a request while another load runs is refused with an error line
  // and its callback never runs. Sounds and cached assets of the old scene go before the load;
  // after it the callback runs, then empty sprite batches and script garbage go. A load that
  // fails clears the guard without calling back.
  void LoadScene(std::string sceneName, SceneCallback callback);
  // The same with an additive scene; the callback hears 0 when it becomes active, and later 1
  // when it is left and 2 when it is unloaded, each followed by the same clean-up.
  void LoadSceneAdd(std::string sceneName, SceneStateCallback callback);
  bool loadingScene() const { return loadingScene_; }
  // Makes the object a child of the persistent root "DontDestroyGo", creating the root first.
  void AddDontDestroyGo(engine::GameObject* object);
  // Destroys the persistent root (with "Network" and the "Game" host) when there is one.
  void DestroyDontDestroyGo();
  engine::GameObject* dontDestroyGo() const { return dontDestroyGo_.get(); }
  // The full reset before a restart from the boot scene: every bundle unloaded, paths and
  // catalogues forgotten, registries emptied, the persistent root destroyed, Instance none.
  void Clear();

  std::size_t BundleCount() const { return bundlesMap_.size(); }
  std::size_t AssetCount() const { return assetsMap_.size(); }
  std::size_t ImageCount() const { return imagesMap_.size(); }
  // Images whose texture is in no registered bundle yet; none before the registry was first built.
  const std::optional<std::vector<TexInfo>>& MissingTexInfos() const { return missingTexInfos_; }

  ~ResManager() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::Font> preferredFont_;
  static void InitPaths();
  static void LoadManifest();
  static void ReadDependency(const FullManifest& catalogue, const std::string& bundle);
  // Drops the record from the local catalogue and rewrites "manifest_" (only when that file
  // exists, with `onlyWhenSaved`).
  static void ForgetInManifest(const std::string& bundle, bool onlyWhenSaved);
  static std::string JoinSafe(const std::string& base, std::string_view bundleName);

  void RemoveAB(const std::string& bundle);
  void ProcssTexInfo(const TexInfo& info);
  void ProcessAtlas(const TexInfo& info);
  void AddImage(const std::string& key, ImageResPtr image);
  void RefreshMissingTexInfos();

  // A load's completion (or a later state report of an additive scene): the guard is cleared,
  // the caller hears it, then empty sprite batches and script garbage go.
  void AfterSceneReport(const std::function<void()>& tellCaller);

  template <class V>
  using NameMap = std::unordered_map<std::string, V, TorvikHot::AssetsRes::IgnoreCaseHash,
                                     TorvikHot::AssetsRes::IgnoreCaseEqual>;
  NameMap<ABPtr> bundlesMap_;
  NameMap<std::shared_ptr<const AB::ABIndexer>> assetsMap_;
  std::unordered_map<std::string, ImageResPtr> imagesMap_;
  std::optional<std::vector<TexInfo>> missingTexInfos_;
  // Live copies of atlas templates (an inactive child of this object), by template name.
  engine::Ref<engine::GameObject> atlasHolder_;
  engine::Ref<engine::MonoBehaviour> gameLuaBehaviour_;
  std::unordered_map<std::string, engine::Ref<engine::UIAtlas>> atlases_;
  engine::Ref<engine::GameObject> dontDestroyGo_;
  engine::Ref<DownloadBehaviour> downloadBehaviour_;
  std::shared_ptr<DownloadHandler> soundDownLoad_;
  bool loadingScene_ = false;

  static inline ResManager* instance_ = nullptr;
  static inline std::optional<std::string> localResPath_;
  static inline std::optional<std::string> inpackBundlePath_;
  static inline ManifestPtr manifest_;
  static inline ManifestPtr inpackManifest_;
  static inline std::vector<std::string> localOnlyBundleDependencies_;  // in the order found
  static inline std::unordered_set<std::string> localOnlySet_;          // the same names, for lookups
};
