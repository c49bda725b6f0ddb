/*
 * Hands out pooled monsters for the current level and takes them back. Init clears the previous
 * level and stores start areas, exit point and agent type ids, which must be in place before Spawn
 * or StartAgent. Spawn places and configures a mover and records it as handed out; the Add methods
 * hang a pooled visual under it. RecycleAgent returns the visual, then the mover, and drops the
 * record, and ClearData does this for the whole list. The static methods work on the one shared
 * instance.
 */
#include "towerdefense/td_monster_spawner.h"

#include <algorithm>
#include <stdexcept>

#include "core/logger.h"
#include "movement/mesh_frame_player.h"
#include "platform/media/animator.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/scene/game_object.h"
#include "towerdefense/td_cache_manager.h"
#include "towerdefense/td_map_area.h"
#include "towerdefense/td_monster_move_agent.h"

namespace {

// The priority runs from 0 (most important) to 99: bosses (97) push through normal monsters (98).
constexpr int kPriorityBase = 99;

// Turns a missing pool manager into an exception that names the calling operation, so callers can
// use the reference without a check.
TDCacheManager& Pools(const char* caller) {
  TDCacheManager* pools = TDCacheManager::Instance();
  if (pools == nullptr)
    throw std::runtime_error(std::string("TDMonsterSpawner.") + caller + ": no TDCacheManager");
  return *pools;
}

// The pooled visual as a child of the mover: no turn or offset of its own, the asked scale.
void Attach(engine::GameObject* visual, engine::GameObject* agentObject, float scale) {
  visual->SetActive(true);
  engine::Transform* t = visual->transform();
  t->SetParent(agentObject->transform(), true);
  // Written after parenting, so these values are relative to the mover and replace whatever pose
  // the visual had in its previous use.
  t->set_localEulerAngles({0, 0, 0});
  t->set_localPosition({0, 0, 0});
  t->set_localScale({scale, scale, scale});
}

void NeedObject(engine::GameObject* agentObject, const char* caller) {
  if (agentObject == nullptr)
    throw std::invalid_argument(std::string("TDMonsterSpawner.") + caller + ": no agent object");
}

}  // namespace

TDMonsterSpawner& TDMonsterSpawner::Instance() {
  static TDMonsterSpawner spawner;
  return spawner;
}

void TDMonsterSpawner::ResetForTests() {
  TDMonsterSpawner& s = Instance();
  s._starts.clear();
  s._notCachedAgents.clear();
  s._agentIDs.clear();
  s._destination = {};
}

void TDMonsterSpawner::Init(std::vector<TDMapArea*> starts, engine::Vector3 destination,
                            std::vector<int> ids) {
  // Must run before the new lists are filled: it returns the previous level's movers to the pools
  // and empties the three lists appended to below.
  ClearData();
  for (TDMapArea* area : starts) _starts.emplace_back(area);
  _destination = destination;
  for (int id : ids) _agentIDs.push_back(id);
}

void TDMonsterSpawner::ClearData() {
  // A snapshot: recycling removes the mover from the list itself.
  const std::vector<engine::Ref<TDMonsterMoveAgent>> snapshot = _notCachedAgents;
  for (const engine::Ref<TDMonsterMoveAgent>& ref : snapshot) {
    TDMonsterMoveAgent* agent = ref.get();
    // The reference no longer leads to a mover, so there is nothing to pool; its entry goes when
    // the list is cleared below.
    if (agent == nullptr) continue;
    try {
      RecycleAgent(agent);
    } catch (const std::exception& e) {
      // One bad mover must not leave the level half cleared for every later Clear.
      Logger::LogError(std::string("TDMonsterSpawner.ClearData: ") + e.what() + ": " +
                       agent->gameObject()->name());
      // Recycle may have thrown because the pool manager itself is absent, so it is looked up
      // again here instead of through Pools, which would throw out of the handler.
      if (TDCacheManager* pools = TDCacheManager::Instance()) pools->RecycleMoveAgent(agent);
      Forget(agent);
    }
  }
  _starts.clear();
  _notCachedAgents.clear();
  _agentIDs.clear();
}

