/*
 * Packs the two prefab sources into a bundle in a temporary folder, loads it and serves it to
 * UICommon while the object lives. The constructor clears static state left by earlier tests
 * before it installs its hooks. Two of those hooks capture this, so the destructor takes them out
 * before it unloads the bundle.
 */
#include "ui_templates.h"

#include <algorithm>
#include <cctype>

#include "network/aihelp_service.h"
#include "platform/services/services.h"
#include "platform/ui/headless_print.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_label.h"
#include "presentation/ui_common.h"
#include "support/content_fixture.h"

namespace {
std::string Source(const std::string& file) {
  return testsupport::ReadFile(std::string(TORVIK_SOURCE_DIR) + "/content/bundles/global_p/UI/" + file);
}
}  // namespace

UiTemplates::UiTemplates() {
  UICommon::ResetForTests();
  engine::UICamera::ResetHooks();
  engine::UILabel::Arabic = false;
  AIhelpService::ResetForTests();
  engine::services::Services::Reset();
  testsupport::BundleBuilder b("global_p");
  b.Add("assets/ui/messagebox.prefab", Source("MessageBox.prefab"));
  b.Add("assets/ui/toastui.prefab", Source("ToastUI.prefab"));
  bundle_ = engine::AssetBundle::LoadFromFile(b.WriteTo(dir_ / "global_p").string());
  // The count goes up before the lookup, so a request that finds nothing is counted too.
  UICommon::templateSource = [this](const std::string& name) {
    ++templateLoads;
    // The bundle's paths were added in lower case, so "ToastUI.prefab" has to become
    // "assets/ui/toastui.prefab" to be found.
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return bundle_ ? bundle_->LoadAsset<engine::JsonAsset>("assets/ui/" + key, engine::AssetKind::Prefab) : nullptr;
  };
  UICommon::textSource = [](const std::string& key) { return "<" + key + ">"; };
  engine::ui::SetPrintSink([this](const std::string& line) { printed.push_back(line); });
}

UiTemplates::~UiTemplates() {
  engine::ui::SetPrintSink({});
  UICommon::templateSource = {};
  UICommon::textSource = {};
  UICommon::ResetForTests();
  engine::UICamera::ResetHooks();
  if (bundle_) bundle_->Unload(true);
  AIhelpService::ResetForTests();
  engine::services::Services::Reset();
}
