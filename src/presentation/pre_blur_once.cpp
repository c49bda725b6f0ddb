/*
 * Keeps a blurred still of the cameras beneath its own and draws it in every OnPreRender,
 * rebuilding it only while took is false. A rebuild gets its raw picture from PrepareCache, or
 * from Compose when an instance is linked below, and Blur turns that into rt. OnDisable gives back
 * rt alone; the raw cache and the collected cameras stay until OnDestroy, because an upper
 * instance still composes from them.
 */
#include "presentation/pre_blur_once.h"

#include <algorithm>
#include <cmath>

#include "assets/res_manager.h"
#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/scene/type_registry.h"
#include "presentation/camera_stack.h"

// Shared by all instances; 0 means not looked up yet, and Awake fills it.
int PreBlurOnce::WaterMask = 0;

namespace {

std::shared_ptr<engine::RenderTexture> TakeBilinear(int width, int height, int depth,
                                                    engine::RenderTextureFormat format) {
  auto image = engine::RenderTexture::GetTemporary(width, height, depth, format);
  image->filterMode = engine::FilterMode::Bilinear;
  return image;
}

}  // namespace

void PreBlurOnce::set_previousBlur(PreBlurOnce* below) {
  previousBlur_ = below;
  if (below) below->nextBlur_ = this;
}

void PreBlurOnce::set_nextBlur(PreBlurOnce* above) {
  nextBlur_ = above;
  if (above) above->previousBlur_ = this;
}

engine::Camera* PreBlurOnce::OwnCamera() const { return GetComponent<engine::Camera>(); }

void PreBlurOnce::Awake() {
  if (WaterMask <= 0) WaterMask = camera_stack::WaterMaskBit();
}

void PreBlurOnce::OnEnable() {
  // An existing link is kept. Otherwise the loop runs through without a break, so the last match
  // in the order of Beneath becomes the lower neighbour.
  if (!previousBlur_) {
    PreBlurOnce* below = nullptr;
    for (engine::Camera* camera : camera_stack::Beneath(OwnCamera()))
      if (auto* other = camera->GetComponent<PreBlurOnce>(); other && other != this) below = other;
    if (below) set_previousBlur(below);
  }
  if (PreBlurOnce* below = previousBlur_.get()) below->set_enabled(false);
}

void PreBlurOnce::Collect() {
  // A filled list is final: cameras are gathered once, and an empty list is tried again on each
  // call. Every camera found clears took, which is why OnPreRender collects before it tests took.
  if (!disabledCameras.empty()) return;
  for (engine::Camera* camera : camera_stack::Beneath(OwnCamera())) {
    camera->set_enabled(false);
    disabledCameras.emplace_back(camera);
    took = false;
  }
}

void PreBlurOnce::OnPreRender() {
  // OnDisable empties rt, so the first render after enabling again comes through here and
  // rebuilds.
  if (!rt || !rt->IsCreated()) took = false;
  Collect();
  if (!took) {
    took = true;
    // The division is between integers: a width of 1920 gives 7, times 0.6 is 4.2. A width of 640
    // gives 1.2, raised to 1.9; 3840 gives 9, cut to 6.
    blurSize = std::clamp(static_cast<float>(engine::Screen::width() / 256) * 0.6f, 1.9f, 6.0f);
    if (!previousBlur_) {
      PrepareCache();
      Blur(cacheTexture);
    } else {
      auto target =
          TakeBilinear(engine::Screen::width() >> downsample, engine::Screen::height() >> downsample, 16,
                       engine::RenderTextureFormat::Default);
      if (!target->IsCreated()) target->Create();
      target->DiscardContents();
      Compose(target);
      Blur(target);
      // Blur has left its result in rt, so the composed picture is needed no longer.
      engine::RenderTexture::ReleaseTemporary(target);
    }
  }
  engine::Camera* own = OwnCamera();
  engine::Graphics::Blit(rt, own ? own->targetTexture : nullptr, blurMaterial, 0);
}

void PreBlurOnce::PrepareCache() {
  bool made = false;
  if (!cacheTexture) {
    cacheTexture = TakeBilinear(engine::Screen::width() >> downsample, engine::Screen::height() >> downsample,
                                16, engine::RenderTextureFormat::Default);
    made = true;
  }
  // An image fresh from the pool may already be created and hold foreign content, so made forces a
  // render whatever IsCreated says. A later call renders only if the image was lost.
  if (made || !cacheTexture->IsCreated()) {
    cacheTexture->Create();
    cacheTexture->DiscardContents();
    RenderCollected(cacheTexture);
  }
}

