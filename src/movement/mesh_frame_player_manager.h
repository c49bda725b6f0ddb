#pragma once
// Steps every registered baked-animation player from one per-frame call, optionally at a
// limited rate: time is then gathered and handed over whole at most FrameRate times a second.
// Placed in a scene; its object survives scene loads from before its first frame on. It also
// caches the model assets by name. Players walk by the schedulers' list rule.
#include <map>
#include <memory>
#include <string>

#include "core/callback_list.h"
#include "movement/mesh_animation_frames.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"

class MeshFramePlayerManager : public engine::MonoBehaviour {
 public:
  using Step = TorvikHot::Callback<float>;
  std::string typeName() const override { return "MeshFramePlayerManager"; }

  static MeshFramePlayerManager* Instance();
  static bool LimitFrameRate() { return _limitFrameRate; }
  static void SetLimitFrameRate(bool value) { _limitFrameRate = value; }
  static int FrameRate() { return _frameRate; }
  // 1 ... 59; others are skipped with a log line, an unchanged value with a warning.
  static void SetFrameRate(int value);
  static float minDelta() { return _minDelta; }
  // Back to the defaults (tests, demo).
  static void ResetSettings();

  void RegistUpdate(const Step& step) { _playerUpdate.Add(step); }
  void UnRegistUpdate(const Step& step) { _playerUpdate.Remove(step); }
  // The model asset of that name ("<name>.asset"), cached while it lives.
  std::shared_ptr<MeshAnimationFrameResource> GetModelData(const std::string& modelName) {
    return CheckModelData(modelName);
  }
  std::shared_ptr<MeshAnimationFrameResource> CheckModelData(const std::string& modelName);
  std::size_t playerCount() const { return _playerUpdate.size(); }
  // The pass over every player (the per-frame step calls it with the frame time).
  void StepPlayers(float frameTime);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline bool _limitFrameRate = false;
  static inline int _frameRate = 20;
  static inline float _minDelta = 1.0f / 20;
  float _timePassed = 0;
  CallbackList<float> _playerUpdate{512};
  std::map<std::string, std::shared_ptr<MeshAnimationFrameResource>> _dictAnimFrame;
};

// Destroys the generated mesh it owns, once, with its object; never a mesh it does not own.
class MeshDestroy : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "MeshDestroy"; }
  std::shared_ptr<engine::Mesh> mesh;
  engine::MeshFilter* meshFilter = nullptr;

 protected:
  void OnDestroy() override;
};
