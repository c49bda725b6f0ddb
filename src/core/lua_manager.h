#pragma once
// The script state manager: owns the one script state, the store of module texts filled from
// script bundles (answering `require`), the global strings pushed at start-up, and the cached
// lookups of global functions that native code calls by name. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/script_bundle_source.h"
#include "platform/lua/bind_lists.h"
#include "platform/lua/lua_client.h"

struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

class LuaManager : public engine::lua::LuaClient {
 public:
  enum class State { Unknown = 0, InitLuaState = 1, FinishLuaState = 2 };

  static LuaManager& Instance();
  // Forgets the current manager; the next Instance makes a new one (and a new state).
  static void ClearInstance();
  // Where LoadLuaBundle takes bundles from (the bundle manager). Not owned.
  static void SetBundleSource(ScriptBundleSource* source);
  // The game's classes that StartInit binds after the engine's and the UI toolkit's. The boot road
  // installs its export table here at start-up; until something is installed a state offers the
  // scripts the engine's classes alone, which is all the floor itself needs. Null restores that.
  static void SetExportList(engine::lua::BindListProvider list);

  void StartInit();
  bool CanLoad() const { return state_ == State::FinishLuaState; }
  // Throws std::invalid_argument for a name already queued.
  void AddGlobalValue(const std::string& name, const std::string& value);
  void ClearGlobalValues();
  void LoadLuaBundle(const std::string& bundleName);
  void LoadLuaBundles();
  void Initiate();

  std::optional<std::string> GetBytes(const std::string& modulePath) const;
  // An invalid handle stands for "none". A text that does not compile throws LuaException.
  engine::lua::LuaTable Fetch(const std::string& modulePath);
  engine::lua::LuaTable DoTable(std::string_view text, const std::string& modulePath);
  engine::lua::LuaFunction DoFunction(std::string_view text, const std::string& modulePath);
  // Throws LuaException when the name is bound to something other than a function.
  engine::lua::LuaFunction GetFunction(const std::string& functionName);
  void CallMyFuntion(const std::string& functionName,
                     const std::vector<engine::lua::LuaValue>& arguments = {});
  void LuaGC();
  void DestroyLuaState();
  engine::lua::LuaState* GetMainState() const { return MainState(); }

  State state() const { return state_; }
  // The store key of a text asset: from after the first "lua2/" to before the last ".".
  static std::string ModulePath(std::string_view assetPath);

  ~LuaManager() override = default;

 private:
  LuaManager();
  void CreateState();
  std::optional<std::vector<engine::lua::LuaValue>> RunChunk(std::string_view text, const std::string& name,
                                                             const char* failure);

  State state_ = State::Unknown;
  std::vector<std::string> waitingBundles_;
  std::optional<std::map<std::string, std::string, CaseInsensitiveLess>> luaByteses_;
  std::optional<std::vector<std::pair<std::string, std::string>>> globalVar_;
  std::unordered_map<std::string, engine::lua::LuaFunction> myFunctions_;

  static std::unique_ptr<LuaManager> instance_;
  // A forgotten manager stays until the next one replaces its state (the state's module
  // loader still refers to it).
  static std::unique_ptr<LuaManager> retired_;
  static ScriptBundleSource* bundleSource_;
  static engine::lua::BindListProvider exportList_;
};
