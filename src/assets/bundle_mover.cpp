/*
 * Copies bundles out of the application package into the bundle folder while the program runs.
 * Move only queues a name; the MoveService coroutine passes it to UpdateMoveStatus, which either
 * records a finished copy or queues a fetch. After each fetch the same check runs again, so one
 * method decides success, retry and giving up. Init has to run before the coroutine touches either
 * queue, because it first hands the stored record over to the local catalogue.
 */
#include "assets/bundle_mover.h"

#include <filesystem>
#include <system_error>

#include "assets/decode_coroutine.h"
#include "assets/res_manager.h"
#include "core/logger.h"
#include "platform/codec/digest.h"
#include "platform/core/file_access.h"
#include "platform/core/log.h"
#include "platform/net/web_request.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

namespace {

engine::Ref<BundleMover>& instance() {
  static engine::Ref<BundleMover> mover;
  return mover;
}

// The error_code overload keeps the test from throwing: a path that cannot be examined counts as
// missing, as does a folder.
bool FileExists(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

BundleMover* BundleMover::Instance() {
  if (BundleMover* mover = instance().get()) return mover;
  engine::GameObject* object = engine::GameObject::Create("BundleMover");
  engine::DontDestroyOnLoad(object);
  // Enabling runs inside AddComponent, before the record's path is known: that first Load only
  // makes the folder.
  BundleMover* mover = object->AddComponent<BundleMover>();
  // Stored before the path call below, because the path set-up runs Init, which asks for the
  // instance again and would otherwise create a second object.
  instance() = mover;
  // The record sits one folder down, which the bundle-name join refuses on purpose.
  ResManager::ManifestPath();  // sets the paths up when needed
  mover->_movedManifestPath = *ResManager::LocalResPath() + _MOVED_MANIFEST_NAME;
  return mover;
}

// Names are not checked for duplicates: one queued twice is checked twice, and each check that
// finds no good copy counts towards the retry limit.
void BundleMover::Move(const std::string& bundleName) { Instance()->_addQueue.push_back(bundleName); }

void BundleMover::Init() {
  BundleMover* mover = Instance();
  mover->Load();
  auto local = ResManager::GetManifest();
  bool merged = false;
  // The names are copied out first because the next loop removes records from the manifest being
  // walked here.
  std::vector<std::string> names;
  for (const ABPtr& ab : mover->_movedManifest->GetABs()) names.push_back(ab->bundle);
  for (const std::string& name : names) {
    if (ABPtr record = mover->_movedManifest->Get(name)) {
      if (local) {
        record->isInLocalPath = true;
        local->AddAB(record);
        merged = true;
      }
    }
    mover->_movedManifest->Remove(name);
  }
  // Rewriting an unchanged catalogue would turn a first start's derived catalogue into a stored one.
  if (merged) local->WriteTo(ResManager::ManifestPath());
  // Saved after the local catalogue is written: a stop between the two writes leaves the bundles
  // still listed here, to be merged at the next start. The other order could lose them from both.
  if (!names.empty()) mover->Save();
  mover->_inited = true;
}

std::string BundleMover::GetMd5(const std::string& path) { return engine::Md5HexOfFile(path); }

bool BundleMover::Md5Matches(const AB* record) {
  if (record == nullptr) return false;
  const std::string file = ResManager::BundleToLocalFile(record->bundle);
  if (!FileExists(file)) return false;
  // Plain string equality, so the record's hash has to use the upper-case digits GetMd5 returns:
  // "AB12" and "ab12" would not match.
  return record->hash && GetMd5(file) == *record->hash;
}

void BundleMover::Load() {
  if (const auto& folder = ResManager::LocalResPath()) {
    std::string error;
    if (!engine::CreatePrivateFolders(*folder + _MOVER_FOLDER_NAME, error))
      Logger::LogError(std::string("[BundleMover] cannot create ") + _MOVER_FOLDER_NAME + ": " + error);
  }
  if (_movedManifestPath.empty() || !FileExists(_movedManifestPath)) return;
  try {
    // Replaced only by a successful read, so _movedManifest is never null and the other methods
    // use it unchecked.
    if (auto read = TorvikHot::AssetsRes::FullManifest::Read(_movedManifestPath)) _movedManifest = read;
  } catch (const std::exception& e) {
    // A damaged record loses only the copies it listed; they are made again on later loads.
    Logger::LogError("[BundleMover] cannot read " + _movedManifestPath + ": " + e.what());
  }
}

void BundleMover::Save() {
  if (!_movedManifestPath.empty()) _movedManifest->WriteTo(_movedManifestPath);
}

std::int32_t BundleMover::RetryCount(const std::string& bundleName) const {
  auto it = _retryCount.find(bundleName);
  return it == _retryCount.end() ? 0 : it->second;
}

// Runs before the first fetch of a name and again after every fetch. If each fetch after a single
// Move fails, checks one to five each queue another attempt and the sixth only logs the failure.
void BundleMover::UpdateMoveStatus(const std::string& bundleName) {
  ABPtr local = ResManager::GetManifest() ? ResManager::GetManifest()->Get(bundleName) : nullptr;
  auto inpackManifest = ResManager::GetInpackManifest();
  ABPtr inpack = inpackManifest ? inpackManifest->Get(bundleName) : nullptr;
  if (!inpack || !inpack->hash || inpack->hash->empty()) {
    Logger::LogRed("[BundleMover] there is no valid bundle " + bundleName + " in inpack manifest");
    return;
  }
  // A different hash means the local catalogue already describes other content under this name,
  // and a package copy would be written to that same local file. A name the local catalogue lacks
  // passes.
  if (local && local->hash != inpack->hash) {
    Logger::LogYellow("[BundleMover] bundle " + bundleName +
                      " in local manifest hast a different hash, ignored");
    return;
  }
  ABPtr copy = inpack->Copy();
  // Success is judged by the file on disk, not by how the fetch went. A name handed in again after
  // its copy was made also ends here, without raising its count.
  if (Md5Matches(copy.get())) {
    Logger::LogGreen("[BundleMover] move ab success bundle=" + bundleName);
    _movedManifest->AddAB(copy->Copy());
    Save();
    return;
  }
  // A name seen for the first time starts at zero. The counts are kept in memory only, so a new
  // run tries again.
  std::int32_t& count = _retryCount[bundleName];
  ++count;
  if (count <= _MAX_RETRY_COUNT) {
    _movQueue.push_back(copy);
  } else {
    engine::Debug::LogError("try bundle " + bundleName + " for " + std::to_string(_MAX_RETRY_COUNT) +
                            " times, all failed");
  }
}

void BundleMover::OnEnable() {
  Load();
  StartCoroutine(MoveService());
}

// Saving first lets the Load of a later OnEnable read back the same record. Both queues are kept,
// and the new coroutine carries on with them.
void BundleMover::OnDisable() {
  Save();
  StopAllCoroutines();
}

engine::Task BundleMover::MoveService() {
  // No name is checked until Init has set _inited, so copies made in this run go into a record
  // already emptied into the local catalogue.
  co_await engine::WaitForEndOfFrame{};
  while (!_inited) co_await engine::WaitForSeconds(kInitPoll);
  for (;;) {
    while (!_addQueue.empty()) {
      std::string name = std::move(_addQueue.front());
      _addQueue.pop_front();
      UpdateMoveStatus(name);
      co_await engine::WaitForSeconds(kCheckPause);
    }
    // A failed bundle is pushed to the back of this same queue, so it is retried after the others
    // and before the long rest.
    while (!_movQueue.empty()) {
      ABPtr record = _movQueue.front();
      _movQueue.pop_front();
      Logger::Log("[BundleMover] start move bundle " + record->bundle);
      const std::string url = ResManager::BundleToInpackUrl(record->bundle);
      std::string bytes;
      if (!url.empty()) {
        auto request = engine::WebRequest::Get(url);
        auto operation = request->SendWebRequest();
        co_await operation;
        if (!request->error().empty()) Logger::LogRed("[BundleMover] error loading " + url);
        else bytes = request->bytes();
      }
      const std::string target = ResManager::BundleToLocalFile(record->bundle);
      // The hash is checked before anything is written, so an empty or damaged download never
      // reaches the bundle folder. Whatever was skipped, the check below counts the attempt.
      if (!bytes.empty() && !target.empty() && record->hash && engine::Md5Hex(bytes) == *record->hash) {
        auto place = TorvikHot::DecodeCoroutine::FromMemory(std::move(bytes), target);
        co_await place;
      }
      UpdateMoveStatus(record->bundle);
      co_await engine::WaitForSeconds(kCheckPause);
    }
    // Names handed in during this rest wait until it ends.
    co_await engine::WaitForSeconds(kRest);
  }
}

ENGINE_REGISTER_TYPE(BundleMover, "BundleMover", engine::MonoBehaviour, )
