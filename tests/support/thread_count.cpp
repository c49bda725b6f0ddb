/*
 * Counts threads as the entries Linux lists under /proc/self/task, and waits by polling that
 * count.
 */
#include "support/thread_count.h"

#include <filesystem>

#include "support/wait.h"

namespace testsupport {

std::size_t ThreadCount() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

bool WaitForThreadCount(std::size_t expected) {
  return WaitFor([&] { return ThreadCount() <= expected; });
}

}  // namespace testsupport
