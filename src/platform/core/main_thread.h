#pragma once
// Hands work from any thread to the main thread: posted actions run when the frame loop drains
// the queue, once per frame, in the order they were posted.
#include <functional>
#include <thread>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> action);
  // Runs every action posted before the call; actions posted while draining wait for the next drain.
  static void Drain();
  static std::size_t Pending();

  // The thread that runs the frame loop; set by the loop (or a test) before use.
  static void BindToCurrentThread();
  static bool IsMainThread();
};

}  // namespace engine
