/*
 * Runs the client's opening update against a content cluster serving files from a temporary
 * folder. A test describes bundles and patches, then Publish turns them into the package, the
 * server's files and the catalogue text. Start must follow, since it opens that package and hands
 * that text to the client, and StepUntil drives the frames while the update works. Forget clears
 * process-wide state but leaves the files, which lets Restart act as a second launch, while
 * WipeClient also removes the client's files and preferences.
 */
#include "support/update_fixture.h"

#include <thread>

#include "assets/ab.h"
#include "assets/bundle_manager.h"
#include "assets/catalogue_writer.h"
#include "assets/checked_file.h"
#include "assets/decode_coroutine.h"
#include "assets/download_behaviour.h"
#include "assets/full_manifest.h"
#include "assets/my_downloading_ui.h"
#include "assets/my_manifest.h"
#include "assets/res_manager.h"
#include "assets/update_files.h"
#include "core/base_define.h"
#include "core/localization_manager.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/codec/digest.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/net/http_client.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/game_object.h"
#include "platform/threading/worker_pool.h"
#include "platform/ui/ui_camera.h"
#include "presentation/ui_common.h"
#include "support/bsdiff_fixture.h"
#include "support/content_fixture.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using TorvikHot::AssetsRes::FullManifest;

// The platform folder below each content-server address.
std::string PlatformFolder() { return BaseDefine::PLATFROM_FOLDER(); }

std::string Template(const std::string& file) {
  return ReadFile(std::string(TORVIK_SOURCE_DIR) + "/content/bundles/global_p/UI/" + file);
}

// The texts the update shows, in the English table.
constexpr const char* kTexts =
    R"([["download_fail","Download failed"],["retry","Retry"],["leave_game","Leave"],)"
    R"(["connect_not_reachable","No network"],["download_res","Download {0}?"],["confirm","OK"],)"
    R"(["manifest_not_match","Catalogue differs"],["ok","OK"],["ask_leave_game","Leave?"],)"
    R"(["yes","Yes"],["no","No"]])";

// A language whose table is "string_en" (and whose locale bundle stands in for the others).
constexpr int kEnglish = 10;

// Whole kilobytes plus one, so the result is not zero even for empty input: 0 bytes give 1, 1024
// give 2 and 1500 give 2.
std::uint32_t SizeKb(const std::string& bytes) { return static_cast<std::uint32_t>(bytes.size() / 1024 + 1); }

// The hash is taken from the exact bundle bytes, so changing a byte makes the record differ from
// one made earlier for the same name.
ABPtr Record(const std::string& name, std::vector<std::string> assets, const std::string& bytes, bool local) {
  auto ab = std::make_shared<AB>();
  ab->bundle = name;
  ab->assets = std::move(assets);
  ab->hash = engine::Md5Hex(bytes);
  ab->size = SizeKb(bytes);
  ab->isInLocalPath = local;
  return ab;
}

// One made-up path per bundle: "a" gives "assets/a/a.bytes". The bytes of test bundles are not
// inspected for it.
std::vector<std::string> AssetsOf(const std::string& name) {
  return {"assets/" + name + "/" + name + ".bytes"};
}

// A bundle the client needs before the update can show anything; assets must list the paths that
// were added when bytes was built.
struct StartUpBundle {
  std::string name;
  std::vector<std::string> assets;
  std::string bytes;
};

std::vector<StartUpBundle> StartUpSet() {
  std::vector<StartUpBundle> set;
  BundleBuilder ui("global_p");
  ui.Add("assets/ui/messagebox.prefab", Template("MessageBox.prefab"));
  ui.Add("assets/ui/toastui.prefab", Template("ToastUI.prefab"));
  set.push_back({"global_p", {"assets/ui/messagebox.prefab", "assets/ui/toastui.prefab"}, ui.Bytes()});
  BundleBuilder text("text");
  text.Add("assets/text/string_en.txt", kTexts);
  set.push_back({"text", {"assets/text/string_en.txt"}, text.Bytes()});
  BundleBuilder login("login");
  login.Add("assets/login/readme.txt", "login");
  set.push_back({"login", {"assets/login/readme.txt"}, login.Bytes()});
  return set;
}

}  // namespace