void PreBlurOnce::Blur(const std::shared_ptr<engine::RenderTexture>& source) {
  if (!blurMaterial) {
    blurMaterial = std::make_shared<engine::Material>(ResManager::GetShader("Custom/BlurOnce"));
    blurMaterial->set_hideFlags(engine::HideFlags::DontSave);
    blurMaterial->SetFloat("_Light", 0.6f);
  }
  if (!rt) {
    rt = TakeBilinear(source->width(), source->height(), 0, source->format());
    if (!rt->IsCreated()) rt->Create();
  }
  auto work = TakeBilinear(source->width(), source->height(), 0, source->format());
  // Scales the blur to the smaller picture; the clamp keeps the shift within an int. With
  // downsample 1 and blurSize 4.2, w is 0.5 and _Parameter runs 2.5, then 2.9 and 3.9 in the loop.
  float w = 1.0f / static_cast<float>(1 << std::clamp(downsample, 0, 30));
  blurMaterial->SetFloat("_Parameter", w * blurSize + 0.4f);
  rt->DiscardContents();
  engine::Graphics::Blit(source, rt, blurMaterial, 1);
  // Each round goes from rt to work and back, so the result ends in rt and work can be returned.
  for (int i = 0; i < 2; ++i) {
    blurMaterial->SetFloat("_Parameter", static_cast<float>(i) + 0.8f + w * blurSize);
    work->DiscardContents();
    engine::Graphics::Blit(rt, work, blurMaterial, 2);
    rt->DiscardContents();
    engine::Graphics::Blit(work, rt, blurMaterial, 1);
  }
  engine::RenderTexture::ReleaseTemporary(work);
}

void PreBlurOnce::Compose(const std::shared_ptr<engine::RenderTexture>& target) {
  // The recursion reaches the lowest instance first, so layers are painted bottom up: for A under
  // B under C, the cache of A, then the cameras of B, then those of C.
  if (PreBlurOnce* below = previousBlur_.get()) {
    below->Compose(target);
    RenderCollected(target);
    return;
  }
  PrepareCache();
  engine::Graphics::Blit(cacheTexture, target);
}

void PreBlurOnce::RenderCollected(const std::shared_ptr<engine::RenderTexture>& target) {
  for (auto& ref : disabledCameras)
    if (engine::Camera* camera = ref.get()) camera_stack::RenderInto(*camera, target, WaterMask);
}

void PreBlurOnce::OnDisable() {
  // Forgotten as well as given back: a returned image may be handed to someone else.
  engine::RenderTexture::ReleaseTemporary(rt);
  rt.reset();
}

void PreBlurOnce::OnDestroy() {
  if (blurMaterial) engine::Object::DestroyImmediate(blurMaterial.get());
  blurMaterial.reset();
  engine::RenderTexture::ReleaseTemporary(cacheTexture);
  cacheTexture.reset();
  PreBlurOnce* above = nextBlur_.get();
  // With nothing above, no backdrop needs these cameras any more, so they render for themselves
  // again.
  if (!above) {
    for (auto& ref : disabledCameras)
      if (engine::Camera* camera = ref.get()) camera->set_enabled(true);
    disabledCameras.clear();
    if (PreBlurOnce* below = previousBlur_.get()) {
      below->nextBlur_ = nullptr;
      below->set_enabled(true);
    }
    return;
  }
  // Lower cameras go in front, since RenderCollected draws in list order; those the upper instance
  // already holds are left out.
  std::vector<engine::Ref<engine::Camera>> handed;
  for (auto& ref : disabledCameras)
    if (ref && std::find(above->disabledCameras.begin(), above->disabledCameras.end(), ref) ==
                   above->disabledCameras.end())
      handed.push_back(ref);
  above->disabledCameras.insert(above->disabledCameras.begin(), handed.begin(), handed.end());
  disabledCameras.clear();
  above->previousBlur_ = nullptr;
  // The upper instance is joined to the lower neighbour. If there is none, it becomes the lowest
  // and its next rebuild goes through PrepareCache.
  above->set_previousBlur(previousBlur_.get());
}

// OnPreRender is registered by name because, unlike the other hooks, it overrides nothing.
ENGINE_REGISTER_TYPE(PreBlurOnce, "PreBlurOnce", engine::MonoBehaviour,
                     .Field("downsample", &PreBlurOnce::downsample)
                         .Field("blurSize", &PreBlurOnce::blurSize)
                         .Method("OnPreRender", &PreBlurOnce::OnPreRender))
