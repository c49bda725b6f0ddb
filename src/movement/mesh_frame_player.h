#pragma once
// Plays a baked mesh animation by swapping the shared mesh of its object's mesh holder, one
// complete mesh per frame; stepped by the scene's MeshFramePlayerManager. Scripts play, loop,
// pause, change speed, choose materials and register per-frame callbacks.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_callbacks.h"
#include "movement/mesh_animation_frames.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Material;
class MeshFilter;
class Renderer;
}  // namespace engine

class MeshFramePlayer : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "MeshFramePlayer"; }

  // Refuses (error line) an animation the model lacks, one without frames, or one whose frame
  // rate is not above 0. Throws when the player has no model.
  void Play(const std::string& animationName, bool randomStart = false);
  void SetLoop(bool isLoop) { _isLoop = isLoop; }
  // A negative speed counts as 0.
  void SetSpeed(float speed) { _speed = speed < 0 ? 0 : speed; }
  float GetSpeed() const { return _speed; }
  void Stop() { _isStoped = true; }
  void Pause() { _isPaused = true; }
  void Resume() { _isPaused = false; }
  // Throws std::out_of_range for an index outside the material list.
  void SetMatIndex(int index);
  void SetActive(bool active);
  // Both throw std::invalid_argument for an animation the model lacks.
  void RegisterCallback(const std::string& animName, float process, const FrameCallbacks::CallBack& callback);
  void UnRegisterCallback(const std::string& animName, const FrameCallbacks::CallBack& callback);

  // The manager's step.
  void DoOnUpdate(float time);

  engine::MeshFilter* _meshFilter = nullptr;
  engine::Renderer* _meshRender = nullptr;
  std::string _modelName;
  std::vector<std::shared_ptr<engine::Material>> _mats;
  std::shared_ptr<MeshAnimationFrameResource> _modelData;
  bool isActive = true;

  int currentFrame() const { return _currentFrame; }
  int nextFrame() const { return _nextFrame; }
  float elapsedTime() const { return _elapsedTime; }
  bool isStoped() const { return _isStoped; }
  bool isPaused() const { return _isPaused; }
  const std::string& animName() const { return _animName; }
  bool isLoop() const { return _isLoop; }
  bool registered() const { return registered_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Register();
  void Unregister();
  std::shared_ptr<MeshAnimationFrames> Animation(const std::string& name);

  float _speed = 1;
  std::shared_ptr<MeshAnimationFrames> _currentFrameData;
  int _currentFrame = 0;
  int _nextFrame = 0;
  float _duration = 0;
  float _perFrameDuration = 0;
  float _elapsedTime = 0;
  std::string _animName;
  bool _isLoop = false;
  bool _isStoped = false;
  bool _isPaused = false;
  std::shared_ptr<FrameCallbacks> _curremtFrameCallbacks;
  std::map<std::uint32_t, std::shared_ptr<FrameCallbacks>> _dictCallback;
  bool registered_ = false;
  bool warnedNoManager_ = false;
};
