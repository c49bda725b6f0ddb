/*
 * Lets a script module act as a guide step. The constructor loads the module's table and keeps
 * three of its functions, and Parse hands the script its JSON and the native step. After that the
 * tasks poll the script, which answers true for as long as it wants to be asked again. When the
 * run ends, the script is told and the table is released.
 */
#include "guide/guide_item_for_lua.h"

#include <stdexcept>

#include "core/lua_manager.h"
#include "guide/guide_manager.h"

namespace Guide {

GuideItemForLua::GuideItemForLua(std::string luaPath) : lua(std::move(luaPath)) {
  isShowEffect = true;
  force = true;
  TryGetLuaTable();
}

GuideItemForLua::~GuideItemForLua() = default;

engine::lua::LuaTable GuideItemForLua::TryGetLuaTable() {
  // Loads only when no table is held, so a call after ReleaseScript would load the module again.
  if (table) return table->table();
  if (lua.empty()) return {};
  // A missing module is logged by the script state and leaves the table empty.
  table = std::make_unique<MyLuaTable>(lua);
  isKeyNode = table->GetFunction("IsKeyNode");
  doGuide = table->GetFunction("DoGuide");
  findTarget = table->GetFunction("FindTarget");
  return table->table();
}

void GuideItemForLua::PassValues(const engine::lua::LuaTable& scriptTable) {
  if (!scriptTable.Valid()) return;
  scriptTable.Set("GuideJson", engine::json::Compact(param));
  // shared_from_this needs a step that a shared pointer already owns, so the values are passed
  // from Parse and not from the constructor.
  engine::lua::NativeObject self{"Guide.GuideItemForLua", engine::lua::ObjectHandle{this, 0},
                                 shared_from_this()};
  scriptTable.Set("Item", self);
}

void GuideItemForLua::Parse(const engine::OrderedJson& json) {
  param = json;
  Type = engine::json::RequireInt32(json, "type");
  PassValues(TryGetLuaTable());
}

// There is no fallback answer: a released table, a missing function or a result that is no boolean
// throws, so a broken script cannot pass for a "no" or keep a task polling.
bool GuideItemForLua::AskBoolean(const engine::lua::LuaFunction& function, const char* name) {
  if (!table || !function.Valid())
    throw std::runtime_error(std::string("script step ") + lua + " has no " + name);
  MyLuaTable::Result result = table->CallMethod(function);
  const bool* answer = result.empty() ? nullptr : result.front().As<bool>();
  if (answer == nullptr)
    throw std::runtime_error(std::string("script step ") + lua + ": " + name + " gave no boolean");
  return *answer;
}

bool GuideItemForLua::IsKeyNode() { return AskBoolean(isKeyNode, "IsKeyNode"); }

engine::Task GuideItemForLua::FindTarget(Call call) {
  return Search(Self<GuideItemForLua>(), std::move(call));
}

// True means not found yet. Answers of true, true, false give two waits of 0.1 s and then the
// call.
engine::Task GuideItemForLua::Search(std::shared_ptr<GuideItemForLua> self, Call call) {
  while (self->AskBoolean(self->findTarget, "FindTarget")) co_await engine::WaitForSeconds(0.1);
  if (call) call();
}

engine::Task GuideItemForLua::DoGuide() { return Run(Self<GuideItemForLua>()); }

engine::Task GuideItemForLua::Run(std::shared_ptr<GuideItemForLua> self) {
  while (self->AskBoolean(self->doGuide, "DoGuide")) co_await engine::WaitForSeconds(0.1);
  // From here on the step has no script functions, so asking IsKeyNode again would throw.
  self->RecycleLuaTable();
}

void GuideItemForLua::RecycleLuaTable() {
  if (!table) return;
  // The script must hear of its end while its table still exists.
  table->CallMethod("OnDestroy");
  ReleaseScript();
}

void GuideItemForLua::ReleaseScript() {
  if (!table) return;
  table->Dispose();
  table.reset();
  // The function handles came from the table, so they are dropped with it. A second release finds
  // no table and returns.
  doGuide = {};
  findTarget = {};
  isKeyNode = {};
}

void GuideItemForLua::AddGuideUI(engine::GameObject* obj, engine::GameObject* arrowObj) {
  // The script brings its own target and a finished arrow, so no overlay builder is looked up.
  TargetObject = obj;
  GuideManager::Instance()->ShowGuideUI(arrowObj);
}

std::string GuideItemForLua::Description() {
  if (!table || LuaManager::Instance().GetMainState() == nullptr) return {};
  // The script is asked once; an answer that is not text is kept as an empty description.
  if (!lastDescription) {
    MyLuaTable::Result result = table->CallMethod("Description");
    const std::string* text = result.empty() ? nullptr : result.front().As<std::string>();
    lastDescription = text ? *text : std::string();
  }
  return *lastDescription;
}

}  // namespace Guide
