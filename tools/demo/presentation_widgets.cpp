/*
 * Drives the dialog, toast and radar chart from code and prints what they did. The box and the
 * toast need their templates, so a bundle is copied out of the package and a catalogue naming it
 * is initiated before UICommon is called. That coroutine then yields frames between an action and
 * the print that reads its result. The radar part needs no frames: it sets the distances and reads
 * the mesh straight back.
 */
#include "demo/presentation_widgets.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/ab.h"
#include "assets/bundle_manager.h"
#include "assets/full_manifest.h"
#include "platform/assets/package.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/headless_print.h"
#include "presentation/radar_chart.h"
#include "presentation/ui_common.h"

namespace demo {
namespace {

void Print(const std::string& line) { engine::ui::Print(line); }

// Writes the package's "global_p" into the bundle folder and makes it the current catalogue.
engine::Task InstallDialogTemplates(engine::MonoBehaviour* host, bool* ok) {
  auto package = engine::Package::Open(engine::Application::dataPath());
  std::optional<std::string> bytes = package ? package->Read("assets/global_p") : std::nullopt;
  // Leaves *ok untouched when the package or its entry cannot be read; the caller has set it to
  // false and takes that as no templates.
  if (!bytes) co_return;
  const std::filesystem::path folder = engine::Application::persistentDataPath() + "/lz4_spinenew";
  std::filesystem::create_directories(folder);
  {
    // The inner block closes the stream, so the file is flushed before the catalogue that names it
    // is initiated.
    std::ofstream out(folder / "global_p", std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  }
  auto record = std::make_shared<AB>();
  record->bundle = "global_p";
  record->assets = {"assets/ui/messagebox.prefab", "assets/ui/toastui.prefab"};
  record->isInLocalPath = true;
  auto catalogue = std::make_shared<TorvikHot::AssetsRes::FullManifest>();
  catalogue->InternalAddAB(record);
  co_await BundleManager::Instance().Initiate(host, catalogue);
  *ok = true;
}

// Rounding noise printed as -0.00 would read like a sign.
float Shown(float v) { return std::fabs(v) < 0.005f ? 0.0f : v; }

}  // namespace

engine::Task ShowBoxAndToast(engine::MonoBehaviour* host) {
  bool installed = false;
  // The result comes back through a pointer into this coroutine's frame, which stays alive because
  // the call is awaited here.
  co_await InstallDialogTemplates(host, &installed);
  if (!installed) {
    Print("[box] no dialog templates in the package");
    co_return;
  }
  MessageBox* box = UICommon::ShowMessageBox("Download 12.5 MB of new content?", "Download",
                                             MessageBoxCallback::FromFunction([](MessageBox* b) {
                                               Print("[box] Download pressed: the box closes");
                                               b->Close();
                                             }),
                                             std::string("Later"), MessageBoxCallback(), 0, false);
  if (!box) co_return;
  co_await engine::NextFrame{};
  Print("[box] dialogs stacked: " + std::to_string(UICommon::messageBoxStack().size()));
  // Takes the place of a user's press. The callback closes the box, so the pointer is not used
  // after this.
  box->button1->OnClick();
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  Print("[box] dialogs stacked: " + std::to_string(UICommon::messageBoxStack().size()));

  engine::Ref<ToastUI> toast = UICommon::ShowToast("Settings saved");
  const double shown = engine::Time::time();
  // The reference tests false once the toast is gone, which ends the wait; 600 frames is the limit
  // for one that stays.
  for (int i = 0; i < 600 && toast; ++i) co_await engine::NextFrame{};
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", engine::Time::time() - shown);
  Print(std::string("[toast] ") + (toast ? "still shown" : "gone after " + std::string(seconds) + " s"));
}

void PrintRadarChart() {
  engine::GameObject* go = engine::GameObject::Create("RadarChart");
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* chart = go->AddComponent<RadarChart>();
  chart->m_MeshFilter = filter;
  chart->m_Sides = 5;
  chart->m_DistanceList = {100, 100, 100, 100, 100};
  // Raised ahead of SetDistance, because the mesh is read right after that call with no frame in
  // between.
  chart->m_needNewMesh = true;
  chart->SetDistance({100, 80, 60, 90, 70});
  const auto& v = filter->sharedMesh->vertices();
  Print("[radar] 5 spokes (100, 80, 60, 90, 70), band 1: " + std::to_string(v.size()) + " vertices, " +
        std::to_string(filter->sharedMesh->indexCount()) + " indices");
  char line[160];
  for (std::size_t k = 0; k < 5; ++k) {
    // Vertices are read in fours per spoke, inner at 4k + 1 and outer at 4k + 2. The last spoke, k
    // = 4, reads 17 and 18, so the mesh must hold at least 19.
    const engine::Vector3 outer = v[4 * k + 2], inner = v[4 * k + 1];
    std::snprintf(line, sizeof line, "[radar] spoke %zu: outer (%.2f, %.2f) inner (%.2f, %.2f)", k,
                  Shown(outer.x), Shown(outer.y), Shown(inner.x), Shown(inner.y));
    Print(line);
  }
  const engine::Vector2 tip = chart->GetPointByIndex(1);
  std::snprintf(line, sizeof line, "[radar] tip of spoke 1 for its label: (%.2f, %.2f)", tip.x, tip.y);
  Print(line);
}

}  // namespace demo
