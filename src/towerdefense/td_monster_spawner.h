#pragma once
// The process-wide monster spawner of the tower-defence mini-game. The level builder hands it the
// level's start areas, the exit point and the two agent types (normal, boss); the wave scripts
// then take monsters from it, dress them with a visual from the pools, start them and give them
// back. Start index 1 is the first start area; monster type 1 is normal, 2 the boss.
//
// A born point is snapped to the navigation mesh of the monster's agent type with the type id as
// the area mask, as the levels were authored: type ids whose bits take in the walkable area
// (odd ids, such as 1 and 3) find the road; others leave the point where it was drawn.
//
//   TDMonsterSpawner::Instance().Init({enter1, enter2}, exit->transform()->position(), {1, 3});
//   TDMonsterMoveAgent* m = TDMonsterSpawner::Spawn(3, 360, 0.4f, 1, 2);   // from the second area
//   TDMonsterSpawner::AddPlayer(m->gameObject(), "monster_a", 1.2f);
//   m->StartMove();
//   TDMonsterSpawner::RecycleAgent(m);
//
// Errors (std::invalid_argument, std::runtime_error) reach the calling script. Main thread only.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/object.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
class MeshFramePlayer;
class TDMapArea;
class TDMonsterMoveAgent;

class TDMonsterSpawner {
 public:
  // How far from a start area's random point the navigation mesh is searched.
  static constexpr float kSampleDistance = 20;

  static TDMonsterSpawner& Instance();
  // Forgets the spawner's level without recycling anything (tests start from a fresh process).
  static void ResetForTests();

  // ClearData, then takes over the level's start areas, exit point and agent type ids.
  void Init(std::vector<TDMapArea*> starts, engine::Vector3 destination, std::vector<int> ids);
  // Recycles every mover still handed out and forgets the level. A mover that cannot be
  // recycled whole (it has no visual) is logged and pooled alone, so a level always clears.
  void ClearData();

  // A pooled mover at a random point of the start area, snapped to the mesh of the type's agent,
  // configured and active but standing. The arguments are checked before a mover is taken.
  static TDMonsterMoveAgent* Spawn(float moveSpeed, float rotateSpeed, float radius, int monsterType,
                                   int startIndex);
  // Places a mover again in a start area, with the normal agent type.
  static void StartAgent(TDMonsterMoveAgent* result, int startIndex);
  // A pooled visual of the asset `name` as a child of the mover's object at its origin, scaled.
  static MeshFramePlayer* AddPlayer(engine::GameObject* agentObject, const std::string& name, float scale);
  static engine::Animator* AddAnimator(engine::GameObject* agentObject, const std::string& name, float scale);
  static engine::GameObject* AddVAPlay(engine::GameObject* agentObject, const std::string& name, float scale);
  // Gives the mover and its visual back to the pools. A mover this spawner has not handed out is
  // refused with a warning; one without any visual is an error before anything is returned.
  static void RecycleAgent(TDMonsterMoveAgent* agent);
  // k, x, z of every start area k = 1, 2, ...
  static std::vector<float> StartPosesForLua();

  const std::vector<engine::Ref<TDMapArea>>& starts() const { return _starts; }
  engine::Vector3 destination() const { return _destination; }
  const std::vector<engine::Ref<TDMonsterMoveAgent>>& handedOut() const { return _notCachedAgents; }
  const std::vector<int>& agentIDs() const { return _agentIDs; }

 private:
  TDMonsterSpawner() { _agentIDs.reserve(3); }
  // The start area of a 1-based index, falling back (logged) to the first.
  TDMapArea* StartArea(int startIndex) const;
  // A random point of the area on the type's mesh (the point itself when no mesh is near).
  static engine::Vector3 SamplePoint(TDMapArea* area, int typeId);
  void Forget(TDMonsterMoveAgent* agent);
  static void Recycle(TDMonsterMoveAgent* agent);

  std::vector<engine::Ref<TDMapArea>> _starts;
  engine::Vector3 _destination;
  std::vector<engine::Ref<TDMonsterMoveAgent>> _notCachedAgents;
  std::vector<int> _agentIDs;
};
