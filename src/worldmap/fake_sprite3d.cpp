/*
 * Picks one of a sprite's images on each update from the viewport height of this object. The step
 * is registered only while the component is enabled, and it does nothing until Initiate has
 * supplied a sprite and images.
 */
#include "worldmap/fake_sprite3d.h"

#include <cmath>

#include "assets/res_manager.h"
#include "core/logger.h"
#include "platform/render/camera.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "worldmap/my_sprite.h"
#include "worldmap/sequential_updater.h"

ENGINE_REGISTER_TYPE(FakeSprite3d, "FakeSprite3d", engine::MonoBehaviour,
                     .Field("lowY", &FakeSprite3d::lowY)
                         .Field("highY", &FakeSprite3d::highY)
                         .Field("faceCamera", &FakeSprite3d::faceCamera))

void FakeSprite3d::OnEnable() {
  SequentialUpdater::RegistUpdate(SequentialUpdater::Step::Bind(this, &FakeSprite3d::OnUpdate));
}

void FakeSprite3d::OnDisable() {
  // Binds the same object and method as OnEnable, since no handle of the registration is kept.
  SequentialUpdater::UnRegistUpdate(SequentialUpdater::Step::Bind(this, &FakeSprite3d::OnUpdate));
}

void FakeSprite3d::Initiate(MySprite* sprite, const std::vector<std::string>& names) {
  ResManager* registry = ResManager::Instance();
  res_.clear();
  for (const std::string& name : names) {
    ImageResPtr image = registry ? registry->GetImage(name) : nullptr;
    if (!image) Logger::LogWarning("ImageRes doesn't exist: " + name);
    // A missing image keeps its empty place, so the number of bands and the image order still
    // follow the names.
    res_.push_back(image);
  }
  hasRes_ = true;
  sprite_ = engine::Ref<engine::Object>(sprite);
  if (sprite && !res_.empty()) sprite->SetRes(res_.front());
}

void FakeSprite3d::Clear() {
  hasRes_ = false;
  res_.clear();
}

void FakeSprite3d::OnUpdate(float) {
  auto* sprite = static_cast<MySprite*>(sprite_.get());
  // Without images there is nothing to switch between.
  if (!sprite || !hasRes_ || res_.empty()) return;
  engine::Camera* camera = faceCamera;
  if (!camera) {
    // The main camera is looked up again only when the held reference is empty; faceCamera, when
    // set, takes precedence.
    if (!camera_) camera_ = engine::Ref<engine::Object>(engine::Camera::main());
    camera = static_cast<engine::Camera*>(camera_.get());
  }
  if (!camera) return;
  const float vy = camera->WorldToViewportPoint(transform()->position()).y;
  const int n = static_cast<int>(res_.size());
  const float step = (highY - lowY) / static_cast<float>(n);
  // With 4 images between 0.1 and 0.9 a step is 0.2: height 0.5 gives 2 + 0.5, band 2, image 1.
  // Clamping before the cast to int keeps huge values out of it.
  const double band = std::trunc(static_cast<double>((vy - lowY) / step) + 0.5);
  const int a = band < 0 ? 0 : band > n - 1 ? n - 1 : static_cast<int>(band);
  sprite->SetRes(res_[static_cast<std::size_t>(n - 1 - a)]);
}
