/*
 * Takes the script state from creation through binding to teardown. The constructor makes the
 * state and its text provider, StartInit binds libraries and classes and reports the end through a
 * callback, and Initiate pushes the globals, opens the text store and loads the bundles queued so
 * far. From then on the provider and Fetch both read module texts through GetBytes.
 * DestroyLuaState drops the store, the queue and the cached functions together with the state, so
 * the start-up steps have to run again after it.
 */
#include "core/lua_manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/game_object_extension_lua.h"
#include "core/logger.h"
#include "core/my_packer_lua.h"
#include "core/string_bytes_lua.h"
#include "platform/core/log.h"
#include "platform/lua/extension_libraries.h"

using engine::lua::LuaFunction;
using engine::lua::LuaTable;
using engine::lua::LuaValue;

std::unique_ptr<LuaManager> LuaManager::instance_;
std::unique_ptr<LuaManager> LuaManager::retired_;
ScriptBundleSource* LuaManager::bundleSource_ = nullptr;
engine::lua::BindListProvider LuaManager::exportList_;

namespace {

// Folds ASCII letters only and ignores the locale; other bytes pass unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Makes "UI/Main" and "ui/main" the same key of the text store. Comparing as unsigned char gives
// bytes above 127 the same order on each platform.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(Upper(x)) < static_cast<unsigned char>(Upper(y));
  });
}

LuaManager& LuaManager::Instance() {
  if (!instance_) {
    // The new manager's constructor disposes of the old state, whose text provider still points at
    // the retired manager. Only after that may the retired one be freed.
    instance_.reset(new LuaManager());
    retired_.reset();
  }
  return *instance_;
}

void LuaManager::ClearInstance() {
  // Without a current manager nothing moves, so a second call in a row keeps the retired one
  // alive.
  if (instance_) retired_ = std::move(instance_);
}

void LuaManager::SetBundleSource(ScriptBundleSource* source) { bundleSource_ = source; }

void LuaManager::SetExportList(engine::lua::BindListProvider list) { exportList_ = std::move(list); }

LuaManager::LuaManager() {
  engine::Debug::Log("New LuaManager Created.");
  DestroyLuaState();
  CreateState();
}

void LuaManager::CreateState() {
  engine::lua::LuaState& state = CreateMainState();
  state.SetTextProvider([this](const std::string& name) {
    std::string path = name;
    // Module names may use dots while store keys use slashes: "Network.NetworkManager" is looked
    // up as "Network/NetworkManager".
    std::replace(path.begin(), path.end(), '.', '/');
    return GetBytes(path);
  });
}

void LuaManager::StartInit() {
  if (state_ == State::InitLuaState) return;
  state_ = State::InitLuaState;
  Logger::Log("Start init LuaState");
  // After DestroyLuaState there is no state to bind: make one first rather than hang in
  // InitLuaState.
  if (MainState() == nullptr) CreateState();
  // The byte-string carrier and its unpackers are extension libraries: open before any class,
  // so that every byte-string argument of every list takes a carrier.
  engine::lua::SetExtensionLibraries([] {
    return std::vector<engine::lua::RegisterFunction>{&TorvikHot::RegisterStringBytes,
                                                      &TorvikHot::RegisterMyPacker};
  });
  // The extension methods go onto the engine's types first, so that the export list's classes
  // find them when they register.
  engine::lua::SetExportBindList([list = exportList_] {
    std::vector<engine::lua::RegisterFunction> all{&TorvikHot::RegisterEngineExtensions};
    if (list) {
      std::vector<engine::lua::RegisterFunction> rest = list();
      all.insert(all.end(), rest.begin(), rest.end());
    }
    return all;
  });
  // CanLoad turns true only in this callback, not when StartInit returns.
  Init([this] {
    state_ = State::FinishLuaState;
    Logger::Log("Finish init LuaState");
  });
}

void LuaManager::AddGlobalValue(const std::string& name, const std::string& value) {
  if (!globalVar_) globalVar_.emplace();
  // A linear search over a vector keeps the order of adding, which is the order Initiate pushes
  // them in. A value added after Initiate waits for the next one.
  for (const auto& entry : *globalVar_)
    if (entry.first == name)
      throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
  globalVar_->emplace_back(name, value);
}

void LuaManager::ClearGlobalValues() {
  if (globalVar_) globalVar_->clear();
}

