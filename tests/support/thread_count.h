#pragma once
// Threads of this process, for tests that check no thread outlives its owner. Sanitizer runtimes
// start a helper thread with the first thread created, so callers take their baseline after one
// thread has come and gone.
#include <cstddef>

namespace testsupport {

std::size_t ThreadCount();
// Waits (bounded, about 5 s) until at most `expected` threads are left.
bool WaitForThreadCount(std::size_t expected);

}  // namespace testsupport
