#include "movement/mesh_animation_frames.h"

#include "core/logger.h"

MeshAnimationFrameResource::MeshAnimationFrameResource(std::string name)
    : engine::Asset(engine::AssetKind::Data, std::move(name)) {}

void MeshAnimationFrameResource::Index() {
  if (indexed_) return;
  indexed_ = true;
  for (const auto& frames : _framData) {
    if (!frames) continue;
    if (!_dictFrameData.emplace(frames->_name, frames).second)
      Logger::LogError("MeshAnimationFrameResource " + _modelName + ": repeated animation " + frames->_name +
                       ", the first is kept");
  }
}

bool MeshAnimationFrameResource::HasAnimation(const std::string& name) {
  Index();
  return _dictFrameData.count(name) != 0;
}

std::shared_ptr<MeshAnimationFrames> MeshAnimationFrameResource::operator[](const std::string& name) {
  Index();
  auto found = _dictFrameData.find(name);
  return found == _dictFrameData.end() ? nullptr : found->second;
}
