#include "support/thread_count.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace testsupport {

std::size_t ThreadCount() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

bool WaitForThreadCount(std::size_t expected) {
  for (int i = 0; i < 500; ++i) {
    if (ThreadCount() <= expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace testsupport
