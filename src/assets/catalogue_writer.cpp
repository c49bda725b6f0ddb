#include "assets/catalogue_writer.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "assets/catalogue_text.h"
#include "core/logger.h"
#include "platform/threading/worker_pool.h"

namespace TorvikHot::AssetsRes::CatalogueWriter {
namespace {

struct State {
  std::mutex mutex;
  std::condition_variable idle;
  std::map<std::string, std::string> waiting;  // path -> newest text
  bool writing = false;                        // a drain is queued or running
};

State& Shared() {
  static State state;
  return state;
}

// Writes until nothing waits. One drain at a time, so writes of a path never overtake each other.
void Drain() {
  State& s = Shared();
  for (;;) {
    std::string path;
    std::string text;
    {
      std::lock_guard lock(s.mutex);
      if (s.waiting.empty()) {
        s.writing = false;
        s.idle.notify_all();
        return;
      }
      auto first = s.waiting.begin();
      path = first->first;
      text = std::move(first->second);
      s.waiting.erase(first);
    }
    std::string error;
    if (!ReplaceFile(path, text, &error)) Logger::LogError("Cannot write catalogue " + path + ": " + error);
  }
}

// Runs the drain when the pool drops the job without running it.
struct DrainGuard {
  bool ran = false;
  ~DrainGuard() {
    if (!ran) Drain();
  }
};

}  // namespace

void Write(const std::string& path, std::string text) {
  State& s = Shared();
  {
    std::lock_guard lock(s.mutex);
    s.waiting[path] = std::move(text);
    if (s.writing) return;
    s.writing = true;
  }
  auto guard = std::make_shared<DrainGuard>();
  if (!engine::WorkerPool::Shared().QueueIoWorkItem([guard] {
        guard->ran = true;
        Drain();
      })) {
    guard->ran = true;
    Drain();
  }
}

bool WaitIdle(std::chrono::milliseconds limit) {
  State& s = Shared();
  std::unique_lock lock(s.mutex);
  return s.idle.wait_for(lock, limit, [&] { return !s.writing && s.waiting.empty(); });
}

}  // namespace TorvikHot::AssetsRes::CatalogueWriter
