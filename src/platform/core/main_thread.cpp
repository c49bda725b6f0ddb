#include "platform/core/main_thread.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

std::mutex queueMutex;
std::vector<std::function<void()>> queue;
std::atomic<std::thread::id> mainId{std::this_thread::get_id()};

}  // namespace

void MainThread::Post(std::function<void()> action) {
  std::lock_guard lock(queueMutex);
  queue.push_back(std::move(action));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(queueMutex);
    batch.swap(queue);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    }
  }
}

std::size_t MainThread::Pending() {
  std::lock_guard lock(queueMutex);
  return queue.size();
}

void MainThread::BindToCurrentThread() { mainId.store(std::this_thread::get_id()); }
bool MainThread::IsMainThread() { return std::this_thread::get_id() == mainId.load(); }

}  // namespace engine
