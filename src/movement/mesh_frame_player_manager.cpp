#include "movement/mesh_frame_player_manager.h"

#include <algorithm>
#include <exception>

#include "assets/bundle_manager.h"
#include "core/logger.h"
#include "movement/mesh_frame_player.h"
#include "platform/core/time.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(MeshFramePlayerManager, "MeshFramePlayerManager", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(MeshDestroy, "MeshDestroy", engine::MonoBehaviour,
                     .Field("meshFilter", &MeshDestroy::meshFilter))

namespace {
engine::Ref<engine::Object>& InstanceSlot() {
  static engine::Ref<engine::Object> instance;
  return instance;
}
}  // namespace

MeshFramePlayerManager* MeshFramePlayerManager::Instance() {
  return static_cast<MeshFramePlayerManager*>(InstanceSlot().get());
}

MeshFramePlayerManager::MeshFramePlayerManager() {
  _playerUpdate.reserve(512);
  owners_.reserve(512);
}

MeshFramePlayerManager::~MeshFramePlayerManager() { ReleaseAll(); }

void MeshFramePlayerManager::Awake() { InstanceSlot() = engine::Ref<engine::Object>(this); }

void MeshFramePlayerManager::Start() { engine::DontDestroyOnLoad(gameObject()); }

void MeshFramePlayerManager::OnDestroy() {
  if (Instance() == this) InstanceSlot() = nullptr;
  ReleaseAll();
}

void MeshFramePlayerManager::RegistUpdate(MeshFramePlayer* player) {
  if (player == nullptr) return;
  if (player->manager_ != nullptr) player->manager_->UnRegistUpdate(player);
  MeshFramePlayerState state = player->own_;
  state.meshFilter = player->_meshFilter;
  _playerUpdate.push_back(state);
  owners_.push_back({player, player->calledIn_});
  player->manager_ = this;
  player->slot_ = _playerUpdate.size() - 1;
}

void MeshFramePlayerManager::UnRegistUpdate(MeshFramePlayer* player) {
  if (player == nullptr || player->manager_ != this) return;
  const std::size_t slot = player->slot_;
  player->own_ = _playerUpdate[slot];
  player->calledIn_ = owners_[slot].calledIn;
  // Leaving after its turn in the running pass: registered again, it waits for the next one.
  if (passing_ != 0 && slot <= cursor_) player->calledIn_ = passing_;
  player->manager_ = nullptr;
  owners_[slot].player = nullptr;
  _playerUpdate[slot].halt = MeshFramePlayerState::kNoAnimation;
  ++holes_;
  // Many players leaving between passes would keep their slots for nothing.
  if (passing_ == 0 && holes_ > 64 && holes_ * 2 > _playerUpdate.size()) CloseGaps();
}

void MeshFramePlayerManager::CloseGaps() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _playerUpdate.size(); ++i) {
    MeshFramePlayer* player = owners_[i].player;
    if (player == nullptr) continue;
    if (kept != i) {
      _playerUpdate[kept] = _playerUpdate[i];
      owners_[kept] = owners_[i];
      player->slot_ = kept;
    }
    ++kept;
  }
  _playerUpdate.resize(kept);
  owners_.resize(kept);
  holes_ = 0;
}

void MeshFramePlayerManager::ReleaseAll() {
  for (std::size_t i = 0; i < _playerUpdate.size(); ++i) {
    MeshFramePlayer* player = owners_[i].player;
    if (player == nullptr) continue;
    player->own_ = _playerUpdate[i];
    player->calledIn_ = owners_[i].calledIn;
    player->manager_ = nullptr;
  }
  _playerUpdate.clear();
  owners_.clear();
  holes_ = 0;
}

void MeshFramePlayerManager::SetFrameRate(int value) {
  if (value <= 0 || value >= 60) {
    Logger::LogFormat("[MeshFramePlayerManager]Trying to set invalid frame rate : {0}, skipped.", value);
    return;
  }
  if (value == _frameRate) {
    Logger::LogWarning("[MeshFramePlayerManager]No need to update frame rate.");
    return;
  }
  _frameRate = value;
  _minDelta = 1.0f / static_cast<float>(value);
}

