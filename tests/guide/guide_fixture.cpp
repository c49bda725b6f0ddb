/*
 * Builds the world that guide tests run in: a UI root with its camera, a Lua state fed from
 * in-memory script bundles, and the guide bundle installed by a coroutine. SetUp prepares the
 * scene and goes straight on to Start unless deferStart is set. Start hands the script list over
 * only once, so a test with scripts of its own defers it and calls AddScripts first. Clicks and
 * drops go through UICamera at projected screen positions instead of calling the target directly.
 */
#include "guide/guide_fixture.h"

#include <algorithm>

#include "boot/export_table.h"
#include "core/logger.h"
#include "core/lua_manager.h"
#include "demo/guide_content.h"
#include "platform/core/application.h"
#include "platform/core/main_thread.h"
#include "platform/lua/lua_state.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_camera.h"
#include "support/wait.h"

namespace guidetest {
namespace {
// Empty behaviour that gives the install coroutine a component to run on.
class Host : public engine::MonoBehaviour {};
}  // namespace

void GuideWorld::SetUp() {
  engine::MainThread::BindToCurrentThread();
  engine::Application::setPersistentDataPath(dir.str());
  engine::Application::setBuiltinResourcesPath(dir.str());
  engine::Screen::setResolution(1280, 720);
  Logger::SetDebug(true);
  BindCustom::Install();
  LuaManager::SetBundleSource(&bundles);
  scripts = demo::GuideScripts();
  uiRoot = engine::GameObject::Create("UI Root");
  uiRoot->set_layer(kUiLayer);
  auto* camera = engine::GameObject::Create("Camera");
  camera->set_layer(kUiLayer);
  camera->transform()->SetParent(uiRoot->transform(), false);
  auto* ui = camera->AddComponent<engine::UICamera>();
  // One bit per layer, so layer 5 would give 32; the shift is done in 64 bits. Button puts its
  // objects on this same layer.
  ui->eventReceiverMask = std::int64_t{1} << kUiLayer;
  ui->depth = 10;
  if (!deferStart) Start();
}

void GuideWorld::TearDown() {}

void GuideWorld::AddScripts(testsupport::FakeScriptBundles::Texts texts) {
  for (auto& t : texts) scripts.push_back(std::move(t));
}

void GuideWorld::Start() {
  if (started) return;
  started = true;
  // Drops any earlier Lua manager first, so that Instance below does not carry its state into this
  // test.
  LuaManager::ClearInstance();
  LuaManager& m = LuaManager::Instance();
  m.StartInit();
  bundles.Add("lua_guide", scripts);
  m.LoadLuaBundle("lua_guide");
  m.Initiate();
  engine::GameObject* hostObject = engine::GameObject::Create("BundleHost");
  auto* host = hostObject->AddComponent<Host>();
  engine::Coroutine c = host->StartCoroutine(demo::InstallGuideBundle(host, dir / "lz4_spinenew"));
  // Steps at most 20 frames. The host object must live until the coroutine is done, hence its
  // destruction comes last.
  ASSERT_TRUE(testsupport::StepUntil(driver, [&] { return c.isDone(); }, {.maxFrames = 20, .patience = {}}));
  engine::Object::DestroyImmediate(hostObject);
}

engine::GameObject* GuideWorld::Button(const std::string& name, engine::Vector3 at, engine::Vector3 size,
                                       engine::GameObject* parent) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->set_layer(kUiLayer);
  go->transform()->SetParent((parent ? parent : uiRoot)->transform(), false);
  go->transform()->set_localPosition(at);
  // Only a size with both x and y zero leaves out the collider; (0, 40, 0) still gets one.
  if (size.x != 0 || size.y != 0) go->AddComponent<engine::BoxCollider>()->size = size;
  return go;
}

engine::Vector2 GuideWorld::ScreenOf(engine::GameObject* target) const {
  engine::UICamera* camera = engine::UICamera::FindCameraForLayer(kUiLayer);
  const engine::Vector3 s = camera->WorldToScreenPoint(target->transform()->position());
  return {s.x, s.y};
}

engine::GameObject* GuideWorld::Click(engine::GameObject* target) { return ClickAt(ScreenOf(target)); }

engine::GameObject* GuideWorld::ClickAt(engine::Vector2 screen) { return engine::UICamera::Click(screen); }

engine::GameObject* GuideWorld::Drop(engine::GameObject* dragged, engine::GameObject* onto) {
  return engine::UICamera::Drop(ScreenOf(onto), dragged);
}

bool GuideWorld::RunLua(const std::string& code) {
  // The wrapper makes DoFunction return the code as a function, which is run only by Call below. A
  // line comment ending the code would swallow the closing end.
  engine::lua::LuaFunction chunk =
      LuaManager::Instance().DoFunction("return function() " + code + " end", "test");
  return chunk.Valid() && chunk.Call().has_value();
}

engine::lua::LuaValue GuideWorld::Global(const std::string& name) {
  return LuaManager::Instance().GetMainState()->GetGlobal(name);
}

std::vector<std::string> GuideWorld::GuideLog() const {
  std::vector<std::string> out;
  for (const auto& entry : Guide::Utils::Logs()) out.push_back(entry.Msg);
  return out;
}

bool GuideWorld::GuideLogHas(const std::string& text) const {
  // Matches any part of a message, so an empty text is found as soon as one entry exists.
  for (const auto& entry : Guide::Utils::Logs())
    if (entry.Msg.find(text) != std::string::npos) return true;
  return false;
}

std::size_t GuideWorld::EnabledColliders() const {
  std::size_t n = 0;
  for (engine::BoxCollider* box : engine::ObjectsInMemory<engine::BoxCollider>()) n += box->enabled() ? 1 : 0;
  return n;
}

}  // namespace guidetest
