/*
 * Freezes the picture of the cameras beneath and shows it through the transition material.
 * DisableCameras fills the list, OnRenderImage draws those cameras into rt and blits it, and
 * EnableCameras empties the list. The took flag links these steps: clearing it asks for a new
 * capture, as a new list or a new texture does.
 */
#include "presentation/transition.h"

#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/scene/type_registry.h"
#include "presentation/camera_stack.h"

int Transition::WaterMask = 0;

void Transition::Awake() {
  selfCamera = GetComponent<engine::Camera>();
  // The mask is shared by all transitions and looked up only while it is not positive, so a value
  // already set is kept.
  if (WaterMask <= 0) WaterMask = camera_stack::WaterMaskBit();
  set_Amount(0);
  LuaBehaviour::Awake();
}

void Transition::set_Amount(float value) {
  amount_ = value;
  if (material) material->SetFloat("_Amount", value);
}

void Transition::DisableCameras() {
  engine::Camera* self = selfCamera.get();
  // Refilling only an empty list matters: cameras already switched off here must stay listed or
  // they would never be switched back on.
  if (disabledCameras.empty())
    for (engine::Camera* camera : camera_stack::Beneath(self)) {
      camera->set_enabled(false);
      disabledCameras.emplace_back(camera);
      took = false;
    }
  if (self) self->set_enabled(true);
}

void Transition::EnableCameras() {
  if (disabledCameras.empty()) return;
  // A camera destroyed meanwhile yields null and is skipped.
  for (auto& ref : disabledCameras)
    if (engine::Camera* camera = ref.get()) camera->set_enabled(true);
  disabledCameras.clear();
  if (engine::Camera* self = selfCamera.get()) self->set_enabled(false);
}

void Transition::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                               const std::shared_ptr<engine::RenderTexture>& destination) {
  if (!material) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  if (!rt) {
    rt = engine::RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height(), 16);
    rt->filterMode = engine::FilterMode::Bilinear;
    took = false;
  }
  // A texture that is not created holds no picture, so it must be captured again.
  if (!rt->IsCreated()) {
    rt->Create();
    took = false;
  }
  if (!took) {
    took = true;
    // Keeps an existing list, and fills it when nobody called this before the first frame.
    DisableCameras();
    // The listed cameras are switched off, so they are drawn here explicitly, in list order into
    // the same texture.
    for (auto& ref : disabledCameras)
      if (engine::Camera* camera = ref.get()) camera_stack::RenderInto(*camera, rt, WaterMask);
  }
  engine::Graphics::Blit(rt, destination, material, -1);
}

void Transition::OnDisable() {
  engine::RenderTexture::ReleaseTemporary(rt);
  // Dropping the reference makes the next OnRenderImage fetch a texture and capture again. The
  // cameras beneath stay off, as only EnableCameras restores them.
  rt.reset();
  LuaBehaviour::OnDisable();
}

void Transition::OnDestroy() {
  // Without this the cameras beneath would stay off after the transition is gone.
  EnableCameras();
  LuaBehaviour::OnDestroy();
}

ENGINE_REGISTER_TYPE(Transition, "Transition", LuaBehaviour, .Field("material", &Transition::material))