void MeshFramePlayerManager::ResetSettings() {
  _limitFrameRate = false;
  _frameRate = 20;
  _minDelta = 1.0f / 20;
}

std::shared_ptr<MeshAnimationFrameResource> MeshFramePlayerManager::CheckModelData(
    const std::string& modelName) {
  auto found = _dictAnimFrame.find(modelName);
  if (found != _dictAnimFrame.end() && found->second && found->second->alive()) return found->second;
  auto model = BundleManager::Instance().GetAsset<MeshAnimationFrameResource>(modelName + ".asset",
                                                                              engine::AssetKind::Object);
  if (model) _dictAnimFrame[modelName] = model;
  return model;
}

void MeshFramePlayerManager::Update() { StepPlayers(static_cast<float>(engine::Time::deltaTime())); }

void MeshFramePlayerManager::StepPlayers(float frameTime) {
  if (playerCount() == 0) return;
  if (!_limitFrameRate) {
    Pass(frameTime);
    return;
  }
  _timePassed += frameTime;
  if (_timePassed >= _minDelta) {
    const float passed = _timePassed;
    _timePassed = 0;
    Pass(passed);
  }
}

void MeshFramePlayerManager::Pass(float time) {
  if (passing_ != 0) {
    Logger::LogWarning("MeshFramePlayerManager: a pass started from inside a pass is ignored");
    return;
  }
  if (holes_ != 0) CloseGaps();
  const std::uint64_t pass = passing_ = ++passes_;
  // Slots past these were made during the pass: a player that already stepped in it, left and
  // registered again is skipped there.
  const std::size_t before = _playerUpdate.size();
  // By index, the count read again after every callback: callbacks may register players (the
  // array may move) or make them leave (their slots stay, empty, until the next pass). A block of
  // players first advances its play times, noting who lands on a new frame, then those show it;
  // a player with callbacks to fire ends its block, so whatever the callbacks change reaches
  // every player after it.
  constexpr std::size_t kBlock = 256;
  std::uint32_t moved[kBlock];
  std::size_t i = 0;
  while (i < _playerUpdate.size()) {
    MeshFramePlayerState* const slots = _playerUpdate.data();
    const std::size_t end = std::min(_playerUpdate.size(), i + kBlock);
    std::size_t n = 0;
    bool calls = false;
    for (; i < end; ++i) {
      if (i >= before && owners_[i].calledIn == pass) continue;
      const bool changed = AdvanceMeshTime(slots[i], time);
      moved[n] = static_cast<std::uint32_t>(i);
      n += static_cast<std::size_t>(changed);
      // Not `&&`: a jump on `changed` alone would be mispredicted half the time.
      if (static_cast<unsigned>(changed) & static_cast<unsigned>(slots[i].hasCallbacks)) {
        calls = true;
        ++i;
        break;
      }
    }
    // The mesh holders are objects of their own all over the heap: asking for all of them first
    // lets their loads overlap instead of waiting for one after the other.
    for (std::size_t k = 0; k < n; ++k)
      if (engine::MeshFilter* filter = slots[moved[k]].meshFilter) __builtin_prefetch(&filter->sharedMesh, 1);
    MeshFrameStep step = MeshFrameStep::Same;
    for (std::size_t k = 0; k < n; ++k) step = ShowMeshFrame(slots[moved[k]]);
    if (!calls) continue;
    cursor_ = i - 1;
    MeshFramePlayer* player = owners_[cursor_].player;
    const int nextFrame = slots[cursor_].nextFrame;
    engine::Ref<engine::Object> self(this);
    try {
      player->FireCallbacks(step, nextFrame);
    } catch (const std::exception& e) {
      Logger::LogException(e);
    } catch (...) {
      Logger::LogException("MeshFramePlayerManager: a frame callback threw a non-standard exception");
    }
    if (!self) return;  // a callback destroyed the manager
  }
  passing_ = 0;
}

void MeshDestroy::OnDestroy() {
  if (!mesh) return;
  std::shared_ptr<engine::Mesh> own = std::move(mesh);
  mesh.reset();
  // The holder lets go of it only when it still shows this very mesh.
  if (meshFilter && meshFilter->sharedMesh == own) meshFilter->sharedMesh.reset();
  engine::Object::DestroyImmediate(own.get());
}