// The served folders are made before the cluster starts on them. Forget comes last and points the
// application at this world's paths.
UpdateWorld::UpdateWorld(FrameDriver& frames, int servers) : frames_(frames) {
  fs::create_directories(dir_ / "server" / PlatformFolder() / "Patches");
  fs::create_directories(dir_ / "persistent");
  cluster_ = std::make_unique<contentserver::ContentCluster>(dir_ / "server", servers);
  cluster_->Start();
  Forget();
}

// Forget tears down the client while the servers still run, then the second wait lets work settle
// after they stop. The temporary folder is a member, so it is removed after this body, when
// background file work has had its chance to finish.
UpdateWorld::~UpdateWorld() {
  Forget();
  cluster_->Stop();
  WaitForQuiet();
  BaseDefine::ResetForTests();
  Logger::SetDebug(false);
  FileDebug::ResetForTests();
  engine::Application::Reset();
}

// Waiting comes first because background work may still use the singletons reset below. The
// application paths are set again afterwards, so the next Start finds the same files on disk.
void UpdateWorld::Forget() {
  WaitForQuiet();
  FrameDriver::ResetWorld();
  TorvikHot::AssetsRes::UpdateFiles::SetHookForTests(nullptr);
  ResManager::ResetForTests();
  BundleManager::Instance().ResetForTests();
  UICommon::ResetForTests();
  engine::UICamera::ResetHooks();
  LocalizationManager::Clear();
  LuaManager::ClearInstance();
  engine::Resources::Reset();
  engine::Application::setPersistentDataPath((dir_ / "persistent").string());
  engine::Application::setDataPath((dir_ / "game.apk").string());
  engine::Application::setBuiltinResourcesPath(dir_.str());
  engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  DownLoadTask::showToastCount = 0;
  Logger::SetDebug(true);
  completions_ = 0;
  images_.clear();
}

