#pragma once
// Bends the line renderer on its object into the ballistic arc from the object to an end point,
// with a fixed horizontal speed, gravity and point count (a shot, for example).
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class LineRenderer;
class Material;
}  // namespace engine

class ParabolaLine : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "ParabolaLine"; }

  void SetEndPoint(float x, float y, float z);
  // Throws std::runtime_error without a material, before the line is touched.
  void RefreshSelf();
  engine::Vector3 GetPosition(float time) const;

  engine::Transform* forwardTransform = nullptr;
  engine::LineRenderer* lineRenderer = nullptr;
  float duration = 1;
  engine::Vector3 speedVector;
  float speedX = 0, speedY = 0, speedZ = 0;
  float Speed = 500;
  float Gravity = -900;
  int PointCount = 20;
  std::shared_ptr<engine::Material> material;
  float margin = 0;
  engine::Vector3 endPoint;
  engine::Vector3 startPoint;

 protected:
  void Awake() override;
};
