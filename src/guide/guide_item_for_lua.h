#pragma once
// The script step: a type code registered with a script module path makes each step of that code
// one of these, which delegates its decisions to a fresh instance of the module (its table). The
// module's functions, each called with the table first:
//
//   IsKeyNode()  -> boolean   during the parse and when the queue looks for a first key step
//   FindTarget() -> boolean   every 0.1 s while a search for the step runs: true keeps searching
//   DoGuide()    -> boolean   when the step runs, then every 0.1 s: true keeps running
//   Description()-> string    on the first Description() request
//   OnDestroy()               once, when the step's DoGuide is done
//
// Before any of them runs the table gets "GuideJson" (the step's JSON object as compact text, keys
// in their order) and "Item" (this step). A function that is missing, fails or answers no boolean
// fails the frame task (the manager resets) or the parse. The table belongs to the step: released
// when its DoGuide is done, or without "OnDestroy" when the guide is dropped before that.
#include <memory>
#include <optional>
#include <string>

#include "core/my_lua_table.h"
#include "guide/guide_item.h"
#include "platform/lua/lua_ref.h"

namespace Guide {

class GuideItemForLua : public GuideItem {
 public:
  explicit GuideItemForLua(std::string luaPath);
  ~GuideItemForLua() override;

  std::string lua;
  std::unique_ptr<MyLuaTable> table;
  engine::OrderedJson param;
  std::optional<std::string> lastDescription;
  engine::lua::LuaFunction isKeyNode;
  engine::lua::LuaFunction doGuide;
  engine::lua::LuaFunction findTarget;

  // The script table, made (the module run) on first need; invalid when the module is missing.
  engine::lua::LuaTable TryGetLuaTable();
  void PassValues(const engine::lua::LuaTable& scriptTable);
  // Calls "OnDestroy", then releases the table.
  void RecycleLuaTable();
  // A script step shows an overlay of its own making as the manager's overlay.
  void AddGuideUI(engine::GameObject* obj, engine::GameObject* arrowObj);

  bool IsKeyNode() override;
  engine::Task FindTarget(Call call) override;
  engine::Task DoGuide() override;
  void Parse(const engine::OrderedJson& json) override;
  std::string Description() override;
  void ReleaseScript() override;

 private:
  // Calls one of the cached functions; throws unless it answers a boolean.
  bool AskBoolean(const engine::lua::LuaFunction& function, const char* name);
  static engine::Task Search(std::shared_ptr<GuideItemForLua> self, Call call);
  static engine::Task Run(std::shared_ptr<GuideItemForLua> self);
};

}  // namespace Guide
