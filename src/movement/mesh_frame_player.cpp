/*
 * Connects one player to the manager that steps it, and prepares the step state for an animation.
 * Play resolves a name through the model and writes frames, timing and callbacks into the state,
 * which sits in the manager's slot while registered and in own_ otherwise. Enabling or activating
 * registers the player if it has a model, and leaving copies the state back, so playback resumes
 * where it was. After each step that shows a new frame, the callbacks registered for that
 * animation may fire.
 */
#include "movement/mesh_frame_player.h"

#include <cmath>
#include <stdexcept>

#include "core/logger.h"
#include "core/math_utils.h"
#include "movement/mesh_frame_player_manager.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(MeshFramePlayer, "MeshFramePlayer", engine::MonoBehaviour,
                     .Field("_meshFilter", &MeshFramePlayer::_meshFilter)
                         .Field("_meshRender", &MeshFramePlayer::_meshRender)
                         .Field("_modelName", &MeshFramePlayer::_modelName)
                         .Field("_modelData", &MeshFramePlayer::_modelData)
                         .Field("isActive", &MeshFramePlayer::isActive))

MeshFramePlayer::~MeshFramePlayer() { Unregister(); }

// Do not keep the reference across Register or Unregister: the state moves between own_ and the
// manager's array, and that array can itself move when it grows.
MeshFramePlayerState& MeshFramePlayer::state() { return manager_ ? manager_->Slot(slot_) : own_; }

const MeshFramePlayerState& MeshFramePlayer::state() const { return manager_ ? manager_->Slot(slot_) : own_; }

// A model already assigned wins over the lookup by _modelName. If neither gives one, OnEnable
// leaves the player unregistered.
void MeshFramePlayer::Awake() {
  if (!_modelData) {
    if (MeshFramePlayerManager* manager = MeshFramePlayerManager::Instance())
      _modelData = manager->CheckModelData(_modelName);
  }
  if (!_modelData) engine::Debug::LogError("Can't Find Model : " + _modelName);
}

// Registering twice is harmless: RegistUpdate first takes the player out of its old slot.
void MeshFramePlayer::OnEnable() {
  if (isActive && _modelData) Register();
}

void MeshFramePlayer::OnDisable() {
  if (_modelData) Unregister();
  // After this, a new Play finds no callbacks until they are registered again.
  _dictCallback.clear();
}

// A player registered through SetActive on an object that was never enabled is not disabled on
// its way out: the manager must not keep stepping it.
void MeshFramePlayer::OnDestroy() { Unregister(); }

void MeshFramePlayer::SetActive(bool active) {
  isActive = active;
  if (active) {
    if (_modelData) Register();
  } else {
    if (_modelData) Unregister();
    _dictCallback.clear();
  }
}

void MeshFramePlayer::Register() {
  MeshFramePlayerManager* manager = MeshFramePlayerManager::Instance();
  if (!manager) {
    if (!warnedNoManager_)
      Logger::LogError("MeshFramePlayer " + name() + ": no MeshFramePlayerManager, not stepped");
    warnedNoManager_ = true;
    return;
  }
  manager->RegistUpdate(this);
}

// Goes to the manager that holds the slot, not to Instance(), and does nothing when unregistered,
// so the destructor may repeat it after OnDestroy.
void MeshFramePlayer::Unregister() {
  if (manager_) manager_->UnRegistUpdate(this);
}

std::shared_ptr<MeshAnimationFrames> MeshFramePlayer::Animation(const std::string& name) {
  if (!_modelData) throw std::runtime_error("MeshFramePlayer " + this->name() + " has no model");
  return (*_modelData)[name];
}

