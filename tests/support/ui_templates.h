#pragma once
// The sample dialog, toast and real-name panel templates and an English text table, built into
// real bundles in a temporary bundle folder and made current through the bundle manager; the
// headless print lines captured.
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "support/frame_driver.h"
#include "support/singleton_reset.h"
#include "support/temp_dir.h"

namespace testsupport {

class UiTemplates {
 public:
  // Needs a FrameDriver made before it.
  explicit UiTemplates(FrameDriver& driver);

  std::vector<std::string> printed;

 private:
  TempDir dir_;
  SingletonReset fresh_;
};

}  // namespace testsupport