// Polls up to 2000 times with 5 ms pauses, about 10 seconds at least, and then returns even if
// work remains. The main-thread queue is drained before the counts are read, because a queued
// callback may start another request or job.
void UpdateWorld::WaitForQuiet() {
  for (int i = 0; i < 2000; ++i) {
    engine::MainThread::Drain();
    if (engine::HttpClient::Shared().activeCount() == 0 && engine::WorkerPool::Shared().PendingCount() == 0 &&
        TorvikHot::AssetsRes::CatalogueWriter::WaitIdle()) {
      // A file step picked up by a pool thread holds the shared lock until it has placed its file.
      std::lock_guard lock(TorvikHot::DecodeCoroutine::SharedLock());
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void UpdateWorld::PackageBundle(const std::string& name, const std::string& bytes) {
  packageBundles_[name] = bytes;
}

// The order list keeps the first position of a name: calling this again replaces the priority and
// bytes but doesn't move or repeat the bundle. Nothing reaches the server folder until Publish.
void UpdateWorld::ServerBundle(const std::string& name, std::uint32_t priority, const std::string& bytes) {
  if (!serverBundles_.count(name)) serverOrder_.push_back(name);
  serverBundles_[name] = {priority, bytes};
}

// The patch is named after the MD5 of the old bytes, which is how it is looked up from what a
// client already holds. Unlike the bundles, the patch file is written at once, but it is announced
// only by the next Publish.
void UpdateWorld::ServerPatch(const std::string& oldBytes, const std::string& newBytes) {
  const std::string oldMd5 = engine::Md5Hex(oldBytes);
  WriteFile(dir_ / "work" / "old", oldBytes);
  WriteFile(dir_ / "work" / "new", newBytes);
  const fs::path patch = dir_ / "server" / PlatformFolder() / "Patches" / oldMd5;
  RunBsdiff(dir_ / "work" / "old", dir_ / "work" / "new", patch);
  // Rounded as in SizeKb: a patch of 2048 bytes is listed as 3.
  patches_[oldMd5] = static_cast<std::uint32_t>(fs::file_size(patch) / 1024 + 1);
}

// Throws std::out_of_range for a name that was not given to ServerBundle.
std::string UpdateWorld::ServerHash(const std::string& bundle) const {
  return engine::Md5Hex(serverBundles_.at(bundle).bytes);
}

// Fills three catalogues: inpack describes the package, full is the one served to clients, and sso
// is the short list handed over at start. Start-up bundles go into all three with the same hash,
// so they count as unchanged. A package bundle goes into inpack and a server bundle into full and
// sso, so a name given to both with different bytes carries two different hashes.
void UpdateWorld::Publish() {
  PackageBuilder package;
  FullManifest inpack;
  FullManifest full;
  MyManifest sso;
  for (const auto& bundle : StartUpSet()) {
    package.Add("assets/" + bundle.name, bundle.bytes);
    inpack.InternalAddAB(Record(bundle.name, bundle.assets, bundle.bytes, false));
    full.InternalAddAB(Record(bundle.name, bundle.assets, bundle.bytes, false));
    MyManifest::Item item(bundle.name, 0, SizeKb(bundle.bytes));
    item.hash = engine::Md5Hex(bundle.bytes);
    sso.Add(item);
  }
  for (const auto& [name, bytes] : packageBundles_) {
    package.Add("assets/" + name, bytes);
    inpack.InternalAddAB(Record(name, AssetsOf(name), bytes, false));
  }
  package.Add("assets/manifest_in", inpack.ToText());
  package.WriteTo(dir_ / "game.apk");

  for (const auto& name : serverOrder_) {
    const Bundle& bundle = serverBundles_.at(name);
    WriteFile(dir_ / "server" / PlatformFolder() / name, bundle.bytes);
    auto record = Record(name, AssetsOf(name), bundle.bytes, false);
    record->priority = bundle.priority;
    full.InternalAddAB(record);
    MyManifest::Item item(name, bundle.priority, SizeKb(bundle.bytes));
    item.hash = engine::Md5Hex(bundle.bytes);
    sso.Add(item);
  }
  // The catalogue is turned into text once, after its last record, and that same text is both
  // served and hashed. Adding a record later would leave the hash in sso describing something
  // else.
  const std::string catalogue = full.ToText();
  WriteFile(dir_ / "server" / PlatformFolder() / ResManager::SimpleManifestName, catalogue);
  sso.Add(ResManager::SimpleManifestName, engine::Md5Hex(catalogue));
  // With no patches the field keeps its default instead of receiving an empty map.
  if (!patches_.empty()) {
    MyManifest::PatchMap patches;
    for (const auto& [md5, size] : patches_) patches.Set(md5, size);
    sso.patches = std::move(patches);
  }
  catalogueText_ = sso.ToText();
}

// Publish must have run, because the package and its "assets/manifest_in" entry are used without a
// check. All settings are in place before the components are added, since making ResManager is
// what starts the update.
DownloadOpenningBundles* UpdateWorld::Start() {
  // Addresses set by the test take the place of the cluster's own list.
  BaseDefine::SetCDNPath(contentServers_.empty() ? cluster_->addressList() : contentServers_);
  BaseDefine::ManifestFromSSO = catalogueText_;
  BaseDefine::SetBundleSize(bundleSizeMb);
  engine::PlayerPrefs::SetInt(LocalizationManager::kLanguageKey, kEnglish);
  auto package = engine::Package::Open((dir_ / "game.apk").string());
  ResManager::SetInpackManifest(FullManifest::ReadFromString(*package->Read("assets/manifest_in")));
  ResManager::InstallLoaderServices();
  // The front door starts the update when it is made, through its opening updater; this one is
  // the real one with the completion counted here instead of handing over to the scripts.
  ResManager::SetOpeningUpdater([this](ResManager& owner, MyDownloadingUI* screen, auto) {
    // Completions are counted rather than just flagged, so a test can tell one from two; Forget
    // sets the count back to 0.
    DownloadOpenningBundles::StartFor(owner, screen, [this](std::vector<TexInfo> images) {
      ++completions_;
      images_ = std::move(images);
    });
  });
  engine::GameObject* main = engine::GameObject::Create("Main");
  engine::DontDestroyOnLoad(main);
  // Added before ResManager so that the download scheduler is already on the object when the
  // update starts.
  main->AddComponent<DownloadBehaviour>();
  main->AddComponent<ResManager>();
  return main->GetComponent<DownloadOpenningBundles>();
}

// Forget runs first so that nothing is still writing into the folders being deleted. The package
// and the server's files stay, so the next Start behaves like a first launch of the same published
// content.
void UpdateWorld::WipeClient() {
  Forget();
  std::error_code ec;
  fs::remove_all(dir_ / "persistent", ec);
  fs::remove_all(dir_ / "lz4_spinenew", ec);
  fs::create_directories(dir_ / "persistent");
  engine::PlayerPrefs::DeleteAll();
}

// The client's files and preferences are kept, so the new run meets whatever the earlier one left
// on disk.
DownloadOpenningBundles* UpdateWorld::Restart() {
  Forget();
  return Start();
}

// The limit is real time, while dt is the time each frame is told has passed. A condition that
// already holds steps no frame, and the function returns false once the limit is over. The
// condition can be called twice per frame, so it should have no side effects.
bool UpdateWorld::StepUntil(const std::function<bool()>& done, double dt, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    frames_.Step(1, dt);
    // The short sleep gives network and worker threads time to progress between frames.
    if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

// Looked up by name on each call, so it gives null when no "Main" object exists.
DownloadOpenningBundles* UpdateWorld::updater() const {
  engine::GameObject* main = engine::GameObject::Find("Main");
  return main ? main->GetComponent<DownloadOpenningBundles>() : nullptr;
}

ResManager* UpdateWorld::front() const { return ResManager::Instance(); }

DownloadBehaviour* UpdateWorld::scheduler() const {
  engine::GameObject* main = engine::GameObject::Find("Main");
  return main ? main->GetComponent<DownloadBehaviour>() : nullptr;
}

// Falls back to the folder that WipeClient deletes when the client has no local path yet. The
// fallback ends in a slash because callers append file names directly.
std::string UpdateWorld::BundleFolder() const {
  auto folder = ResManager::LocalResPath();
  return folder ? *folder : (dir_ / "lz4_spinenew").string() + "/";
}

// Tells apart a missing or unreadable catalogue, which gives no value, and a readable one that
// marks no bundle as local, which gives an empty map.
std::optional<std::map<std::string, bool>> UpdateWorld::LocalBundlesMatch() const {
  // Lets pending catalogue writes reach the disk before the file is read.
  TorvikHot::AssetsRes::CatalogueWriter::WaitIdle();
  std::shared_ptr<FullManifest> local;
  try {
    local = FullManifest::Read(BundleFolder() + ResManager::ManifestName);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!local) return std::nullopt;
  std::map<std::string, bool> result;
  for (const auto& ab : local->GetABs()) {
    if (!ab->isInLocalPath) continue;
    // True needs both a recorded hash and a file with that MD5; a record without a hash counts as
    // a mismatch. Bundles not marked local are left out of the map rather than listed as false.
    result[ab->bundle] = ab->hash && TorvikHot::AssetsRes::FileMd5(BundleFolder() + ab->bundle) == ab->hash;
  }
  return result;
}

}  // namespace testsupport
