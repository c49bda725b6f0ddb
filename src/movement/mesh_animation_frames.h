#pragma once
// Baked mesh animations as stored data: one complete mesh per frame, and all the animations of
// one model, found under the asset name model name + ".asset". Both are data records in bundles
// (the content builder stores them, the bundles read them back):
//
//   {"MeshAnimationFrameResource": {"_modelName": "zombie", "_framData": [
//       {"_id": 1, "_name": "run", "_framePerSecond": 10,
//        "_frames": [{"asset": "assets/zombie/run_0.mesh"}, ...]},   // an animation written in place
//       {"asset": "assets/zombie/attack.asset"}]}}                      // or a MeshAnimationFrames record
//
// Frames are mesh assets referred to by full bundle path. Fields left out keep the defaults; a
// reference that leads nowhere, or to something other than a mesh or an animation, fails the
// whole record.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"

namespace engine {
class Mesh;
}

class MeshAnimationFrames : public engine::Asset {
 public:
  explicit MeshAnimationFrames(std::string name = {});
  std::string typeName() const override { return "MeshAnimationFrames"; }

  std::uint32_t _id = 0;
  std::string _name;
  float _framePerSecond = 30;
  // Fixed once loaded: a player showing the animation keeps the array's place and length.
  std::vector<std::shared_ptr<engine::Mesh>> _frames;

  std::uint32_t AnimationID() const { return _id; }
  const std::string& AnimationName() const { return _name; }
  const std::shared_ptr<engine::Mesh>& operator[](int i) const {
    return _frames[static_cast<std::size_t>(i)];
  }
  int Length() const { return static_cast<int>(_frames.size()); }
  float PerFrameDuration() const { return 1 / _framePerSecond; }
  float Duration() const { return static_cast<float>(Length()) / _framePerSecond; }
};

class MeshAnimationFrameResource : public engine::Asset {
 public:
  explicit MeshAnimationFrameResource(std::string name = {});
  std::string typeName() const override { return "MeshAnimationFrameResource"; }

  std::string _modelName;
  std::vector<std::shared_ptr<MeshAnimationFrames>> _framData;

  bool HasAnimation(const std::string& name);
  // None when the model has no animation of that name.
  std::shared_ptr<MeshAnimationFrames> operator[](const std::string& name);

 private:
  // Built on first use; a repeated name keeps the first animation and logs the others.
  void Index();
  bool indexed_ = false;
  std::map<std::string, std::shared_ptr<MeshAnimationFrames>> _dictFrameData;
};
