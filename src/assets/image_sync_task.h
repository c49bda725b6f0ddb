#pragma once
// Avatar pictures between the device and the avatar server. Scripts queue two kinds of job:
// fetch the picture the server knows by an icon name into a local file, and send a local picture
// to the server for a player. The jobs go to the ImageDownloader on the main object, which runs
// them one at a time; a job that succeeds calls the global script function "ImageDownloaded"
// (with the icon name) or "ImageUpdated" (with the uid). Failures are logged and not retried.
// ImageSelectProxy hands the image chooser's answer to the script module of its object.
//
// Icon names come from the server and the scripts: one that is not a single plain file-name
// component never becomes part of an address (logged and dropped). Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/value.h"
#include "platform/tasks/task.h"

struct SyncJob {
  std::int64_t uid = 0;
  bool download = false;
  std::string serverIcon;  // downloads only
  std::string localFilePath;

  // "Download:<uid>:<icon>:<path>" or "Upload:...".
  std::string ToString() const;
  // The job as the engine message "SyncImageWithServer" carries it, and back (none when malformed).
  engine::Value ToValue() const;
  static std::optional<SyncJob> FromValue(const engine::Value& value);
};

class ImageSyncTask {
 public:
  static constexpr const char* kMainObject = "Main";
  static constexpr const char* kSyncMessage = "SyncImageWithServer";
  // Queues a download when neither text is empty.
  static void DownloadImage(std::int64_t uid, const std::string& serverIcon, const std::string& localPath);
  // Queues an upload when the path is not empty.
  static void UploadImage(std::int64_t uid, const std::string& localPath);

 private:
  static void Queue(const SyncJob& job);
};

class ImageDownloader : public engine::MonoBehaviour {
 public:
  static constexpr float kDownloadTimeout = 90;  // seconds of the whole fetch
  static constexpr int kUploadTimeoutSeconds = 90;
  static constexpr double kIdlePoll = 1;

  // A job of the same uid and direction already waiting wins; uploads go to the front.
  void SyncImageWithServer(const std::optional<SyncJob>& job);
  const std::vector<SyncJob>& syncJobs() const { return syncJobs_; }

  bool ReceiveMessage(const std::string& method, const engine::Value& arg) override;

 protected:
  void Start() override;

 private:
  engine::Task CheckJobQueue();
  engine::Task DownloadImageInternal(std::string serverIcon, std::string localPath);
  engine::Task UploadImageInternal(std::int64_t uid, std::string localPath);

  std::vector<SyncJob> syncJobs_;
};

class ImageSelectProxy : public engine::MonoBehaviour {
 public:
  // The image chooser's answer; an empty path means it was cancelled.
  void OnReceiveImagePath(const std::string& imagePath);
};
