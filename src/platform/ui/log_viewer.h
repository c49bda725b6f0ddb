#pragma once
// The on-device log viewer: while it lives it shows every engine log line. Headless, what it shows
// is printed through the host's print sink as "[log] <level> <text>", once per frame for the lines
// that arrived since (lines may be logged on any thread; printing happens on the main thread).
#include <cstdint>
#include <memory>

#include "platform/scene/mono_behaviour.h"

namespace engine {

class LogViewer : public MonoBehaviour {
 public:
  ~LogViewer() override;
  // Lines shown so far.
  std::size_t shownLines() const { return shown_; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Flush();
  void Unhook();
  struct Inbox;
  std::shared_ptr<Inbox> inbox_;
  std::uint64_t handler_ = 0;
  std::size_t shown_ = 0;
};

}  // namespace engine
