/*
 * Collects callables from any thread in one mutex-guarded list and runs them on whichever thread
 * drains it, while a separate atomic thread id answers whether the caller is the main thread.
 */
#include "platform/core/main_thread.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

// Detached worker threads may still post while the process exits, so the queue is never destroyed.
struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> actions;
};

Queue& queue() {
  static Queue* q = new Queue;
  return *q;
}

std::atomic<std::thread::id> mainId{std::this_thread::get_id()};

}  // namespace

void MainThread::Post(std::function<void()> action) {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  q.actions.push_back(std::move(action));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    // The swap empties the queue under the lock and the actions run outside it, so an action may
    // call Post without deadlock.
    batch.swap(q.actions);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      // A std::exception ends only the action that threw it; the rest of the batch still runs.
      Debug::LogException(e.what());
    }
  }
}

std::size_t MainThread::Pending() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  return q.actions.size();
}

void MainThread::BindToCurrentThread() { mainId.store(std::this_thread::get_id()); }
bool MainThread::IsMainThread() { return std::this_thread::get_id() == mainId.load(); }

}  // namespace engine
