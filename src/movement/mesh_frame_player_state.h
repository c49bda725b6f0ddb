#pragma once
// What one step of a baked-animation player reads and writes, in one small record. While a player
// is registered its record lives in the manager's flat array, so the manager's pass over
// thousands of players runs down contiguous memory without a call or a jump to each player object;
// while it is not, the player keeps the record itself. The player object is reached only when it
// has frame callbacks to fire. An empty slot of the manager holds kNoAnimation.
//
//   MeshFramePlayerState& s = ...;
//   if (const auto step = AdvanceMeshFrame(s, dt); step != MeshFrameStep::Same && s.hasCallbacks) ...
#include <cstdint>
#include <limits>
#include <memory>

#include "movement/mesh_animation_frames.h"
#include "platform/render/renderer.h"

struct MeshFramePlayerState {
  // Why a step does nothing; 0 while playing.
  enum Halt : std::uint8_t { kStopped = 1, kPaused = 2, kNoAnimation = 4 };

  // The frames of the animation being played (the player holds the animation), kept with their
  // count so that a step reads no more than this record.
  const std::shared_ptr<engine::Mesh>* frames = nullptr;
  // The player's mesh holder, read when the player is registered and at every Play.
  engine::MeshFilter* meshFilter = nullptr;
  float speed = 1;
  float elapsedTime = 0;
  float perFrameDuration = 0;
  float duration = 0;
  int currentFrame = 0;
  int nextFrame = 0;
  int length = 0;
  bool loop = false;
  std::uint8_t halt = kNoAnimation;
  // The player had a callback table for the animation when it was played.
  bool hasCallbacks = false;

  bool stopped() const { return (halt & kStopped) != 0; }
  bool paused() const { return (halt & kPaused) != 0; }
  void Set(Halt h, bool on) { halt = static_cast<std::uint8_t>(on ? halt | h : halt & ~h); }
};

enum class MeshFrameStep : std::uint8_t { Same, Changed, Wrapped };

// The play time advanced by the step; true when it lands on another frame index (`nextFrame`).
// Apart from halting, no branch depends on the player's time, so a pass over many players does not
// stall on guessing which of them move on.
inline bool AdvanceMeshTime(MeshFramePlayerState& s, float time) {
  if (s.halt != 0) return false;
  s.elapsedTime += s.speed * time;
  const double frames = static_cast<double>(s.elapsedTime) / static_cast<double>(s.perFrameDuration);
  const int f =
      frames >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(frames);
  s.nextFrame = f;
  return f != s.currentFrame;
}

// Shows the frame `nextFrame` names, after AdvanceMeshTime said it is a new one: past the end a
// loop wraps (once per step) to frame 0, a single play stops on its last frame.
inline MeshFrameStep ShowMeshFrame(MeshFramePlayerState& s) {
  s.currentFrame = s.nextFrame;
  MeshFrameStep step = MeshFrameStep::Changed;
  if (s.nextFrame >= s.length) {
    if (s.loop) {
      s.currentFrame = 0;
      s.elapsedTime -= s.duration;
      step = MeshFrameStep::Wrapped;
    } else {
      s.currentFrame = s.length - 1;
      s.halt |= MeshFramePlayerState::kStopped;
    }
  }
  if (s.meshFilter != nullptr) s.meshFilter->sharedMesh = s.frames[s.currentFrame];
  return step;
}

// One step: only a new frame index changes the mesh (and is worth the callbacks).
inline MeshFrameStep AdvanceMeshFrame(MeshFramePlayerState& s, float time) {
  return AdvanceMeshTime(s, time) ? ShowMeshFrame(s) : MeshFrameStep::Same;
}
