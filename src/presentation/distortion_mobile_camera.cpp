/*
 * Builds and maintains a second camera that draws into a shared image for shaders. OnEnable clears
 * what is left of an earlier setup and starts the SetUp coroutine, which creates the camera and
 * then calls MakeImage for its target. Update mirrors the main camera's enabled state and starts
 * the cycle over when the image is gone. TearDown is the common way back to the empty state and
 * can run at any stage, since it checks each piece first.
 */
#include "presentation/distortion_mobile_camera.h"

#include <cmath>

#include "platform/core/application.h"
#include "platform/render/shader_globals.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace {
// Rounds halves to the even neighbour (the default rounding mode).
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void DistortionMobileCamera::OnEnable() {
  TearDown();
  StartSetUp();
}

void DistortionMobileCamera::StartSetUp() {
  // A setup still waiting is stopped first; otherwise two coroutines could each create a grab
  // camera.
  if (setUp_.valid() && !setUp_.isDone()) StopCoroutine(setUp_);
  setUp_ = StartCoroutine(SetUp());
}

engine::Task DistortionMobileCamera::SetUp() {
  co_await engine::WaitForEndOfFrame{};
  engine::Camera* main = engine::Camera::main();
  // The main camera is looked up again after each frame, so setup simply waits until one exists.
  while (!main) {
    co_await engine::WaitForEndOfFrame{};
    main = engine::Camera::main();
  }
  mainCamera = main;
  engine::GameObject* go = engine::GameObject::Create("RenderTextureCamera");
  goCamera = go;
  engine::Camera* grab = go->AddComponent<engine::Camera>();
  // The copy must come first, because it would overwrite the depth, clear flags, mask and path set
  // below.
  grab->CopyFrom(*main);
  grab->depth -= 1;
  grab->clearFlags = engine::CameraClearFlags::Depth;
  grab->cullingMask = CullingMask;
  grab->renderingPath = RenderingPath;
  go->transform()->SetParent(main->transform());
  waterCamera = grab;
  MakeImage();
}

void DistortionMobileCamera::MakeImage() {
  // With TextureScale 0.5, a width of 1125 gives 562.5, which rounds to the even 562.
  int w = RoundEven(TextureScale * static_cast<float>(engine::Screen::width()));
  int h = RoundEven(TextureScale * static_cast<float>(engine::Screen::height()));
  renderTexture = engine::RenderTexture::GetTemporary(w, h, 16, RenderTextureFormat);
  if (!renderTexture->IsCreated()) renderTexture->Create();
  renderTexture->DiscardContents();
  renderTexture->filterMode = FilterMode;
  if (engine::Camera* grab = waterCamera.get()) grab->targetTexture = renderTexture;
  engine::ShaderGlobals::SetTexture("_GrabTextureMobile", renderTexture);
}

void DistortionMobileCamera::Update() {
  engine::Camera* grab = waterCamera.get();
  // Null until SetUp has got past its waiting, so a pending setup is not restarted every frame.
  if (!grab) return;
  if (!renderTexture || !renderTexture->IsCreated()) {
    TearDown();
    StartSetUp();
    return;
  }
  engine::Camera* main = mainCamera.get();
  bool mainOn = main && main->enabled();
  if (grab->enabled() != mainOn) grab->set_enabled(mainOn);
}

void DistortionMobileCamera::TearDown() {
  if (engine::GameObject* go = goCamera.get()) engine::Object::Destroy(go);
  goCamera = nullptr;
  // The camera lets go of the image before it returns to the pool, where another user may receive
  // it.
  if (engine::Camera* grab = waterCamera.get()) grab->targetTexture = nullptr;
  waterCamera = nullptr;
  mainCamera = nullptr;
  if (renderTexture) {
    engine::RenderTexture::ReleaseTemporary(renderTexture);
    renderTexture.reset();
    // Takes the released image out of the global slot so that shaders do not go on sampling it.
    engine::ShaderGlobals::SetTexture("_GrabTextureMobile", nullptr);
  }
}

void DistortionMobileCamera::OnDestroy() { TearDown(); }

ENGINE_REGISTER_TYPE(DistortionMobileCamera, "DistortionMobileCamera", engine::MonoBehaviour,
                     .Field("TextureScale", &DistortionMobileCamera::TextureScale)
                         .Field("RenderTextureFormat", &DistortionMobileCamera::RenderTextureFormat)
                         .Field("FilterMode", &DistortionMobileCamera::FilterMode)
                         .Field("CullingMask", &DistortionMobileCamera::CullingMask)
                         .Field("RenderingPath", &DistortionMobileCamera::RenderingPath))
