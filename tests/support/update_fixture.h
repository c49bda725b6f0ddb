#pragma once
// A small game's content for the opening update, on real files and real local servers: the
// start-up set (dialog and toast templates, a text table, the login bundle) in the package and
// used where it is; bundles and BSDIFF40 patches on a cluster of content servers; the server
// catalogue, its "P:" and "M:" records and the "manifest2" catalogue handed to the client as the
// sign-on answer would. Start makes the main object (download runner, front door, updater) and
// begins the update; Restart tears the world down as a killed process would and starts again on
// the same folders.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/download_openning_bundles.h"
#include "assets/tex_info.h"
#include "contentserver/content_server.h"
#include "support/frame_driver.h"
#include "support/temp_dir.h"

class ResManager;
class DownloadBehaviour;

namespace testsupport {

class UpdateWorld {
 public:
  explicit UpdateWorld(FrameDriver& frames, int servers = 3);
  ~UpdateWorld();
  UpdateWorld(const UpdateWorld&) = delete;
  UpdateWorld& operator=(const UpdateWorld&) = delete;

  // --- content, before Publish ---
  // A bundle in the package and its catalogue (the start-up set is always there).
  void PackageBundle(const std::string& name, const std::string& bytes);
  // A bundle on the servers and in the server catalogue.
  void ServerBundle(const std::string& name, std::uint32_t priority, const std::string& bytes);
  // A patch on the servers from one version to another, made by bsdiff; listed by the old MD5.
  void ServerPatch(const std::string& oldBytes, const std::string& newBytes);
  // Writes the package and the server folder, points the content-server list at the cluster and
  // puts the server catalogue where the sign-on answer leaves it.
  void Publish();
  // The server catalogue's text as Publish hands it to the client (change it before Start).
  std::string& catalogueText() { return catalogueText_; }
  // The size threshold of the sign-on answer (megabytes).
  std::int32_t bundleSizeMb = 15;

  // Content-server addresses to use instead of the cluster's (another server of the same folder).
  void UseContentServers(std::string list) { contentServers_ = std::move(list); }
  std::filesystem::path ServerFolder() const { return dir_.path() / "server"; }
  // Empties the bundle folder and the persistent folder: the next Start is a first launch.
  void WipeClient();

  // --- the client ---
  DownloadOpenningBundles* Start();
  // As a killed process: every object and frame task goes, the statics are forgotten, work still in
  // flight is waited for; then Start on the same folders with the same server catalogue.
  DownloadOpenningBundles* Restart();
  // Steps frames of `dt` until `done` holds; false when it did not within `limit` of real time.
  bool StepUntil(const std::function<bool()>& done, double dt = FrameDriver::kDefaultDelta,
                 std::chrono::milliseconds limit = std::chrono::seconds(60));
  // Waits (bounded) until no HTTP transfer and no worker-pool job of the update is left.
  void WaitForQuiet();

  bool completed() const { return completions_ > 0; }
  int completions() const { return completions_; }
  const std::vector<TexInfo>& images() const { return images_; }
  DownloadOpenningBundles* updater() const;
  ResManager* front() const;
  DownloadBehaviour* scheduler() const;

  contentserver::ContentCluster& cluster() { return *cluster_; }
  std::string BundleFolder() const;
  std::string LocalFile(const std::string& bundle) const { return BundleFolder() + bundle; }
  const std::string& ServerBytes(const std::string& bundle) const { return serverBundles_.at(bundle).bytes; }
  std::string ServerHash(const std::string& bundle) const;
  const std::filesystem::path& root() const { return dir_.path(); }
  // Every bundle that the local catalogue "manifest_" keeps in the bundle folder, with whether its
  // file matches its MD5; nullopt when "manifest_" is missing or does not read.
  std::optional<std::map<std::string, bool>> LocalBundlesMatch() const;

 private:
  struct Bundle {
    std::uint32_t priority = 0;
    std::string bytes;
  };
  void Forget();

  FrameDriver& frames_;
  TempDir dir_;
  std::unique_ptr<contentserver::ContentCluster> cluster_;
  std::map<std::string, std::string> packageBundles_;
  std::map<std::string, Bundle> serverBundles_;
  std::vector<std::string> serverOrder_;
  std::map<std::string, std::uint32_t> patches_;  // old MD5 -> KB
  std::string catalogueText_;
  std::string contentServers_;
  int completions_ = 0;
  std::vector<TexInfo> images_;
};

}  // namespace testsupport