void LuaManager::LoadLuaBundle(const std::string& bundleName) {
  // Before Initiate there is no store, so the name waits in the queue and no error is logged.
  if (!luaByteses_) {
    waitingBundles_.push_back(bundleName);
    return;
  }
  std::optional<std::vector<std::pair<std::string, std::string>>> texts;
  // A missing source ends like a missing bundle, in the error below; past that return the source
  // is known to be set.
  if (bundleSource_ != nullptr) texts = bundleSource_->LoadTexts(bundleName);
  if (!texts) {
    Logger::LogError("No lua bundle for " + bundleName);
    return;
  }
  for (auto& [assetPath, text] : *texts) {
    std::string key = ModulePath(assetPath);
    // A text loaded later replaces an earlier one under the same key, ignoring case.
    auto it = luaByteses_->find(key);
    if (it != luaByteses_->end()) it->second = std::move(text);
    else luaByteses_->emplace(std::move(key), std::move(text));
  }
  bundleSource_->UnloadBundle(bundleName);
}

void LuaManager::LoadLuaBundles() {
  // The queue is moved out first because LoadLuaBundle appends to it while no store exists, which
  // would change the vector under the loop.
  std::vector<std::string> queued = std::move(waitingBundles_);
  waitingBundles_.clear();
  for (const std::string& name : queued) LoadLuaBundle(name);
}

void LuaManager::Initiate() {
  Logger::Log("LuaManager Initiate");
  if (globalVar_ && MainState() != nullptr)
    for (const auto& [name, value] : *globalVar_) MainState()->SetGlobal(name, value);
  // Starts an empty store, dropping texts of an earlier Initiate. It must come before
  // LoadLuaBundles, or the names would just be queued again.
  luaByteses_.emplace();
  LoadLuaBundles();
}

std::optional<std::string> LuaManager::GetBytes(const std::string& modulePath) const {
  if (luaByteses_) {
    auto it = luaByteses_->find(modulePath);
    if (it != luaByteses_->end()) return it->second;
  }
  Logger::LogError("No lua in bundle: " + modulePath);
  return std::nullopt;
}

LuaTable LuaManager::Fetch(const std::string& modulePath) {
  std::optional<std::string> text = GetBytes(modulePath);
  if (!text) {
    Logger::LogError("No lua: " + modulePath);
    return {};
  }
  // The chunk runs anew on each Fetch; no result is kept here.
  return DoTable(*text, modulePath);
}

std::optional<std::vector<LuaValue>> LuaManager::RunChunk(std::string_view text, const std::string& name,
                                                          const char* failure) {
  std::optional<std::vector<LuaValue>> results;
  if (MainState() != nullptr) results = MainState()->DoString(text, name);
  if (!results) Logger::LogError(failure + name);
  return results;
}

LuaTable LuaManager::DoTable(std::string_view text, const std::string& modulePath) {
  auto results = RunChunk(text, modulePath, "Failed to do LuaState.DoTable: ");
  // Only a chunk that returns exactly one value, a table, counts. Anything else gives an invalid
  // handle without a log line.
  if (results && results->size() == 1)
    if (const LuaTable* table = results->front().As<LuaTable>()) return *table;
  return {};
}

LuaFunction LuaManager::DoFunction(std::string_view text, const std::string& modulePath) {
  auto results = RunChunk(text, modulePath, "Failed to do LuaState.DoFunction: ");
  if (results && results->size() == 1)
    if (const LuaFunction* function = results->front().As<LuaFunction>()) return *function;
  return {};
}

LuaFunction LuaManager::GetFunction(const std::string& functionName) {
  if (MainState() == nullptr) return {};
  return MainState()->GetFunction(functionName);
}

void LuaManager::CallMyFuntion(const std::string& functionName, const std::vector<LuaValue>& arguments) {
  if (!inited()) return;
  auto it = myFunctions_.find(functionName);
  // A miss is cached too: a function defined after the first call by name is not seen until
  // DestroyLuaState clears the map. When GetFunction throws, nothing is stored.
  if (it == myFunctions_.end()) it = myFunctions_.emplace(functionName, GetFunction(functionName)).first;
  if (it->second.Valid()) it->second.Call(arguments);
}

void LuaManager::LuaGC() {
  if (MainState() != nullptr) MainState()->FullGC();
}

void LuaManager::DestroyLuaState() {
  // Without a state the store, queue and cache stay as they are. The global values survive in
  // either case, for the next Initiate.
  if (MainState() == nullptr) return;
  DisposeMainState();
  luaByteses_.reset();
  waitingBundles_.clear();
  myFunctions_.clear();
  state_ = State::Unknown;
}

std::string LuaManager::ModulePath(std::string_view assetPath) {
  constexpr std::string_view kRoot = "lua2/";
  std::size_t start = assetPath.find(kRoot);
  start = start == std::string_view::npos ? 0 : start + kRoot.size();
  std::size_t dot = assetPath.rfind('.');
  // "Assets/lua2/UI/Main.v2.lua" gives "UI/Main.v2". A dot before the start is no extension:
  // "a.b/lua2/Main" gives "Main".
  std::size_t end = dot == std::string_view::npos || dot < start ? assetPath.size() : dot;
  return std::string(assetPath.substr(start, end - start));
}
