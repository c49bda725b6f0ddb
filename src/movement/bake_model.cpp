/*
 * Poses a model's bones from a clip and deforms its mesh on the CPU. SampleClip writes local
 * transforms into the bones and BakeSkin reads them, so sampling must come first for the mesh to
 * show the wanted time. BakeSkin chains the locals into model-space matrices, combines them with
 * the bind poses and sums the weighted results for each vertex.
 */
#include "movement/bake_model.h"

#include <algorithm>

namespace TorvikBake {

namespace {

engine::Quaternion Blend(engine::Quaternion a, engine::Quaternion b, float t) {
  // The shorter way round.
  if (engine::Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return engine::Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                            a.w + (b.w - a.w) * t}
      .normalized();
}

Keyframe Sample(const std::vector<Keyframe>& keys, float time) {
  if (keys.size() == 1 || time <= keys.front().time) return keys.front();
  if (time >= keys.back().time) return keys.back();
  // The end checks above guarantee a key on both sides, and b.time is strictly later than a.time,
  // so the division is never by zero. Keys at 0 and 2 sampled at 0.5 give t = 0.25.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float t = (time - a.time) / (b.time - a.time);
  return {time, a.position + (b.position - a.position) * t, Blend(a.rotation, b.rotation, t),
          a.scale + (b.scale - a.scale) * t};
}

}  // namespace

void SampleClip(BakeModel& model, const AnimationClip& clip, float time) {
  for (const BoneCurve& curve : clip.curves) {
    // A skipped curve leaves its bone in whatever pose it already had.
    if (curve.keys.empty() || curve.bone < 0 || curve.bone >= static_cast<int>(model.bones.size())) continue;
    const Keyframe k = Sample(curve.keys, time);
    Bone& bone = model.bones[static_cast<std::size_t>(curve.bone)];
    bone.localPosition = k.position;
    bone.localRotation = k.rotation;
    bone.localScale = k.scale;
  }
}

void BakeSkin(const BakeModel& model, MeshData& into) {
  const SkinnedMesh& skin = *model.skin;
  std::vector<engine::Matrix4x4> world(model.bones.size());
  for (std::size_t i = 0; i < model.bones.size(); ++i) {
    const Bone& b = model.bones[i];
    const engine::Matrix4x4 local = engine::Matrix4x4::TRS(b.localPosition, b.localRotation, b.localScale);
    // One pass is enough because parents come before children; a parent index that is not earlier
    // is treated as the root.
    world[i] = b.parent >= 0 && static_cast<std::size_t>(b.parent) < i
                   ? world[static_cast<std::size_t>(b.parent)] * local
                   : local;
  }
  std::vector<engine::Matrix4x4> skinning(skin.bones.size());
  for (std::size_t i = 0; i < skin.bones.size(); ++i) {
    const int bone = skin.bones[i];
    const engine::Matrix4x4 bindPose =
        i < skin.bindPoses.size() ? skin.bindPoses[i] : engine::Matrix4x4::identity();
    skinning[i] =
        (bone >= 0 && static_cast<std::size_t>(bone) < world.size() ? world[static_cast<std::size_t>(bone)]
                                                                    : engine::Matrix4x4::identity()) *
        bindPose;
  }
  const MeshData& source = skin.sharedMesh;
  // Copies all channels, but only positions are replaced below: normals and tangents keep their
  // shared-mesh values, and so do positions without weights.
  into = source;
  for (std::size_t v = 0; v < source.vertices.size(); ++v) {
    if (v >= skin.weights.size() || skinning.empty()) continue;
    engine::Vector3 sum{};
    const BoneWeight& w = skin.weights[v];
    for (int k = 0; k < 4; ++k) {
      if (w.weight[static_cast<std::size_t>(k)] == 0) continue;
      // A negative index becomes a huge unsigned value and is caught by the range check. The
      // remaining weights are not rescaled.
      const auto index = static_cast<std::size_t>(w.boneIndex[static_cast<std::size_t>(k)]);
      if (index >= skinning.size()) continue;
      sum += skinning[index].MultiplyPoint(source.vertices[v]) * w.weight[static_cast<std::size_t>(k)];
    }
    into.vertices[v] = sum;
  }
}

}  // namespace TorvikBake
