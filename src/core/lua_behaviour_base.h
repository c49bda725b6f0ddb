#pragma once
// The component that hosts one script module: it holds the module's table (through MyLuaTable),
// sets "gameObject", "transform" and "behaviour" on it, and forwards the lifecycle to the table's
// functions of the same names, the table always first:
//
//   Awake Start OnEnable OnDisable Update LateUpdate OnDestroy
//   OnApplicationPause(paused) OnApplicationFocus(focused)
//
// A host whose `lua` is empty when its table is made gets the data module "Utils/LuaData" and
// receives no calls. "Update" and "LateUpdate" are looked up once, when the table is made. A
// missing function is skipped; a failing call is logged and the native step goes on.
//
// Consecutive hosts of the update order are stepped in one run (one entry into the state, see
// HostFrameBatch); their Update and LateUpdate overrides are then not called. A subclass whose
// Update or LateUpdate does work of its own returns null from QueueFrameStep for that step.
// Main thread only.
#include <memory>
#include <string>

#include "core/my_lua_table.h"
#include "platform/lua/host_frame_batch.h"
#include "platform/lua/lua_frame_call.h"
#include "platform/lua/lua_ref.h"
#include "platform/scene/mono_behaviour.h"

class LuaBehaviourBase : public engine::MonoBehaviour {
 public:
  using LuaValue = engine::lua::LuaValue;
  static constexpr const char* DEFAULT_LUA_VALUE = "Utils/LuaData";

  ~LuaBehaviourBase() override;

  // Path of the hosted module ("Game", "Network/NetworkManager"); empty: none.
  std::string lua;

  // Makes the table on first use; invalid when the module is missing, failed or gave no table.
  engine::lua::LuaTable TryGetLuaTable();
  // Calls the table's function of that name (class modules with a table only); trailing nil
  // arguments are not passed. An empty result stands for "none".
  MyLuaTable::Result CallMethod(const std::string& name, const LuaValue& first = {},
                                const LuaValue& second = {}, const LuaValue& third = {},
                                const LuaValue& fourth = {});
  void Handle(const std::string& name, const LuaValue& argument);

  // False once the host fell back to the data module.
  bool isClassModule() const { return classModule_; }
  // The handle, or null before the table is made and after it is released.
  MyLuaTable* luaTableHandle() const { return table_.get(); }

 protected:
  // Called after the three fields are set on a new table.
  virtual void PassExtras(const engine::lua::LuaTable& table) { (void)table; }

  void SetValue(const std::string& key, const LuaValue& value);
  // Releases the table handle and forgets the cached per-frame functions.
  void RecycleLuaTable();
  void RegistUpdate() {}
  void UnRegistUpdate() {}
  const engine::lua::LuaFunction& update() const { return update_; }
  const engine::lua::LuaFunction& lateUpdate() const { return lateUpdate_; }
  void set_classModule(bool value) { classModule_ = value; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  engine::FrameBatch* QueueFrameStep(engine::FrameStep step, bool due) override;

 private:
  // A lifecycle call: class modules with a table only.
  void Forward(const char* name, const LuaValue& argument = {});
  void CallCached(const engine::lua::SelfCall& call);
  // Tells the run this host is queued in (if one is going on) what to call now.
  void RetargetFrameStep();
  void SetFrameStepDue(bool due);

  std::unique_ptr<MyLuaTable> table_;
  engine::lua::LuaFunction update_;
  engine::lua::LuaFunction lateUpdate_;
  // Their references, read once when the table is made (the handles above keep them).
  engine::lua::SelfCall updateCall_;
  engine::lua::SelfCall lateUpdateCall_;
  bool classModule_ = true;
  engine::FrameStep queuedStep_ = engine::FrameStep::Update;
  engine::lua::HostFrameBatch::Slot frameSlot_;
};