TDMapArea* TDMonsterSpawner::StartArea(int startIndex) const {
  // Script indices start at 1: with two areas, 2 gives i = 1, the second area, while 0 or 3 falls
  // back to the first. The list must not be empty, since the fallback reads element 0; Spawn and
  // StartAgent check that before calling.
  int i = startIndex - 1;
  if (i < 0 || i >= static_cast<int>(_starts.size())) {
    Logger::LogFormat("{0} born place not exist, change it to {1}.", startIndex, 0);
    i = 0;
  }
  TDMapArea* area = _starts[static_cast<std::size_t>(i)].get();
  // A start area is held by reference and can be destroyed while the level is still set, so it is
  // tested at each use.
  if (area == nullptr)
    throw std::runtime_error("TDMonsterSpawner: start area " + std::to_string(i + 1) + " is gone");
  return area;
}

engine::Vector3 TDMonsterSpawner::SamplePoint(TDMapArea* area, int typeId) {
  engine::Vector3 p = area->RandomPos();
  engine::NavMeshHit hit;
  // The agent type id doubles as the area mask, as the levels were authored.
  if (engine::NavMeshWorld::Instance().SamplePosition(p, kSampleDistance, static_cast<unsigned>(typeId),
                                                      typeId, &hit))
    p = hit.position;
  // When the search finds no mesh within kSampleDistance, p is still the random point drawn from
  // the area.
  return p;
}

TDMonsterMoveAgent* TDMonsterSpawner::Spawn(float moveSpeed, float rotateSpeed, float radius, int monsterType,
                                            int startIndex) {
  TDMonsterSpawner& s = Instance();
  // Checked first: a mover taken from the pool and then refused would be lost to it.
  if (s._starts.empty()) throw std::runtime_error("TDMonsterSpawner.Spawn: no level (no start areas)");
  if (monsterType != 1 && monsterType != 2)
    throw std::invalid_argument("TDMonsterSpawner.Spawn: monster type " + std::to_string(monsterType) +
                                " is neither 1 (normal) nor 2 (boss)");
  // Type 1 needs one id and type 2 needs two, so a level set up with a single id can spawn normal
  // monsters but no boss.
  if (static_cast<int>(s._agentIDs.size()) < monsterType)
    throw std::runtime_error("TDMonsterSpawner.Spawn: no agent type for monster type " +
                             std::to_string(monsterType));
  TDMapArea* area = s.StartArea(startIndex);
  TDCacheManager& pools = Pools("Spawn");

  TDMonsterMoveAgent* mover = pools.GetMoveAgent();
  // Monster types start at 1 and the list at 0: with ids {1, 3}, a boss (type 2) reads entry 1 and
  // gets agent type 3.
  const int typeId = s._agentIDs[static_cast<std::size_t>(monsterType - 1)];
  mover->transform()->set_position(SamplePoint(area, typeId));
  // A new mover from an inactive template has not woken yet: its own agent is taken before one is added.
  if (!mover->_agent) mover->_agent = mover->GetComponent<engine::NavMeshAgent>();
  if (!mover->_agent) mover->_agent = mover->gameObject()->AddComponent<engine::NavMeshAgent>();
  engine::NavMeshAgent* agent = mover->_agent.get();
  agent->set_agentTypeID(typeId);
  // The mover is standing, so both speeds are only stored here; StartMove later puts them on the
  // agent.
  mover->set_MoveSpeed(moveSpeed);
  mover->set_RotateSpeed(rotateSpeed);
  agent->radius = radius;
  agent->avoidancePriority = kPriorityBase - monsterType;
  // Activated after position, agent type, radius and priority are set, so the object does not
  // become active with the values of its previous use.
  mover->gameObject()->SetActive(true);
  mover->set_Destination(s._destination);
  // This entry is what RecycleAgent looks for; a mover missing from the list is refused there.
  s._notCachedAgents.emplace_back(mover);
  return mover;
}

void TDMonsterSpawner::StartAgent(TDMonsterMoveAgent* result, int startIndex) {
  TDMonsterSpawner& s = Instance();
  if (result == nullptr) throw std::invalid_argument("TDMonsterSpawner.StartAgent: no mover");
  if (s._starts.empty() || s._agentIDs.empty())
    throw std::runtime_error("TDMonsterSpawner.StartAgent: no level (no start areas)");
  // Uses the first id whatever type the mover was spawned as. Speeds, radius, priority and the
  // handed-out list stay as they are, and the mover does not start walking by itself.
  const int typeId = s._agentIDs[0];
  TDMapArea* area = s.StartArea(startIndex);
  result->transform()->set_position(SamplePoint(area, typeId));
  if (result->_agent) result->_agent->set_agentTypeID(typeId);
  result->set_Destination(s._destination);
}

