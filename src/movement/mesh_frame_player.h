#pragma once
// Plays a baked mesh animation by swapping the shared mesh of its object's mesh holder, one
// complete mesh per frame; stepped by the scene's MeshFramePlayerManager. Scripts play, loop,
// pause, change speed, choose materials and register per-frame callbacks. While registered, the
// player's step state lives in the manager (see mesh_frame_player_state.h).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_callbacks.h"
#include "movement/mesh_animation_frames.h"
#include "movement/mesh_frame_player_state.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Material;
class MeshFilter;
class Renderer;
}  // namespace engine

class MeshFramePlayerManager;

class MeshFramePlayer : public engine::MonoBehaviour {
 public:
  MeshFramePlayer() = default;
  MeshFramePlayer(const MeshFramePlayer&) = delete;
  MeshFramePlayer& operator=(const MeshFramePlayer&) = delete;
  ~MeshFramePlayer() override;
  std::string typeName() const override { return "MeshFramePlayer"; }

  // Refuses (error line) an animation the model lacks, one without frames, or one whose frame
  // rate is not above 0. Throws when the player has no model.
  void Play(const std::string& animationName, bool randomStart = false);
  void SetLoop(bool isLoop) { state().loop = isLoop; }
  // A negative speed counts as 0.
  void SetSpeed(float speed) { state().speed = speed < 0 ? 0 : speed; }
  float GetSpeed() const { return state().speed; }
  void Stop() { state().Set(MeshFramePlayerState::kStopped, true); }
  void Pause() { state().Set(MeshFramePlayerState::kPaused, true); }
  void Resume() { state().Set(MeshFramePlayerState::kPaused, false); }
  // Throws std::out_of_range for an index outside the material list.
  void SetMatIndex(int index);
  void SetActive(bool active);
  // Both throw std::invalid_argument for an animation the model lacks.
  void RegisterCallback(const std::string& animName, float process, const FrameCallbacks::CallBack& callback);
  void UnRegisterCallback(const std::string& animName, const FrameCallbacks::CallBack& callback);

  // One step of this player alone (the manager steps its players in one pass of its own).
  void DoOnUpdate(float time);

  engine::MeshFilter* _meshFilter = nullptr;
  engine::Renderer* _meshRender = nullptr;
  std::string _modelName;
  std::vector<std::shared_ptr<engine::Material>> _mats;
  std::shared_ptr<MeshAnimationFrameResource> _modelData;
  bool isActive = true;

  int currentFrame() const { return state().currentFrame; }
  int nextFrame() const { return state().nextFrame; }
  float elapsedTime() const { return state().elapsedTime; }
  bool isStoped() const { return state().stopped(); }
  bool isPaused() const { return state().paused(); }
  const std::string& animName() const { return _animName; }
  bool isLoop() const { return state().loop; }
  bool registered() const { return manager_ != nullptr; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class MeshFramePlayerManager;

  void Register();
  void Unregister();
  std::shared_ptr<MeshAnimationFrames> Animation(const std::string& name);
  // The step state: the manager's slot while registered, the player's own record otherwise.
  MeshFramePlayerState& state();
  const MeshFramePlayerState& state() const;
  // After a step that showed a new frame (the computed index `nextFrame`).
  void FireCallbacks(MeshFrameStep step, int nextFrame);

  std::shared_ptr<MeshAnimationFrames> _currentFrameData;
  std::string _animName;
  std::shared_ptr<FrameCallbacks> _curremtFrameCallbacks;
  std::map<std::uint32_t, std::shared_ptr<FrameCallbacks>> _dictCallback;
  MeshFramePlayerState own_;
  MeshFramePlayerManager* manager_ = nullptr;  // the manager holding the state, while registered
  std::size_t slot_ = 0;                       // its slot there
  std::uint64_t calledIn_ = 0;                 // a manager pass it stepped in, see the manager
  bool warnedNoManager_ = false;
};
