#pragma once
// Steps every registered baked-animation player from one per-frame call, optionally at a
// limited rate: time is then gathered and handed over whole at most FrameRate times a second.
// Placed in a scene; its object survives scene loads from before its first frame on. It also
// caches the model assets by name.
//
// The step state of every registered player sits in one flat array here (a player holds its slot
// number), and a pass steps them in place; only a player with frame callbacks is called. The pass
// keeps the schedulers' list rules: players step in registration order (registering again moves a
// player to the end); one that leaves during the pass does not make the next one miss its turn; one
// that registers during the pass steps in it; none steps twice in one pass, also when it leaves and
// registers again; a callback that throws is logged and the pass goes on. A slot left by a player
// stays empty until the next pass closes the gaps.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "movement/mesh_animation_frames.h"
#include "movement/mesh_frame_player_state.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"

class MeshFramePlayer;

class MeshFramePlayerManager : public engine::MonoBehaviour {
 public:
  MeshFramePlayerManager();
  MeshFramePlayerManager(const MeshFramePlayerManager&) = delete;
  MeshFramePlayerManager& operator=(const MeshFramePlayerManager&) = delete;
  ~MeshFramePlayerManager() override;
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

  // Takes the player's step state into a new slot at the end (out of its old slot, here or in
  // another manager, first). UnRegistUpdate hands the state back; nothing for a player not here.
  void RegistUpdate(MeshFramePlayer* player);
  void UnRegistUpdate(MeshFramePlayer* player);
  // The model asset of that name ("<name>.asset"), cached while it lives.
  std::shared_ptr<MeshAnimationFrameResource> GetModelData(const std::string& modelName) {
    return CheckModelData(modelName);
  }
  std::shared_ptr<MeshAnimationFrameResource> CheckModelData(const std::string& modelName);
  std::size_t playerCount() const { return _playerUpdate.size() - holes_; }
  // The pass over every player (the per-frame step calls it with the frame time).
  void StepPlayers(float frameTime);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class MeshFramePlayer;
  MeshFramePlayerState& Slot(std::size_t i) { return _playerUpdate[i]; }
  const MeshFramePlayerState& Slot(std::size_t i) const { return _playerUpdate[i]; }
  void Pass(float time);
  // Drops the empty slots, keeping the order; never during a pass.
  void CloseGaps();
  // Every player takes its state back (the manager goes).
  void ReleaseAll();

  static inline bool _limitFrameRate = false;
  static inline int _frameRate = 20;
  static inline float _minDelta = 1.0f / 20;
  static inline std::uint64_t passes_ = 0;  // across managers, so a pass number names one pass
  float _timePassed = 0;
  // The players' step states, and beside them, slot for slot, whose they are.
  struct Owner {
    MeshFramePlayer* player;  // none for a slot a player left
    // A pass that has stepped the player already (pass numbers are unique in the process); kept
    // up to date only where it is read: for a player that leaves its slot during a pass.
    std::uint64_t calledIn;
  };
  std::vector<MeshFramePlayerState> _playerUpdate;
  std::vector<Owner> owners_;
  std::size_t holes_ = 0;      // empty slots
  std::uint64_t passing_ = 0;  // the running pass, 0 when none
  std::size_t cursor_ = 0;     // the slot whose callbacks the running pass is firing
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