void MeshFramePlayer::Play(const std::string& animationName, bool randomStart) {
  // This may free the previous animation while the state's frames still points into it, so the
  // halt bit has to be set before any return below. Without a model, Animation throws first and
  // nothing changes.
  _currentFrameData = Animation(animationName);
  state().Set(MeshFramePlayerState::kNoAnimation, true);  // no steps until the animation is accepted
  if (!_currentFrameData) {
    engine::Debug::LogError("Can't Find FrameData : " + animationName);
    return;
  }
  // Without frames or with a rate of 0 or less the frame index is undefined: refused.
  if (_currentFrameData->Length() == 0 || !(_currentFrameData->_framePerSecond > 0)) {
    engine::Debug::LogError("Can't play " + animationName + ": no frames or a frame rate not above 0");
    _currentFrameData.reset();
    return;
  }
  _animName = animationName;
  MeshFramePlayerState& s = state();
  // A raw pointer into the animation's vector, kept valid by _currentFrameData.
  s.frames = _currentFrameData->_frames.data();
  s.length = _currentFrameData->Length();
  s.meshFilter = _meshFilter;
  // Clears stopped and paused along with kNoAnimation. Speed goes back to 1 as well, so SetSpeed
  // must follow Play; loop is left as it was.
  s.halt = 0;
  s.speed = 1;
  // No frame has index -1, so even frame 0 differs from it.
  s.currentFrame = -1;
  // 20 frames at 10 per second give a duration of 2 s and 0.1 s per frame.
  s.duration = static_cast<float>(_currentFrameData->Length()) / _currentFrameData->_framePerSecond;
  s.perFrameDuration = 1 / _currentFrameData->_framePerSecond;
  s.elapsedTime = randomStart ? MathUtils::Random(s.duration) : 0;
  // Looked up once, by _id and not by name. The first callback for an animation must therefore be
  // registered before Play; later ones join the same shared table and reach the running animation.
  auto found = _dictCallback.find(_currentFrameData->_id);
  _curremtFrameCallbacks = found == _dictCallback.end() ? nullptr : found->second;
  s.hasCallbacks = _curremtFrameCallbacks != nullptr;
}

void MeshFramePlayer::SetMatIndex(int index) {
  if (index < 0 || index >= static_cast<int>(_mats.size()))
    throw std::out_of_range("material index " + std::to_string(index) + " outside " +
                            std::to_string(_mats.size()));
  if (_meshRender) _meshRender->set_sharedMaterial(_mats[static_cast<std::size_t>(index)]);
}

void MeshFramePlayer::RegisterCallback(const std::string& animName, float process,
                                       const FrameCallbacks::CallBack& callback) {
  auto animation = Animation(animName);
  if (!animation)
    throw std::invalid_argument("no animation " + animName + " in model " + _modelData->_modelName);
  auto& table = _dictCallback[animation->_id];
  if (!table) table = std::make_shared<FrameCallbacks>();
  // The process is a share of the length: with 20 frames, 0.5 gives frame 10, and 1 gives 20, one
  // past the last index.
  table->AddCallback(static_cast<int>(std::floor(static_cast<float>(animation->Length()) * process)),
                     callback);
}

void MeshFramePlayer::UnRegisterCallback(const std::string& animName,
                                         const FrameCallbacks::CallBack& callback) {
  auto animation = Animation(animName);
  if (!animation)
    throw std::invalid_argument("no animation " + animName + " in model " + _modelData->_modelName);
  auto found = _dictCallback.find(animation->_id);
  if (found != _dictCallback.end()) found->second->RemoveCallback(callback);
}

// The filter is copied on every step, so a changed _meshFilter takes effect here. Callbacks come
// last because they may register or unregister the player, after which s must not be used.
void MeshFramePlayer::DoOnUpdate(float time) {
  MeshFramePlayerState& s = state();
  s.meshFilter = _meshFilter;
  const MeshFrameStep step = AdvanceMeshFrame(s, time);
  if (step != MeshFrameStep::Same && s.hasCallbacks) FireCallbacks(step, s.nextFrame);
}

// The manager's Pass catches what a callback throws; DoOnUpdate lets it through to its caller.
void MeshFramePlayer::FireCallbacks(MeshFrameStep step, int nextFrame) {
  // Keep the pointer: a callback may play another animation.
  std::shared_ptr<FrameCallbacks> callbacks = _curremtFrameCallbacks;
  if (!callbacks) return;
  if (step == MeshFrameStep::Wrapped) {
    // Once per loop: what the ending loop did not reach fires now, then the new loop starts
    // with its frame 0.
    callbacks->TryCall(nextFrame);
    callbacks->NewLoop();
    callbacks->TryCall(0);
  } else {
    callbacks->TryCall(nextFrame);
  }
}
