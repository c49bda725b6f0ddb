/*
 * Hands out pooled monster parts and takes them back. A Get call first looks for an idle piece
 * that still exists and otherwise copies a template supplied by the replaceable services; a
 * Recycle call queues the piece at the back and deactivates it. Visual pools are keyed by name,
 * and the object's own name is the only link back to its pool, so it must not change while the
 * piece is handed out. Pools and roots belong to the component, while the services and the current
 * instance are static.
 */
#include "towerdefense/td_cache_manager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "assets/bundle_manager.h"
#include "core/logger.h"
#include "movement/mesh_frame_player.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/media/animator.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/type_registry.h"
#include "towerdefense/td_monster_move_agent.h"

// The base material is the one registered field; pools and roots are runtime state that the
// methods below fill.
ENGINE_REGISTER_TYPE(TDCacheManager, "TDCacheManager", engine::MonoBehaviour,
                     .Field("meshFlashMat", &TDCacheManager::meshFlashMat));

namespace {

constexpr const char* kMoverTemplate = "TD_MoveAgent.prefab";

// A scene-object template by asset name; anything else counts as missing.
std::shared_ptr<engine::ObjectGraph> LoadTemplate(const std::string& name) {
  auto asset = BundleManager::Instance().GetAsset<engine::JsonAsset>(name, engine::AssetKind::Prefab);
  if (!asset || asset->kind() != engine::AssetKind::Prefab) return nullptr;
  return asset->graph();
}

TDCacheManager::Services Defaults() {
  TDCacheManager::Services s;
  s.moverTemplate = [] { return LoadTemplate(kMoverTemplate); };
  s.visualTemplate = &LoadTemplate;
  return s;
}

// Built from the defaults on first use, so it does not depend on the initialisation order between
// source files.
TDCacheManager::Services& services() {
  static TDCacheManager::Services s = Defaults();
  return s;
}

engine::Ref<TDCacheManager>& instance() {
  static engine::Ref<TDCacheManager> pools;
  return pools;
}

std::runtime_error Error(const char* caller, const std::string& what) {
  return std::runtime_error(std::string("TDCacheManager.") + caller + ": " + what);
}

// The kind's root, made again when the last one was destroyed.
engine::Transform* Root(engine::Ref<engine::Transform>& docker, const char* name) {
  if (engine::Transform* t = docker.get()) return t;
  engine::Transform* t = engine::GameObject::Create(name)->transform();
  docker = t;
  return t;
}

void DestroyRoot(engine::Ref<engine::Transform>& docker) {
  if (engine::Transform* t = docker.get()) engine::Object::Destroy(t->gameObject());
  // Destruction waits for the end of the frame: the next need makes a fresh root at once.
  docker = nullptr;
}

// The oldest idle item of the name that still exists, or null; makes the name's list.
template <class T, class PoolMap>
T* TakeIdle(PoolMap& pool, const std::string& name) {
  // A miss creates an empty list, and that entry is what later lets Park accept a visual of this
  // name.
  auto& list = pool[name];
  while (!list.empty()) {
    // A piece destroyed while idle reads as null and is dropped on the way: with a dead piece in
    // front of a live one, both are popped and the live one is returned.
    T* item = list.front().get();
    list.pop_front();
    // Still inactive and, unless it was moved since, still under the pool's root: activating and
    // reparenting it is left to the caller.
    if (item != nullptr) return item;
  }
  return nullptr;
}

engine::GameObject* ObjectOf(engine::GameObject* go) { return go; }
// Dereferences its argument, so Park checks for null before it asks for the object.
engine::GameObject* ObjectOf(engine::Component* c) { return c->gameObject(); }

// Returns a visual to the pool of its object's name. Every check comes before the first change, so
// a rejected item keeps its parent and its active state.
template <class T, class PoolMap>
void Park(PoolMap& pool, engine::Ref<engine::Transform>& docker, const char* rootName, T* item,
          const char* caller) {
  if (item == nullptr) throw Error(caller, "nothing to return");
  engine::GameObject* go = ObjectOf(item);
  auto it = pool.find(go->name());
  // MapChanged removes the names as well, so a visual of the previous level returned after it ends
  // here, unless its name has been requested again since.
  if (it == pool.end()) throw Error(caller, go->name() + " was not made by these pools");
  auto& list = it->second;
  if (std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.get() == item; })) {
    // Parking it twice would hand the same visual to two monsters.
    Logger::LogWarning(std::string("TDCacheManager.") + caller + ": " + go->name() + " is idle already");
    return;
  }
  // A visual joins the root only when parked. A fresh one is given no parent by its Get method, so
  // destroying the root does not reach it before its first return.
  go->transform()->SetParent(Root(docker, rootName), true);
  list.emplace_back(item);
  go->SetActive(false);
}

