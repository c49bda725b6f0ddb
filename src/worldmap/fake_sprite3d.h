#pragma once
// Fakes a 3D object with a flat sprite: switches the sprite between N images by the object's
// height on the screen, image 0 near the top of the band and image N - 1 near its bottom.
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "worldmap/image_res.h"

namespace engine {
class Camera;
}
class MySprite;

class FakeSprite3d : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "FakeSprite3d"; }

  // Images by name (a missing one warns and leaves an empty entry); the sprite shows the first.
  void Initiate(MySprite* sprite, const std::vector<std::string>& names);
  // Stops the switching; the sprite keeps its image.
  void Clear();
  float LowY() const { return lowY; }
  void set_LowY(float value) { lowY = value; }
  float HighY() const { return highY; }
  void set_HighY(float value) { highY = value; }

  // The step the scheduler calls.
  void OnUpdate(float deltaTime);

  float lowY = 0.1f;
  float highY = 0.9f;
  engine::Camera* faceCamera = nullptr;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool hasRes_ = false;
  std::vector<ImageResPtr> res_;
  engine::Ref<engine::Object> sprite_;
  engine::Ref<engine::Object> camera_;
};
