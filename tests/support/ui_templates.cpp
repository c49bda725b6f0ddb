/*
 * Prepares the bundle manager so that UI code can load its dialogs and texts from real bundle
 * files. The constructor points the application paths at a temporary folder, writes three bundles
 * there, and describes them in a catalogue held in memory. It then runs the manager's start-up as
 * a coroutine, stepping frames until that ends, and finally redirects printed lines into a list.
 */
#include "support/ui_templates.h"

#include <filesystem>

#include "assets/ab.h"
#include "assets/bundle_manager.h"
#include "assets/full_manifest.h"
#include "platform/core/application.h"
#include "platform/ui/headless_print.h"
#include "platform/ui/ui_label.h"
#include "support/content_fixture.h"
#include "support/wait.h"

namespace {

// An empty behaviour, needed because a coroutine is started on a component.
class Host : public engine::MonoBehaviour {};

std::string Source(const std::string& file) {
  return testsupport::ReadFile(std::string(TORVIK_SOURCE_DIR) + "/content/bundles/global_p/UI/" + file);
}

// The record is marked local because its bundle file is written straight into the bundle folder,
// with nothing to download.
ABPtr Record(const std::string& bundle, std::vector<std::string> assets) {
  auto ab = std::make_shared<AB>();
  ab->bundle = bundle;
  ab->assets = std::move(assets);
  ab->isInLocalPath = true;
  return ab;
}

// The catalogue is taken by value so that the coroutine keeps its own reference while suspended.
engine::Task MakeCurrent(engine::MonoBehaviour* host,
                         std::shared_ptr<TorvikHot::AssetsRes::FullManifest> catalogue) {
  co_await BundleManager::Instance().Initiate(host, catalogue);
}

}  // namespace

namespace testsupport {

UiTemplates::UiTemplates(FrameDriver& driver) {
  engine::Application::setPersistentDataPath(dir_.str());
  engine::Application::setDataPath((dir_ / "base.apk").string());
  engine::Application::setBuiltinResourcesPath(dir_.str());

  const auto folder = dir_ / "lz4_spinenew";
  std::filesystem::create_directories(folder);
  BundleBuilder ui("global_p");
  ui.Add("assets/ui/messagebox.prefab", Source("MessageBox.prefab"));
  ui.Add("assets/ui/toastui.prefab", Source("ToastUI.prefab"));
  ui.Add("assets/ui/apspanel.prefab", Source("APSPanel.prefab"));
  ui.WriteTo(folder / "global_p");
  BundleBuilder text("text");
  text.Add("assets/text/string_en.txt",
           R"([["Contact_Official","Contact us"],["hearted_loading","Please wait"]])");
  text.WriteTo(folder / "text");
  BundleBuilder("login").Add("assets/login/readme.txt", "login").WriteTo(folder / "login");

  auto catalogue = std::make_shared<TorvikHot::AssetsRes::FullManifest>();
  // The asset paths listed here must match those added to the bundles above.
  catalogue->InternalAddAB(Record(
      "global_p", {"assets/ui/messagebox.prefab", "assets/ui/toastui.prefab", "assets/ui/apspanel.prefab"}));
  catalogue->InternalAddAB(Record("text", {"assets/text/string_en.txt"}));
  catalogue->InternalAddAB(Record("login", {"assets/login/readme.txt"}));
  engine::GameObject* hostObject = engine::GameObject::Create("Host");
  engine::DontDestroyOnLoad(hostObject);
  auto* host = hostObject->AddComponent<Host>();
  engine::Coroutine c = host->StartCoroutine(MakeCurrent(host, catalogue));
  // Start-up is spread over frames, so the driver steps until the coroutine is done, for at most
  // 20 frames.
  StepUntil(driver, [&] { return c.isDone(); }, {.maxFrames = 20, .patience = {}});
  // The sink holds a pointer to this object, which must stay alive and in place while lines can be
  // printed. Lines printed during the set-up above are not collected.
  engine::ui::SetPrintSink([this](const std::string& line) { printed.push_back(line); });
}

}  // namespace testsupport