// Uses find, so that asking about an unknown name does not create the entry that Park takes as
// proof of origin. Pieces destroyed while idle still count until TakeIdle meets and drops them.
template <class PoolMap>
std::size_t IdleCount(const PoolMap& pool, const std::string& name) {
  auto it = pool.find(name);
  return it == pool.end() ? 0 : it->second.size();
}

constexpr const char* kMoversRoot = "TDMonstersMoveAgents";
constexpr const char* kPlayersRoot = "TDMonstersFramePlayers";
constexpr const char* kAnimatorsRoot = "TDMonsterAnimators";
constexpr const char* kVAPlayersRoot = "TDMonstersVAPlayers";

}  // namespace

// An empty member leaves the service in force, which may be an earlier replacement and not the
// default. Neither function is therefore ever empty, and the Get methods call them unchecked.
void TDCacheManager::SetServices(Services s) {
  if (s.moverTemplate) services().moverTemplate = std::move(s.moverTemplate);
  if (s.visualTemplate) services().visualTemplate = std::move(s.visualTemplate);
}

void TDCacheManager::ResetServices() { services() = Defaults(); }

TDCacheManager* TDCacheManager::Instance() { return instance().get(); }

// The component that woke last is the one Instance returns and MapChanged empties.
void TDCacheManager::Awake() { instance() = this; }

// Movers share one list without names, so the search of TakeIdle is written out here. The result
// is never null: each failure throws.
TDMonsterMoveAgent* TDCacheManager::GetMoveAgent() {
  while (!_moveAgents.empty()) {
    TDMonsterMoveAgent* agent = _moveAgents.front().get();
    _moveAgents.pop_front();
    if (agent != nullptr) return agent;
  }
  std::shared_ptr<engine::ObjectGraph> graph = services().moverTemplate();
  if (!graph) throw Error("GetMoveAgent", std::string("no mover template ") + kMoverTemplate);
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  engine::GameObject* go = engine::Instantiate(*graph, options);
  if (go == nullptr) throw Error("GetMoveAgent", std::string("cannot copy ") + kMoverTemplate);
  auto* agent = go->GetComponent<TDMonsterMoveAgent>();
  if (agent == nullptr) {
    // Destroyed at once, so that no rejected copy is left in the scene when the error reaches the
    // caller.
    engine::Object::DestroyImmediate(go);
    throw Error("GetMoveAgent", std::string(kMoverTemplate) + " has no TDMonsterMoveAgent");
  }
  // Handed-out movers stay under the root too, so a level change takes them all.
  go->transform()->SetParent(Root(_moveAgentsDocker, kMoversRoot), true);
  return agent;
}

// Needs no name lookup and no reparenting, since GetMoveAgent has already put the mover under its
// root. Return each mover once per GetMoveAgent: the list is not searched for duplicates as in
// Park.
void TDCacheManager::RecycleMoveAgent(TDMonsterMoveAgent* agent) {
  if (agent == nullptr) throw Error("RecycleMoveAgent", "no mover");
  agent->Clear();
  _moveAgents.emplace_back(agent);
  agent->gameObject()->SetActive(false);
}

// The path of all three visual kinds when their pool has no idle piece; the caller's name serves
// only the error text. The pool name is not set here: each Get method does that once its own
// checks have passed.
engine::GameObject* TDCacheManager::MakeVisual(const std::string& name, const char* caller) {
  std::shared_ptr<engine::ObjectGraph> graph = services().visualTemplate(name);
  if (!graph) throw Error(caller, "no object template named " + name);
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  engine::GameObject* go = engine::Instantiate(*graph, options);
  if (go == nullptr) throw Error(caller, "cannot copy " + name);
  return go;
}

