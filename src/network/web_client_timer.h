#pragma once
// A timed HTTP GET that a frame task waits on: the body as text, or written to a file through a
// temporary file, limited by a total time counted in scaled frame time while it is polled.
//
//   TorvikHot::Network::WebClientTimer fetch(url, std::nullopt, 15);
//   co_await fetch;
//   if (!fetch.error) use(*fetch.DownloadString);
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/tasks/task.h"

namespace engine {
class HttpRequest;
}

class DownLoadTask;  // the bundle task that a file fetch reports its progress for

namespace TorvikHot::Network {

class WebClientTimer : public engine::CustomYieldInstruction {
 public:
  // Percentage 0-100 and the bundle task given at creation; main thread.
  using ProgressListener = std::function<void(int percent, DownLoadTask* task)>;

  // Nothing is sent before the first poll. A file path makes it a file fetch.
  WebClientTimer(std::string url, std::optional<std::string> filePath, float timeout,
                 ProgressListener listener = nullptr, DownLoadTask* loadTask = nullptr);
  // A fetch still running is cancelled; its completion then changes nothing.
  ~WebClientTimer() override;
  WebClientTimer(const WebClientTimer&) = delete;
  WebClientTimer& operator=(const WebClientTimer&) = delete;

  // One step of the fetch per poll; false once it has ended.
  bool keepWaiting() override;

  std::optional<std::string> DownloadString;  // text fetch, after success
  float process = 0;                          // 1 after success, 0 otherwise
  std::optional<std::string> error;           // none after success
  std::optional<std::string> filePath;
  std::string tempFilePath;  // filePath + ".tmp." + local time in ticks
  std::string url;
  float timeWaiting = 0;
  float timeout = 0;

  // The completion texts of a cancelled fetch.
  static constexpr const char* kTimeout = "timeout";
  static constexpr const char* kCancelString = "DownLoad Cancel String";
  static constexpr const char* kCancelFile = "DownLoad Cancel : ";

 private:
  // What the completion writes; shared with it so that a late completion finds it alive.
  struct Completion {
    bool ended = false;  // the routine has stopped: later completions are ignored
    bool finished = false;
    std::optional<std::string> error;
    std::optional<std::string> body;
    std::deque<int> progress;
  };

  void Begin();
  void End();
  void HandProgressOver();

  ProgressListener listener_;
  DownLoadTask* loadTask_ = nullptr;
  bool started_ = false;
  bool ended_ = false;
  std::shared_ptr<Completion> completion_;
  std::shared_ptr<engine::HttpRequest> request_;
};

}  // namespace TorvikHot::Network
