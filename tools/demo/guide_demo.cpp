/*
 * Runs a complete guide without a person: it sets up Lua, installs the guide bundle, starts a
 * script that activates the guide, and then acts as the player frame by frame. Control goes back
 * and forth through shared state: the script's callback leaves its outcome in the Lua global
 * GuideResult, the story panel appears as the global CurrentStoryPanel, and the arrow comes from
 * the guide manager. The Run coroutine polls these after each frame. The script's log lines are
 * caught by a log handler and printed among the player's own lines.
 */
#include "demo/guide_demo.h"

#include <memory>
#include <string>

#include "boot/export_table.h"
#include "core/lua_manager.h"
#include "core/my_lua_table.h"
#include "core/script_bundle_source.h"
#include "demo/guide_content.h"
#include "guide/guide_manager.h"
#include "guide/guide_recorder.h"
#include "guide/guide_ui_arrow.h"
#include "platform/codec/ordered_json.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/lua/lua_state.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/headless_print.h"
#include "platform/ui/ui_camera.h"
#include "platform/ui/ui_sprite.h"

namespace demo {
namespace {

// The scene's script: the guide and what it reports, as a game script would write them.
constexpr const char* kDemoScript =
    R"(-- Starts the demo's tutorial: a story, then a tap on each of the three buttons.
local GuideDemo = {}
function GuideDemo.Start()
  GuideManagerWrapper.Instance:ActiveGuide(1, '[' ..
      '{"type":2,"story":"The gates are holding. Let us get to work."},' ..
      '{"type":0,"path":"UI Root/Play","tipStr":"Tap Play"},' ..
      '{"type":0,"path":"UI Root/Build","tipStr":"Build the wall","effectType":1},' ..
      '{"type":0,"path":"UI Root/Claim","tipStr":""}]',
    function(step) engine.Debug.Log('[GuideDemo] step ' .. step .. ' left') end,
    function(result) GuideResult = result engine.Debug.Log('[GuideDemo] guide result ' .. result) end,
    -1)
end
return GuideDemo
)";

// Stands in for bundle files on disk by serving texts held in memory. It is a member of the
// component because LuaManager is given its address, not a copy.
class Scripts : public ScriptBundleSource {
 public:
  // The bundle name is ignored, so the name Run passes to LoadLuaBundle selects nothing: each
  // request gets the two guide scripts plus GuideDemo.
  std::optional<std::vector<std::pair<std::string, std::string>>> LoadTexts(const std::string&) override {
    auto texts = GuideScripts();
    texts.emplace_back("GuideDemo", kDemoScript);
    return texts;
  }
  void UnloadBundle(const std::string&) override {}
};

// Prints whole pixels, cut toward zero, and drops z: (412.9, 87.2, 5) becomes "(412, 87)".
std::string Describe(const engine::Vector3& v) {
  return "(" + std::to_string(static_cast<int>(v.x)) + ", " + std::to_string(static_cast<int>(v.y)) + ")";
}

class GuideDemo : public engine::MonoBehaviour {
 protected:
  void Start() override { StartCoroutine(Run(this)); }
  // Zero means that Run has not added its handler yet, so there is nothing to remove.
  void OnDestroy() override {
    if (logHandler_ != 0) engine::Debug::RemoveHandler(logHandler_);
  }