MeshFramePlayer* TDMonsterSpawner::AddPlayer(engine::GameObject* agentObject, const std::string& name,
                                             float scale) {
  NeedObject(agentObject, "AddPlayer");
  MeshFramePlayer* player = Pools("AddPlayer").GetFramePlayer(name);
  // Becoming a child of the mover is the only link kept between the two; Recycle finds the visual
  // again through the hierarchy.
  Attach(player->gameObject(), agentObject, scale);
  return player;
}

engine::Animator* TDMonsterSpawner::AddAnimator(engine::GameObject* agentObject, const std::string& name,
                                                float scale) {
  NeedObject(agentObject, "AddAnimator");
  engine::Animator* animator = Pools("AddAnimator").GetAnimator(name);
  Attach(animator->gameObject(), agentObject, scale);
  return animator;
}

engine::GameObject* TDMonsterSpawner::AddVAPlay(engine::GameObject* agentObject, const std::string& name,
                                                float scale) {
  NeedObject(agentObject, "AddVAPlay");
  engine::GameObject* visual = Pools("AddVAPlay").GetVAPlayer(name);
  Attach(visual, agentObject, scale);
  return visual;
}

void TDMonsterSpawner::Forget(TDMonsterMoveAgent* agent) {
  // Erases at most one entry and does nothing when the mover is not listed. Erasing shifts the
  // list, which is why ClearData loops over a copy.
  auto it = std::find_if(_notCachedAgents.begin(), _notCachedAgents.end(),
                         [agent](const engine::Ref<TDMonsterMoveAgent>& r) { return r.get() == agent; });
  if (it != _notCachedAgents.end()) _notCachedAgents.erase(it);
}

void TDMonsterSpawner::RecycleAgent(TDMonsterMoveAgent* agent) {
  TDMonsterSpawner& s = Instance();
  if (agent == nullptr) throw std::invalid_argument("TDMonsterSpawner.RecycleAgent: no mover");
  const bool handedOut =
      std::any_of(s._notCachedAgents.begin(), s._notCachedAgents.end(),
                  [agent](const engine::Ref<TDMonsterMoveAgent>& r) { return r.get() == agent; });
  if (!handedOut) {
    // Pooling it again would hand the same mover out twice.
    Logger::LogWarning("TDMonsterSpawner.RecycleAgent: " + agent->gameObject()->name() +
                       " is not handed out");
    return;
  }
  // Pools first and forgets second: if Recycle throws, the mover is still listed as handed out and
  // can be recycled later.
  Recycle(agent);
  s.Forget(agent);
}

void TDMonsterSpawner::Recycle(TDMonsterMoveAgent* agent) {
  TDCacheManager& pools = Pools("RecycleAgent");
  engine::GameObject* go = agent->gameObject();
  // The kind of visual is not recorded, so it is recognised by component: a frame player first,
  // then an animator. A visual with neither is taken to be a VA player and found as the mover's
  // first child.
  if (auto* player = go->GetComponentInChildren<MeshFramePlayer>(true)) {
    pools.RecycleFramePlayer(player);
  } else if (auto* animator = go->GetComponentInChildren<engine::Animator>(true)) {
    pools.RecycleAnimator(animator);
  } else {
    const auto& children = go->transform()->children();
    // Thrown before either object is pooled; ClearData catches this and pools the mover alone.
    if (children.empty())
      throw std::runtime_error("TDMonsterSpawner.RecycleAgent: the mover has no visual attached");
    pools.RecycleVAPlayer(children.front()->gameObject());
  }
  // The mover goes last, because its visual is found through its children.
  pools.RecycleMoveAgent(agent);
}

std::vector<float> TDMonsterSpawner::StartPosesForLua() {
  const TDMonsterSpawner& s = Instance();
  std::vector<float> out;
  out.reserve(s._starts.size() * 3);
  int k = 0;
  for (const engine::Ref<TDMapArea>& ref : s._starts) {
    ++k;
    TDMapArea* area = ref.get();
    if (area == nullptr)
      throw std::runtime_error("TDMonsterSpawner.StartPosesForLua: start area " + std::to_string(k) +
                               " is gone");
    const engine::Vector3 p = area->transform()->position();
    // Three numbers per area, without the height: areas at (2, 0, 5) and (7, 1, 9) give 1, 2, 5,
    // 2, 7, 9. The leading k is the start index that Spawn accepts.
    out.insert(out.end(), {static_cast<float>(k), p.x, p.z});
  }
  return out;
}
