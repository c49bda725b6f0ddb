#pragma once
// One file of the sound pack, fetched on a thread of its own: an HTTP GET of `url` written to
// `savePath` in blocks of at most `cacheSize` bytes with a 100 ms sleep after every turn, so one
// file arrives at no more than 40,960 bytes a second. While DownloadHandler::isPause is set the
// thread keeps its connection, writes nothing and wakes every 100 ms.
//
// The bytes go to a temporary file beside `savePath` that replaces it only once the whole file
// has arrived, so a broken transfer never spoils the copy already there. A body shorter than the
// index's size counts as broken. The thread touches nothing but its file and connection: its
// reports (bytes written, complete, broken off) reach the callbacks on the main thread, in order.
// Destroying the job stops its thread.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "assets/down_load_item.h"
#include "core/callbacks.h"
#include "platform/threading/cancellable_sleep.h"

class DownloadJob : public std::enable_shared_from_this<DownloadJob> {
 public:
  static constexpr int kCacheSize = 4096;
  static constexpr std::chrono::milliseconds kTurnSleep{100};
  static constexpr std::chrono::milliseconds kRequestTimeout{3000};
  static constexpr const char* kTempSuffix = ".download";

  // `folderUrl` and `folderPath` end with "/"; the item's name is appended to both.
  static std::shared_ptr<DownloadJob> Create(const std::string& folderUrl, const std::string& folderPath,
                                             DownLoadItem item);
  ~DownloadJob();
  DownloadJob(const DownloadJob&) = delete;
  DownloadJob& operator=(const DownloadJob&) = delete;

  std::string url;
  std::string savePath;
  DownLoadItem item;
  int cacheSize = kCacheSize;
  TorvikHot::Callback<float> onLoading;  // the byte count of each write
  TorvikHot::Callback<> onComplete;
  TorvikHot::Callback<> onInterrupt;

  // Starts the thread (once).
  void StartDownLoad();
  bool started() const { return thread_.joinable(); }

  // The remote index `folderUrl` + "config.txt", fetched on the calling thread within 3 s. A
  // failure keeps the whole lines read before it (an unreachable server gives an empty index); an
  // error status gives nothing.
  static SoundPackIndex::Entries GetServerCfg(const std::string& folderUrl);

 private:
  DownloadJob() = default;
  struct Control {
    engine::CancellableSleep stop;
  };
  enum class Report { Loading, Complete, Interrupt };
  static void Run(std::weak_ptr<DownloadJob> self, std::shared_ptr<Control> control, std::string url,
                  std::string savePath, std::uint32_t expectedSize, int cacheSize);
  static void Post(const std::weak_ptr<DownloadJob>& self, Report report, float bytes = 0);

  std::shared_ptr<Control> control_ = std::make_shared<Control>();
  std::thread thread_;
};
