#pragma once
// A flat image in the 3D scene: one image descriptor on a unit quad or a regular grid of quads,
// sized by a size rule, tinted by one colour, optionally flipped and turned to face a camera.
// The work happens in the per-frame step the sequential scheduler calls, and only what a change
// flag marks is recomputed; geometry goes to a render back end (batched by default).
//
//   MySprite* s = SpriteManager::Instance().CreateSprite();
//   s->SetRes("ui_mini_105");          // the image registry's descriptor
//   s->SetWidthConstrain(2);           // nothing is drawn before an image and a size rule
//   s->set_QueueOffset(3);             // 0 ... 5000
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/image_res.h"
#include "worldmap/render_for_sprite.h"
#include "worldmap/size_setter.h"

class MySprite : public engine::MonoBehaviour {
 public:
  static constexpr int kMaxQueueOffset = 5000;

  MySprite();
  ~MySprite() override;
  std::string typeName() const override { return "MySprite"; }

  virtual bool SynchronousUpdate() const { return true; }

  // Refuses a zero or negative dimension (std::invalid_argument).
  void SetGrids(int xGrids, int yGrids);
  void SetRes(const std::string& resName);
  void SetRes(const ImageResPtr& res);
  void SetPixelRateX(float rate);
  void SetPixelRateY(float rate);
  void SetWidthConstrain(float width);
  void SetHeightConstrain(float height);
  void SetSize(float width, float height);
  void FlipX(bool value);
  void FlipY(bool value);
  bool flippedX() const { return flipX_; }
  void SetBillboard(engine::Transform* camera);
  void UpdateBillboard(engine::Transform* camera);
  engine::Transform* BillboardCamera() const { return cameraTransform_.get(); }
  float Angle() const { return angle_; }
  void set_Angle(float radians);
  float Width() const { return sizeSetter_.width; }
  float Height() const { return sizeSetter_.height; }
  float PixelRateX() const { return sizeSetter_.scale.x; }
  float PixelRateY() const { return sizeSetter_.scale.y; }
  int QueueOffset() const { return queueOffset_; }
  // Outside 0 ... kMaxQueueOffset: std::invalid_argument (the scripts' error).
  void set_QueueOffset(int value);
  const std::string& ShaderName() const { return shaderName_; }
  void set_ShaderName(const std::string& value);
  engine::Color Color() const { return colors_.front(); }
  void set_Color(engine::Color value);
  float Alpha() const { return colors_.front().a; }
  void set_Alpha(float value);
  int Segments() const { return segments_; }
  std::shared_ptr<engine::Material> Material();
  engine::Bounds GetBounds();
  void ChangeToMesh(bool needUV2);

  // The per-frame step the scheduler calls.
  virtual void OnUpdate(float deltaTime);

  // --- what the back ends read and write ---
  const ImageResPtr& res() const { return res_; }
  int xGrids() const { return xGrids_; }
  int yGrids() const { return yGrids_; }
  bool uvChanged() const { return uvChanged_; }
  bool colorChanged() const { return colorChanged_; }
  bool materialChanged() const { return materialChanged_; }
  bool sizeUpdated() const { return sizeUpdated_; }
  bool flipUpdateSize = true;
  std::vector<engine::Vector3>& vertices() { return vertices_; }
  std::vector<engine::Vector3>& localVertices() { return *localVertices_; }
  // The back end decides whether positions in object space live in their own array.
  void UseSeparateLocalVertices();
  void UseVerticesAsLocal();
  const engine::Vector2* uvData() const { return uvData_; }
  std::size_t vertexCount() const { return vertices_.size(); }
  const std::vector<engine::Color>& colors() const { return colors_; }
  engine::Transform* myTransform() const { return myTransform_; }
  TorvikHot::Sprites::RenderForSprite* renderForSprite() const { return render_.get(); }
  // The back end has nothing of its own pending (e.g. a group to join): with nothing marked and
  // the sprite not moved, the step need not reach it.
  void SetRenderSettled(bool value) { renderSettled_ = value; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RegisterStep(bool synchronous);
  void UnregisterStep(bool synchronous);

 private:
  void UpdateSize();
  void UpdateUVs();
  void UpdateMaterial();

  // What every frame's step reads first, kept together (one cache line when it can be).
  engine::Transform* myTransform_ = nullptr;
  bool uvChanged_ = false;
  bool sizeUpdated_ = false;
  bool colorChanged_ = true;
  bool materialChanged_ = false;
  bool renderSettled_ = true;
  engine::Ref<engine::Transform> cameraTransform_;
  std::shared_ptr<TorvikHot::Sprites::RenderForSprite> render_;
  int segments_ = 0;
  int queueOffset_ = 0;
  std::string shaderName_;
  ImageResPtr res_;
  int xGrids_ = 0, yGrids_ = 0;
  const std::vector<engine::Vector3>* quads_ = nullptr;
  std::vector<engine::Vector3> ownQuads_;
  std::vector<engine::Vector3> vertices_;
  std::vector<engine::Vector3> separateLocal_;
  std::vector<engine::Vector3>* localVertices_ = &separateLocal_;
  // One segment shows the image's cached corner array itself; grids own their UVs.
  const engine::Vector2* uvData_ = nullptr;
  std::vector<engine::Vector2> ownUv_;
  std::vector<engine::Color> colors_{engine::Color::white()};
  SizeSetter sizeSetter_;
  float angle_ = 0;
  engine::Vector3 upVector_{0, 1, 0};
  bool flipX_ = false, flipY_ = false;
};
