/*
 * Keeps a sprite's geometry, texture coordinates, colours and material in step with its image and
 * size rule. Setters mostly store a value and raise a change flag; OnUpdate, registered with the
 * scheduler while the component is enabled, later recomputes what is marked and passes it to the
 * render back end. The sprite owns the vertex and colour arrays that the back end reads through
 * accessors, and a grid change reallocates them. Awake must run before the step or the billboard
 * calls, as it creates the back end and stores the transform they use.
 */
#include "worldmap/my_sprite.h"

#include <cmath>
#include <stdexcept>

#include "assets/res_manager.h"
#include "core/logger.h"
#include "platform/render/material.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "worldmap/batch_for_sprite.h"
#include "worldmap/mesh_for_sprite.h"
#include "worldmap/sequential_updater.h"

ENGINE_REGISTER_TYPE(MySprite, "MySprite", engine::MonoBehaviour, )

namespace {

// Shared by one-segment sprites, so it stays const. Its corner order (bottom left, bottom right,
// top left, top right) matches the row-by-row index j + i * (xGrids + 1) that SetGrids uses for
// larger grids.
const std::vector<engine::Vector3>& UnitQuad() {
  static const std::vector<engine::Vector3> quad{
      {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
  return quad;
}

}  // namespace

MySprite::MySprite() = default;
MySprite::~MySprite() = default;

void MySprite::Awake() {
  myTransform_ = transform();
  renderSettled_ = false;  // the batched back end has yet to join its group
  render_ = std::make_shared<TorvikHot::Sprites::BatchForSprite>(this);
  // The back end must exist by now, since SetGrids tells it of the new grid. The grid fields start
  // at 0 x 0, so 1 x 1 counts as a change and the arrays get allocated.
  SetGrids(1, 1);
  set_Angle(0);
}

void MySprite::OnEnable() { RegisterStep(SynchronousUpdate()); }

void MySprite::OnDisable() {
  // SynchronousUpdate must answer as it did in OnEnable, or the step is removed from the wrong one
  // of the two schedules.
  UnregisterStep(SynchronousUpdate());
  if (render_) render_->Disable();
}

void MySprite::OnDestroy() {
  if (render_) render_->Destroy();
}

void MySprite::RegisterStep(bool synchronous) {
  if (synchronous) SequentialUpdater::RegistUpdate(SequentialUpdater::Step::Bind(this, &MySprite::OnUpdate));
  else SequentialUpdater::RegistSplitUpdate(SequentialUpdater::Step::Bind(this, &MySprite::OnUpdate));
}

void MySprite::UnregisterStep(bool synchronous) {
  if (synchronous)
    SequentialUpdater::UnRegistUpdate(SequentialUpdater::Step::Bind(this, &MySprite::OnUpdate));
  else SequentialUpdater::UnRegistSplitUpdate(SequentialUpdater::Step::Bind(this, &MySprite::OnUpdate));
}

void MySprite::SetGrids(int xGrids, int yGrids) {
  if (xGrids == xGrids_ && yGrids == yGrids_) return;
  if (xGrids <= 0 || yGrids <= 0)
    throw std::invalid_argument("sprite grid must be at least 1 x 1, got " + std::to_string(xGrids) + " x " +
                                std::to_string(yGrids));
  xGrids_ = xGrids;
  yGrids_ = yGrids;
  segments_ = xGrids * yGrids;
  // Vertices are shared between neighbouring quads: a 2 x 3 grid has 6 segments but 3 * 4 = 12
  // vertices.
  const std::size_t count = static_cast<std::size_t>(xGrids + 1) * static_cast<std::size_t>(yGrids + 1);
  if (segments_ == 1) {
    quads_ = &UnitQuad();
    ownQuads_.clear();
  } else {
    ownQuads_.resize(count);
    for (int i = 0; i <= yGrids; ++i)
      for (int j = 0; j <= xGrids; ++j)
        ownQuads_[static_cast<std::size_t>(j + i * (xGrids + 1))] = {
            static_cast<float>(j) / static_cast<float>(xGrids) - 0.5f,
            static_cast<float>(i) / static_cast<float>(yGrids) - 0.5f, 0};
    quads_ = &ownQuads_;
  }
  vertices_.assign(count, engine::Vector3{});
  ownUv_.assign(count, engine::Vector2{});
  uvData_ = ownUv_.data();
  uvChanged_ = true;
  // Copied by value because assign must not be given a reference to an element of the vector it
  // overwrites. The tint therefore survives a change of grid.
  const engine::Color colour = colors_.front();
  colors_.assign(count, colour);
  colorChanged_ = true;
  if (render_) render_->ChangeGrid();
  // The new arrays hold no positions yet: size again, or the sprite would vanish.
  sizeUpdated_ = true;
}

void MySprite::UseSeparateLocalVertices() {
  separateLocal_.assign(vertices_.size(), engine::Vector3{});
  localVertices_ = &separateLocal_;
}

void MySprite::UseVerticesAsLocal() {
  separateLocal_.clear();
  localVertices_ = &vertices_;
}

// An unknown name logs a warning, then passes null on to the other overload, which logs an error
// and leaves the current image in place.
void MySprite::SetRes(const std::string& resName) {
  ResManager* manager = ResManager::Instance();
  ImageResPtr image = manager ? manager->GetImage(resName) : nullptr;
  if (!image) Logger::LogWarning("ImageRes doesn't exist: " + resName);
  SetRes(image);
}

void MySprite::SetRes(const ImageResPtr& res) {
  if (res && res == res_) return;
  if (!res) {
    Logger::LogError("Null res!");
    return;
  }
  // Images cut from the same texture can share the material, so only a different texture marks it.
  // UVs and size depend on the descriptor itself and are marked for each new image.
  if (!res_ || res_->textureId() != res->textureId()) materialChanged_ = true;
  res_ = res;
  uvChanged_ = true;
  sizeUpdated_ = true;
}

void MySprite::SetPixelRateX(float rate) {
  sizeSetter_.SetPixelRateX(rate);
  sizeUpdated_ = true;
}
void MySprite::SetPixelRateY(float rate) {
  sizeSetter_.SetPixelRateY(rate);
  sizeUpdated_ = true;
}
void MySprite::SetWidthConstrain(float width) {
  sizeSetter_.WidthConstrain(width);
  sizeUpdated_ = true;
}
void MySprite::SetHeightConstrain(float height) {
  sizeSetter_.HeightConstrain(height);
  sizeUpdated_ = true;
}
void MySprite::SetSize(float width, float height) {
  sizeSetter_.WidthHeight(width, height);
  sizeUpdated_ = true;
}

void MySprite::FlipX(bool value) {
  if (value == flipX_) return;
  flipX_ = value;
  uvChanged_ = true;
  // UpdateSize mirrors the image's offset when flipped. With flipUpdateSize off, only the UVs
  // change now and the offset keeps its old side until something else marks the size.
  if (flipUpdateSize) sizeUpdated_ = true;
}

void MySprite::FlipY(bool value) {
  if (value == flipY_) return;
  flipY_ = value;
  uvChanged_ = true;
  if (flipUpdateSize) sizeUpdated_ = true;
}

// Turns the sprite at once, then OnUpdate repeats it while the camera is set. Null ends the
// turning and leaves the last rotation as it was.
void MySprite::SetBillboard(engine::Transform* camera) {
  cameraTransform_ = camera;
  if (camera) UpdateBillboard(camera);
}

void MySprite::UpdateBillboard(engine::Transform* camera) {
  if (!camera) return;
  const engine::Quaternion rotation = camera->rotation();
  // The sprite takes the camera's own forward direction, not the direction to the camera's
  // position, so it lies parallel to the view plane. upVector_ is turned by the camera too, which
  // makes the angle a roll on the screen.
  myTransform_->set_rotation(
      engine::Quaternion::LookRotation(rotation * engine::Vector3::forward(), rotation * upVector_));
}

void MySprite::set_Angle(float radians) {
  angle_ = radians;
  // An angle of 0 gives up (0, 1, 0) and a quarter turn gives (1, 0, 0), the camera's right. The
  // rotation itself changes only at the next UpdateBillboard.
  upVector_ = {std::sin(radians), std::cos(radians), 0};
}

void MySprite::set_QueueOffset(int value) {
  if (value < 0 || value > kMaxQueueOffset)
    throw std::invalid_argument("QueueOffset must be 0 ... " + std::to_string(kMaxQueueOffset) + ", got " +
                                std::to_string(value));
  if (value == queueOffset_) return;
  queueOffset_ = value;
  materialChanged_ = true;
}

void MySprite::set_ShaderName(const std::string& value) {
  if (value == shaderName_) return;
  shaderName_ = value;
  materialChanged_ = true;
}

void MySprite::set_Color(engine::Color value) {
  // All entries hold the same colour, so comparing the first one is enough; set_Alpha relies on
  // this as well.
  if (value == colors_.front()) return;
  for (auto& c : colors_) c = value;
  colorChanged_ = true;
}

void MySprite::set_Alpha(float value) {
  if (value == colors_.front().a) return;
  for (auto& c : colors_) c.a = value;
  colorChanged_ = true;
}

std::shared_ptr<engine::Material> MySprite::Material() { return render_ ? render_->GetMaterial() : nullptr; }

engine::Bounds MySprite::GetBounds() {
  // Brings the vertices up to date first, because the bounds are taken from them and not from the
  // size rule.
  if (render_) render_->UpdateVertices();
  if (vertices_.empty()) return {};
  engine::Vector3 lo = vertices_.front(), hi = vertices_.front();
  for (std::size_t k = 1; k < vertices_.size(); ++k) {
    const engine::Vector3& p = vertices_[k];
    float* const los[] = {&lo.x, &lo.y, &lo.z};
    float* const his[] = {&hi.x, &hi.y, &hi.z};
    const float values[] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      // Both limits start at the first vertex, so lo never exceeds hi and one value cannot move
      // both. With x running from 1 to 3 the result has centre 2 and size 2.
      if (values[a] > *his[a]) *his[a] = values[a];
      else if (values[a] < *los[a]) *los[a] = values[a];
    }
  }
  return engine::Bounds{(lo + hi) * 0.5f, hi - lo};
}

void MySprite::ChangeToMesh(bool needUV2) {
  // A sprite that already has a mesh back end keeps it, even if needUV2 differs from the first
  // call.
  if (dynamic_cast<TorvikHot::Sprites::MeshForSprite*>(render_.get())) return;
  if (render_) render_->Destroy();
  render_ = std::make_shared<TorvikHot::Sprites::MeshForSprite>(this, needUV2);
  // The mesh is prepared at once: the grid's arrays and triangles, and a fresh size.
  render_->ChangeGrid();
  sizeUpdated_ = true;
  uvChanged_ = true;
  colorChanged_ = true;
  materialChanged_ = true;
}

void MySprite::UpdateSize() {
  if (!res_ || !sizeSetter_.Update(*res_)) return;
  const engine::Vector3 s = sizeSetter_.scale;
  const float ox = flipX_ ? -res_->OffsetX() : res_->OffsetX();
  const float oy = flipY_ ? -res_->OffsetY() : res_->OffsetY();
  const float w = static_cast<float>(res_->width()), h = static_cast<float>(res_->height());
  // Maps the unit quad to object space. A 100 pixel wide image with offset 10 and scale 0.02 is 2
  // wide and shifted by 0.2, so its x runs from -0.8 to 1.2; flipped, it runs from -1.2 to 0.8.
  const engine::Matrix4x4 local = engine::Matrix4x4::TRS(
      {s.x * ox, s.y * oy, 0}, engine::Quaternion::identity(), {s.x * w, s.y * h, s.z});
  std::vector<engine::Vector3>& out = *localVertices_;
  const std::vector<engine::Vector3>& quads = *quads_;
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = local.MultiplyPoint(quads[k]);
  render_->UpdateLocalMatrix();
  // Marks the transform although only the size changed, since OnUpdate's early test also reads
  // this flag.
  myTransform_->hasChanged = true;
}

void MySprite::UpdateUVs() {
  const ImageRes::UVs& corners = res_->GetUV(flipX_, flipY_);
  if (segments_ == 1) {
    // Points into the image's own array without copying; res_ keeps that image alive while the
    // pointer is in use.
    uvData_ = corners.data();
    return;
  }
  // Three corners suffice because u varies only along x and v only along y. With u from 0.25 to
  // 0.75 over two columns, the middle vertex gets 0.25 + 0.5 * 1 / 2 = 0.5.
  const engine::Vector2 c0 = corners[0], c1 = corners[1], c2 = corners[2];
  for (int i = 0; i <= yGrids_; ++i)
    for (int j = 0; j <= xGrids_; ++j)
      ownUv_[static_cast<std::size_t>(j + i * (xGrids_ + 1))] = {
          c0.x + (c1.x - c0.x) * static_cast<float>(j) / static_cast<float>(xGrids_),
          c0.y + (c2.y - c0.y) * static_cast<float>(i) / static_cast<float>(yGrids_)};
  uvData_ = ownUv_.data();
}

void MySprite::UpdateMaterial() {
  // The image picks the shader only while no name is set; a name chosen here stays for later
  // images.
  if (shaderName_.empty()) shaderName_ = res_->isTransparent() ? "Custom/SpriteTransparent" : "Unlit/Texture";
  render_->UpdateMaterial();
}

void MySprite::OnUpdate(float) {
  // Most sprites of a map stand still with nothing changed: for them the step is these tests.
  // The sprite's own flags sit together; the transform's is the one read elsewhere in memory.
  const bool marked =
      sizeUpdated_ | materialChanged_ | uvChanged_ | colorChanged_ | cameraTransform_.wasSet();
  if (!(marked | !renderSettled_ | myTransform_->hasChanged)) return;
  // Returns with the flags still raised, so changes made before the image or size rule arrives are
  // applied once both are there.
  if (!res_ || !sizeSetter_.IsReady()) return;
  if (sizeUpdated_) {
    UpdateSize();
    sizeUpdated_ = false;
  }
  if (materialChanged_) {
    UpdateMaterial();
    materialChanged_ = false;
  }
  if (cameraTransform_) UpdateBillboard(cameraTransform_.get());
  if (uvChanged_) UpdateUVs();
  render_->Refresh();
  // Cleared only after Refresh, because the back end can read these two flags through the
  // accessors to learn what to upload.
  uvChanged_ = false;
  colorChanged_ = false;
}