MeshFramePlayer* TDCacheManager::GetFramePlayer(const std::string& name) {
  if (auto* idle = TakeIdle<MeshFramePlayer>(_framePlayers, name)) return idle;
  engine::GameObject* go = MakeVisual(name, "GetFramePlayer");
  auto* player = go->GetComponent<MeshFramePlayer>();
  if (player == nullptr) {
    engine::Object::DestroyImmediate(go);
    throw Error("GetFramePlayer", name + " has no MeshFramePlayer");
  }
  // Must equal the key TakeIdle has just used, or RecycleFramePlayer would not find the pool.
  go->set_name(name);
  return player;
}

void TDCacheManager::RecycleFramePlayer(MeshFramePlayer* player) {
  Park(_framePlayers, _framePlayersDocker, kPlayersRoot, player, "RecycleFramePlayer");
}

// Gives the model a private copy of meshFlashMat that shows the model's own main texture. It runs
// once, when the model is made; a pooled one comes back with the flashing material already on.
void TDCacheManager::MakeFlashing(engine::GameObject* model, const std::string& name) {
  auto* renderer = model->GetComponentInChildren<engine::Renderer>(true);
  if (renderer == nullptr) throw Error("GetAnimator", name + " has no renderer");
  if (!meshFlashMat) throw Error("GetAnimator", "no meshFlashMat to make " + name + " flash with");
  // The copy belongs to this renderer alone: it goes when the model is destroyed.
  auto flash = std::make_shared<engine::Material>(*meshFlashMat);
  // Read before set_material replaces it. A renderer without a material gives the copy a null main
  // texture.
  std::shared_ptr<engine::Material> own = renderer->sharedMaterial();
  flash->set_mainTexture(own ? own->mainTexture() : nullptr);
  renderer->set_material(std::move(flash));
}

engine::Animator* TDCacheManager::GetAnimator(const std::string& name) {
  if (auto* idle = TakeIdle<engine::Animator>(_animators, name)) return idle;
  engine::GameObject* go = MakeVisual(name, "GetAnimator");
  auto* animator = go->GetComponent<engine::Animator>();
  // One handler for every failure: a missing Animator, renderer or meshFlashMat destroys the copy
  // and passes the original error on.
  try {
    if (animator == nullptr) throw Error("GetAnimator", name + " has no Animator");
    MakeFlashing(go, name);
  } catch (...) {
    engine::Object::DestroyImmediate(go);
    throw;
  }
  go->set_name(name);
  return animator;
}

void TDCacheManager::RecycleAnimator(engine::Animator* animator) {
  Park(_animators, _animatorsDocker, kAnimatorsRoot, animator, "RecycleAnimator");
}

engine::GameObject* TDCacheManager::GetVAPlayer(const std::string& name) {
  if (auto* idle = TakeIdle<engine::GameObject>(_vaPlayers, name)) return idle;
  engine::GameObject* go = MakeVisual(name, "GetVAPlayer");
  go->set_name(name);
  return go;
}

void TDCacheManager::RecycleVAPlayer(engine::GameObject* visual) {
  Park(_vaPlayers, _vaPlayersDocker, kVAPlayersRoot, visual, "RecycleVAPlayer");
}

void TDCacheManager::MapChanged() {
  TDCacheManager* self = Instance();
  if (self == nullptr) return;
  // Each list is emptied along with its root. The pieces exist until the end of the frame, so a
  // list left filled could still hand one out now, only for it to vanish.
  self->_moveAgents.clear();
  DestroyRoot(self->_moveAgentsDocker);
  self->_framePlayers.clear();
  DestroyRoot(self->_framePlayersDocker);
  self->_animators.clear();
  DestroyRoot(self->_animatorsDocker);
  self->_vaPlayers.clear();
  DestroyRoot(self->_vaPlayersDocker);
}

std::size_t TDCacheManager::idleFramePlayers(const std::string& name) const {
  return IdleCount(_framePlayers, name);
}
std::size_t TDCacheManager::idleAnimators(const std::string& name) const {
  return IdleCount(_animators, name);
}
std::size_t TDCacheManager::idleVAPlayers(const std::string& name) const {
  return IdleCount(_vaPlayers, name);
}
