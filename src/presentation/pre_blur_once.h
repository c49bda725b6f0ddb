#pragma once
// A blurred backdrop behind a dialog camera. Once enabled on a camera it switches off the cameras
// beneath it, renders them once into a small picture, blurs it, and from then on only draws that
// picture before its own camera renders: the scene behind a dialog costs one small full-screen
// draw a frame. The backdrop is rebuilt when its image is lost or new cameras were collected.
//
// Instances on stacked cameras chain: a new upper instance disables the one below and composes
// its backdrop from the lowest instance's cached raw picture with each layer's own cameras drawn
// over it. Destroying an instance hands its cameras to the one above, or restores them and
// re-enables the one below. Every image comes from the render-image pool.
#include <memory>
#include <vector>

#include "platform/scene/mono_behaviour.h"

namespace engine {
class Camera;
class Material;
class RenderTexture;
}  // namespace engine

class PreBlurOnce : public engine::MonoBehaviour {
 public:
  int downsample = 1;  // backdrop size: screen size >> downsample
  float blurSize = 3;  // recomputed from the screen width before every blur
  std::vector<engine::Ref<engine::Camera>> disabledCameras;
  std::shared_ptr<engine::Material> blurMaterial;
  std::shared_ptr<engine::RenderTexture> cacheTexture;  // lowest of a chain only
  bool took = false;
  std::shared_ptr<engine::RenderTexture> rt;  // the blurred backdrop

  static int WaterMask;

  PreBlurOnce* previousBlur() const { return previousBlur_.get(); }
  PreBlurOnce* nextBlur() const { return nextBlur_.get(); }
  // Linking is two-way; setting none leaves the other side as it is.
  void set_previousBlur(PreBlurOnce* below);
  void set_nextBlur(PreBlurOnce* above);

  // Before its camera renders (the render pass's "OnPreRender").
  void OnPreRender();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Camera* OwnCamera() const;
  void Collect();
  void PrepareCache();
  void Blur(const std::shared_ptr<engine::RenderTexture>& source);
  void Compose(const std::shared_ptr<engine::RenderTexture>& target);
  void RenderCollected(const std::shared_ptr<engine::RenderTexture>& target);

  engine::Ref<PreBlurOnce> previousBlur_;
  engine::Ref<PreBlurOnce> nextBlur_;
};