 private:
  static engine::Task Run(GuideDemo* self);
  void Print(const std::string& line) { engine::ui::Print(line); }
  // Clicks at a screen position, not on an object, so it returns true only if the camera reports
  // this very target as hit. No camera for the target's layer, or another object hit at that
  // point, gives false.
  bool ClickThroughCamera(engine::GameObject* target) {
    engine::UICamera* camera = engine::UICamera::FindCameraForLayer(target->layer());
    if (camera == nullptr) return false;
    const engine::Vector3 at = camera->WorldToScreenPoint(target->transform()->position());
    Print("[player] taps " + target->name() + " at screen " + Describe(at));
    return engine::UICamera::Click({at.x, at.y}) == target;
  }
  std::uint64_t logHandler_ = 0;
  Scripts scripts_;
};

// The order of the stages matters: script source, Lua start, bundle, script, play, recording. It
// is a static coroutine that reaches the component through self.
engine::Task GuideDemo::Run(GuideDemo* self) {
  // The script's report lines go to the screen lines.
  self->logHandler_ = engine::Debug::AddHandler([](const engine::LogEntry& entry) {
    // The prefix "[GuideDemo] " is 12 characters long, so "[GuideDemo] step 2 left" is shown as
    // "[script] step 2 left". Other log lines are not repeated.
    if (entry.message.starts_with("[GuideDemo] ")) engine::ui::Print("[script] " + entry.message.substr(12));
  });
  BindCustom::Install();
  // Set before LoadLuaBundle below, which needs a source to get its texts from.
  LuaManager::SetBundleSource(&self->scripts_);
  LuaManager& lua = LuaManager::Instance();
  lua.StartInit();
  lua.LoadLuaBundle("lua_guide_demo");
  lua.Initiate();
  engine::Task install =
      InstallGuideBundle(self, engine::Application::persistentDataPath() + "/lz4_spinenew");
  // The script starts the guide only after this, when the catalogue holding the guide's templates
  // is in place.
  co_await install;

  MyLuaTable demoScript("GuideDemo");
  demoScript.CallMethod("Start");
  Guide::GuideManager* guide = Guide::GuideManager::Instance();
  engine::GameObject* play = engine::GameObject::Find("UI Root/Play");
  engine::GameObject* lastArrow = nullptr;
  // The frame limit lets the scene go on to its end even if the guide stalls.
  for (int frame = 0; frame < 600; ++frame) {
    co_await engine::NextFrame{};
    engine::lua::LuaState* state = lua.GetMainState();
    // Only the result 1 ends the loop early; with a different result it runs on to the frame
    // limit.
    if (state->GetGlobal("GuideResult") == engine::lua::LuaValue(1)) break;
    if (engine::lua::LuaTable panel = state->GetTable("CurrentStoryPanel"); panel.Valid()) {
      self->Print("[player] reads the story and closes it");
      auto close = panel.Get("Close");
      // The panel is passed as the first argument, as CurrentStoryPanel:Close() would do in Lua.
      // The continue below then leaves any arrow for a later frame.
      if (const auto* fn = close.As<engine::lua::LuaFunction>()) fn->CallWith(panel);
      continue;
    }
    engine::GameObject* arrow = guide->LastGuideUI();
    // An arrow stays up for several frames but must be clicked once, so the last one handled is
    // remembered. Guide objects without GuideUIArrow are passed over.
    if (arrow == nullptr || arrow == lastArrow || arrow->GetComponent<GuideUIArrow>() == nullptr) continue;
    lastArrow = arrow;
    std::shared_ptr<Guide::GuideItem> step = guide->CurrentGuideItem();
    if (!step || !step->TargetObject) continue;
    const auto* sprite = arrow->GetComponent<engine::UISprite>();
    self->Print("[guide] step " + std::to_string(guide->CurrentStep()) + ": arrow " +
                std::to_string(sprite->width) + " x " + std::to_string(sprite->height) + " around " +
                step->TargetObject->name() + ", effect scale " +
                std::to_string(arrow->transform()->Find("df_ui_dianji")->localScale().x));
    if (!self->ClickThroughCamera(step->TargetObject.get())) self->Print("[player] missed");
  }
  // Input is given back two frames after the guide is done.
  for (int frame = 0; frame < 10 && !play->GetComponent<engine::BoxCollider>()->enabled(); ++frame)
    co_await engine::NextFrame{};
  // The wait above ends either on the unlock or after ten frames, so the collider is read again to
  // tell which.
  self->Print(play->GetComponent<engine::BoxCollider>()->enabled() ? "[guide] input unlocked"
                                                                   : "[guide] input still locked");

  // The recorder turns one tap into a step of the same format.
  engine::GameObject* recorderObject = engine::GameObject::Create("GuideRecorder");
  auto* recorder = recorderObject->AddComponent<Guide::GuideRecorder>();
  // With the click tool alone, the recorder has no other kind of step to record.
  recorder->SetTools({std::make_shared<Guide::ClickRecordTool>()});
  self->ClickThroughCamera(engine::GameObject::Find("UI Root/Claim"));
  // The steps are read before the recorder's object is destroyed below.
  self->Print("[recorder] " + engine::json::Compact(recorder->GuideJson()));
  engine::Object::Destroy(recorderObject);
  co_await engine::NextFrame{};
  engine::Application::Quit();
}

}  // namespace

// Makes the component known to the engine under the name "GuideDemo".
void RegisterGuideDemo() {
  engine::TypeBuilder<GuideDemo>("GuideDemo").BaseType<engine::MonoBehaviour>().Done();
}

}  // namespace demo
