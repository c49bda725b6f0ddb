/*
 * Runs one script host from creation to release. Awake makes the table through TryGetLuaTable, the
 * other lifecycle callbacks reach it through Forward, and OnDestroy makes the last call before
 * RecycleLuaTable drops it. Update and LateUpdate skip the name lookup: they use calls cached with
 * the table, run either from the frame batch or by CallCached. The frame slot must follow each
 * change of table or enabled state, so such a change ends in RetargetFrameStep.
 */
#include "core/lua_behaviour_base.h"

#include "core/logger.h"
#include "platform/lua/engine_object.h"
#include "platform/lua/lua_frame_call.h"
#include "platform/scene/type_registry.h"

using engine::lua::LuaFunction;
using engine::lua::LuaTable;

LuaBehaviourBase::~LuaBehaviourBase() = default;

LuaTable LuaBehaviourBase::TryGetLuaTable() {
  if (table_) return table_->table();
  if (lua.empty()) {
    // With the flag off, Forward and CallMethod skip this host and the two cached frame calls are
    // not looked up.
    classModule_ = false;
    lua = DEFAULT_LUA_VALUE;
  }
  // Stored before any field is set, so a setter that reaches this host again gets this table from
  // the first line instead of making a second one.
  table_ = std::make_unique<MyLuaTable>(lua);
  if (classModule_) {
    update_ = table_->GetFunction("Update");
    lateUpdate_ = table_->GetFunction("LateUpdate");
    if (update_.Valid()) updateCall_ = engine::lua::SelfCall::Of(update_, table_->table());
    if (lateUpdate_.Valid()) lateUpdateCall_ = engine::lua::SelfCall::Of(lateUpdate_, table_->table());
  }
  frameSlot_.binding = engine::lua::HostFrameBatch::NewBinding();
  // Copied: a field's setter may reach this host again (another host's table referring back).
  LuaTable table = table_->table();
  // An invalid table gets no fields and no PassExtras. The handle stays, so later calls return the
  // same invalid table until RecycleLuaTable.
  if (table.Valid()) {
    table_->SetValue("gameObject", engine::lua::ObjectValue(gameObject()));
    table_->SetValue("transform", engine::lua::ObjectValue(transform()));
    table_->SetValue("behaviour", engine::lua::ObjectValue(this));
    PassExtras(table);
  }
  RetargetFrameStep();
  return table;
}

MyLuaTable::Result LuaBehaviourBase::CallMethod(const std::string& name, const LuaValue& first,
                                                const LuaValue& second, const LuaValue& third,
                                                const LuaValue& fourth) {
  // Does not make the table: a call before TryGetLuaTable returns an empty result.
  if (!classModule_ || !table_) return {};
  return table_->CallMethod(name, first, second, third, fourth);
}

void LuaBehaviourBase::Handle(const std::string& name, const LuaValue& argument) {
  CallMethod(name, argument);
}

void LuaBehaviourBase::SetValue(const std::string& key, const LuaValue& value) {
  if (table_) table_->SetValue(key, value);
}

void LuaBehaviourBase::RecycleLuaTable() {
  // The calls go before the handles that keep their references alive.
  updateCall_ = {};
  lateUpdateCall_ = {};
  update_ = {};
  lateUpdate_ = {};
  // The handle releases its own references (the cached functions among them).
  table_.reset();
  frameSlot_.binding = engine::lua::HostFrameBatch::NewBinding();
  RetargetFrameStep();
}

engine::FrameBatch* LuaBehaviourBase::QueueFrameStep(engine::FrameStep step, bool due) {
  engine::lua::HostFrameBatch* batch = engine::lua::HostFrameBatch::Main();
  if (batch == nullptr) return nullptr;
  // Remembered so that RetargetFrameStep picks the call of the same step if the table changes
  // during the run.
  queuedStep_ = step;
  const engine::lua::SelfCall& call = step == engine::FrameStep::Update ? updateCall_ : lateUpdateCall_;
  return batch->Queue(call, due, frameSlot_) ? batch : nullptr;
}

void LuaBehaviourBase::RetargetFrameStep() {
  engine::lua::HostFrameBatch::Retarget(
      frameSlot_, queuedStep_ == engine::FrameStep::Update ? updateCall_ : lateUpdateCall_);
}

void LuaBehaviourBase::SetFrameStepDue(bool due) {
  frameSlot_.due = due;
  RetargetFrameStep();
}

void LuaBehaviourBase::Forward(const char* name, const LuaValue& argument) {
  if (classModule_ && table_ && table_->table().Valid()) table_->CallMethod(name, argument);
}

void LuaBehaviourBase::CallCached(const engine::lua::SelfCall& call) {
  // The lean per-frame path: the table alone, no lookup, no conversions.
  try {
    // A script error ends here as a warning, so it does not reach the engine's frame loop.
    engine::lua::CallWithSelf(call);
  } catch (const std::exception& e) {
    Logger::LogWarning(MyLuaTable::FormatException(e));
  }
}

void LuaBehaviourBase::Awake() {
  TryGetLuaTable();
  Forward("Awake");
}

void LuaBehaviourBase::Start() { Forward("Start"); }
void LuaBehaviourBase::OnEnable() {
  // Due is set before the script's own OnEnable runs; OnDisable clears it in the same order.
  SetFrameStepDue(true);
  Forward("OnEnable");
}

void LuaBehaviourBase::OnDisable() {
  SetFrameStepDue(false);
  Forward("OnDisable");
}

void LuaBehaviourBase::Update() {
  if (updateCall_.valid()) CallCached(updateCall_);
}

void LuaBehaviourBase::LateUpdate() {
  if (lateUpdateCall_.valid()) CallCached(lateUpdateCall_);
}

void LuaBehaviourBase::OnDestroy() {
  SetFrameStepDue(false);
  // A host whose table was never made has nobody to tell. Otherwise the script call comes first,
  // as it needs the table that the next line releases.
  if (!table_) return;
  Forward("OnDestroy");
  RecycleLuaTable();
}

void LuaBehaviourBase::OnApplicationPause(bool paused) { Forward("OnApplicationPause", paused); }
void LuaBehaviourBase::OnApplicationFocus(bool focused) { Forward("OnApplicationFocus", focused); }

ENGINE_REGISTER_TYPE(LuaBehaviourBase, "LuaBehaviourBase", engine::MonoBehaviour,
                     .Field("lua", &LuaBehaviourBase::lua))
