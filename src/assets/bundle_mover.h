#pragma once
// The background copy of package bundles. Bundles that the local catalogue reads straight from
// the application package are handed in by the bundle loader each time it loads one from there
// (Move). At a slow pace, on its own persistent object "BundleMover", the service checks each
// name against the package and local catalogues, fetches the bundle's bytes from the package,
// checks their MD5, places them in the bundle folder with the worker-pool file step and records
// the bundle in "bundle_mover_spine_new/manifest_moved_spine_new". The current run keeps reading
// these bundles from the package; at the next start the path set-up calls Init, which moves every
// recorded bundle into the local catalogue, marked as local.
//
// A package record without a hash is never copied: nothing could tell a good copy from a bad one.
// Each name has five checks that find it not yet moved (every Move and every failed attempt
// counts); later checks only log that it failed. Main thread only; only the file copy runs on a
// worker-pool thread.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "assets/ab.h"
#include "assets/full_manifest.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"

class BundleMover : public engine::MonoBehaviour {
 public:
  static constexpr const char* _MOVER_FOLDER_NAME = "bundle_mover_spine_new";
  static constexpr const char* _MOVED_MANIFEST_NAME = "bundle_mover_spine_new/manifest_moved_spine_new";
  static constexpr std::int32_t _MAX_RETRY_COUNT = 5;
  static constexpr double kCheckPause = 0.2;  // seconds between two items
  static constexpr double kInitPoll = 5;      // seconds between looks while not yet initialised
  static constexpr double kRest = 20;         // seconds of rest once the move queue is empty

  // The service, made on first use on its own object that survives scene loads.
  static BundleMover* Instance();
  // The bundle loader's hand-over of a bundle it just loaded from the package.
  static void Move(const std::string& bundleName);
  // Merges the record into the local catalogue (marked as local), writes "manifest_" when that
  // changed it, and empties the record. Step of the path set-up, right after the local catalogue
  // is loaded.
  static void Init();
  // The record exists, its bundle's local file exists and the file's MD5 equals the record's hash.
  static bool Md5Matches(const AB* record);
  // MD5 of the file as 32 upper-case hexadecimal digits; empty when it cannot be read.
  static std::string GetMd5(const std::string& path);

  // Makes the record's folder when missing and reads the record when it exists.
  void Load();
  void Save();
  // One check of a name (records it, queues an attempt, or gives up).
  void UpdateMoveStatus(const std::string& bundleName);

  bool inited() const { return _inited; }
  const TorvikHot::AssetsRes::FullManifest& movedManifest() const { return *_movedManifest; }
  std::size_t addQueueSize() const { return _addQueue.size(); }
  std::size_t moveQueueSize() const { return _movQueue.size(); }
  std::int32_t RetryCount(const std::string& bundleName) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task MoveService();

  bool _inited = false;
  std::string _movedManifestPath;
  std::shared_ptr<TorvikHot::AssetsRes::FullManifest> _movedManifest =
      std::make_shared<TorvikHot::AssetsRes::FullManifest>();
  std::deque<std::string> _addQueue;
  std::deque<ABPtr> _movQueue;
  std::map<std::string, std::int32_t> _retryCount;
};
