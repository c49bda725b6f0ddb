#pragma once
// The monster pools of the tower-defence scene: mover objects and three kinds of visuals that the
// spawner dresses them with — baked-animation players, animated models (animator plus a flashing
// material) and plain visual objects — kept per asset name for reuse. Idle pieces wait inactive
// under one root object per kind ("TDMonstersMoveAgents", "TDMonstersFramePlayers",
// "TDMonsterAnimators", "TDMonstersVAPlayers"), each made on first need; a level change empties
// every pool and destroys the roots with all they hold. Pools hand out the oldest idle piece first.
//
//   TDCacheManager::Instance()->GetFramePlayer("monster_a");   // pooled, else made from the template
//   TDCacheManager::MapChanged();                              // every level clear
//
// A visual's object carries the asset name it was made from; returning one finds its pool by that
// name. Errors (std::runtime_error) reach the calling script. Main thread only.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/scene/mono_behaviour.h"

namespace engine {
class Animator;
class Material;
class ObjectGraph;
}  // namespace engine
class MeshFramePlayer;
class TDMonsterMoveAgent;

class TDCacheManager : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "TDCacheManager"; }

  // Where the templates come from. The defaults load them through the bundle loader: the mover
  // template "TD_MoveAgent.prefab", and a visual's template under its asset name.
  struct Services {
    std::function<std::shared_ptr<engine::ObjectGraph>()> moverTemplate;
    std::function<std::shared_ptr<engine::ObjectGraph>(const std::string& name)> visualTemplate;
  };
  static void SetServices(Services services);  // empty members keep their defaults
  static void ResetServices();

  std::shared_ptr<engine::Material> meshFlashMat;  // authored: the base material of animated models

  // The component of the scene, or null.
  static TDCacheManager* Instance();

  TDMonsterMoveAgent* GetMoveAgent();
  // Stops the mover and parks it (its object inactive) as the newest idle one.
  void RecycleMoveAgent(TDMonsterMoveAgent* agent);
  MeshFramePlayer* GetFramePlayer(const std::string& name);
  void RecycleFramePlayer(MeshFramePlayer* player);
  engine::Animator* GetAnimator(const std::string& name);
  void RecycleAnimator(engine::Animator* animator);
  engine::GameObject* GetVAPlayer(const std::string& name);
  void RecycleVAPlayer(engine::GameObject* visual);

  // Empties every pool and destroys the four roots, with every mover (idle or handed out) and the
  // visuals on them. Nothing without a TDCacheManager.
  static void MapChanged();

  std::size_t idleMoveAgents() const { return _moveAgents.size(); }
  // Idle visuals of one asset name, by kind.
  std::size_t idleFramePlayers(const std::string& name) const;
  std::size_t idleAnimators(const std::string& name) const;
  std::size_t idleVAPlayers(const std::string& name) const;

 protected:
  void Awake() override;

 private:
  template <class T>
  using Pool = std::map<std::string, std::deque<engine::Ref<T>>, std::less<>>;

  engine::GameObject* MakeVisual(const std::string& name, const char* caller);
  void MakeFlashing(engine::GameObject* model, const std::string& name);

  std::deque<engine::Ref<TDMonsterMoveAgent>> _moveAgents;
  engine::Ref<engine::Transform> _moveAgentsDocker;
  Pool<MeshFramePlayer> _framePlayers;
  engine::Ref<engine::Transform> _framePlayersDocker;
  Pool<engine::Animator> _animators;
  engine::Ref<engine::Transform> _animatorsDocker;
  Pool<engine::GameObject> _vaPlayers;
  engine::Ref<engine::Transform> _vaPlayersDocker;
};
