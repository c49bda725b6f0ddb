#pragma once
// Keeps a grab camera glued to the main camera: a child object "RenderTextureCamera" whose camera
// copies the main one, renders just before it (depth - 1, depth clear only, without layer 4 by
// default) into a pooled image of `TextureScale` x the screen, and publishes that image to every
// shader as "_GrabTextureMobile" for distortion shaders to sample. It waits for a main camera,
// follows the main camera's enabled state every frame, and rebuilds itself when the image is lost.
// Disabling the component leaves the grab camera running; destroying it tears everything down.
#include <memory>

#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/scene/mono_behaviour.h"

class DistortionMobileCamera : public engine::MonoBehaviour {
 public:
  float TextureScale = 1;
  engine::RenderTextureFormat RenderTextureFormat = engine::RenderTextureFormat::ARGB32;
  engine::FilterMode FilterMode = engine::FilterMode::Point;
  int CullingMask = -17;  // every layer but 4
  engine::RenderingPath RenderingPath = engine::RenderingPath::UsePlayerSettings;

  engine::Ref<engine::Camera> mainCamera;
  std::shared_ptr<engine::RenderTexture> renderTexture;
  engine::Ref<engine::Camera> waterCamera;
  engine::Ref<engine::GameObject> goCamera;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Task SetUp();
  void MakeImage();
  void TearDown();
  void StartSetUp();

  engine::Coroutine setUp_;
};
