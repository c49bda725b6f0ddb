#pragma once
// What the animation baker reads of a model: a skinned mesh (bind poses, bones, four weights per
// vertex) and legacy animation clips (per-bone keys, frame rate, length, the legacy flag), with
// the CPU linear-blend skinning that bakes the mesh at a sampled pose. Authoring time only.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace TorvikBake {

// The channels of a mesh the baker reads and writes.
struct MeshData {
  std::string name;
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<int> triangles;
  std::vector<engine::Vector3> normals;
  std::vector<engine::Vector4> tangents;
  std::vector<engine::Color> colors;
  std::vector<std::array<std::uint8_t, 4>> colors32;
};

struct Bone {
  std::string name;
  int parent = -1;  // an earlier bone, or -1 for the model root
  engine::Vector3 localPosition;
  engine::Quaternion localRotation = engine::Quaternion::identity();
  engine::Vector3 localScale = engine::Vector3::one();
};

struct BoneWeight {
  std::array<int, 4> boneIndex{0, 0, 0, 0};
  std::array<float, 4> weight{1, 0, 0, 0};
};

// A skinned mesh renderer: its shared mesh, the bones it is bound to (indexes into the model's
// bones) with their bind poses, and per-vertex weights. Positions are baked in the model's space.
struct SkinnedMesh {
  MeshData sharedMesh;
  std::vector<int> bones;
  std::vector<engine::Matrix4x4> bindPoses;
  std::vector<BoneWeight> weights;
};

struct Keyframe {
  float time = 0;
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity();
  engine::Vector3 scale = engine::Vector3::one();
};

struct BoneCurve {
  int bone = 0;
  std::vector<Keyframe> keys;  // rising times
};

struct AnimationClip {
  std::string name;
  float frameRate = 30;
  float length = 0;
  bool legacy = true;
  std::vector<BoneCurve> curves;
};

struct AnimationState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float length = 0;
  float time = 0;
};

// A legacy animation component: its states in order, sampled onto the model's bones.
struct Animation {
  std::vector<AnimationState> states;
};

struct BakeModel {
  std::string name;
  std::vector<Bone> bones;
  std::optional<Animation> animation;
  std::optional<SkinnedMesh> skin;
};

// Sets every animated bone to the clip's pose at `time` (keys interpolated linearly, rotations
// normalised after the blend; times outside the keys hold the end key).
void SampleClip(BakeModel& model, const AnimationClip& clip, float time);
// Linear-blend skinning of the shared mesh at the bones' current pose.
void BakeSkin(const BakeModel& model, MeshData& into);

}  // namespace TorvikBake
