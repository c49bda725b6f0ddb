#pragma once
// The sample dialog and toast templates, built into a real bundle in a temporary folder and served
// to UICommon; the headless print lines captured.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset_bundle.h"
#include "support/frame_driver.h"
#include "support/temp_dir.h"

class UiTemplates {
 public:
  UiTemplates();
  ~UiTemplates();

  std::vector<std::string> printed;
  int templateLoads = 0;

 private:
  testsupport::TempDir dir_;
  std::shared_ptr<engine::AssetBundle> bundle_;
};
