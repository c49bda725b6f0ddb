// A frame under a built blurred-backdrop chain (two dialog layers over two scene cameras) against
// the same frame loop over the same cameras where each frame only copies one ready image to the
// screen: the honest floor of "one small full-screen draw a frame". The chain must take no
// render image once built; the figure after the table says how many a frame took.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_texture_pool.h"
#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/type_registry.h"
#include "presentation/pre_blur_once.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"
#include "support/render_record.h"

namespace {

double takesPerFrame = -1;

// The floor: before its camera renders, one plain copy of a ready image onto the screen.
class CopyOnce : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::RenderTexture> image = std::make_shared<engine::RenderTexture>(960, 540, 0);
  void OnPreRender() { engine::Graphics::Blit(image, nullptr); }
};

void Scene(bool blurred) {
  engine::Screen::setResolution(1920, 1080);
  engine::Camera* beneath[] = {testsupport::MakeCamera("S0", 0), testsupport::MakeCamera("S5", 5),
                               testsupport::MakeCamera("D10", 10)};
  engine::Camera* upper = testsupport::MakeCamera("D20", 20);
  if (blurred) {
    beneath[2]->gameObject()->AddComponent<PreBlurOnce>();
    upper->gameObject()->AddComponent<PreBlurOnce>();
    return;
  }
  // What the built chain leaves running: only the top camera, drawing one ready picture.
  for (engine::Camera* camera : beneath) camera->set_enabled(false);
  upper->gameObject()->AddComponent<CopyOnce>();
}

void BM_BuiltBlurChainFrame(benchmark::State& state) {
  testsupport::FrameDriver frames;
  Scene(true);
  frames.Step(3);  // built
  const std::size_t takes = engine::RenderTexturePool::takes();
  long stepped = 0;
  for (auto _ : state) {
    frames.Step();
    ++stepped;
  }
  takesPerFrame =
      static_cast<double>(engine::RenderTexturePool::takes() - takes) / static_cast<double>(stepped);
  state.counters["images taken/frame"] = takesPerFrame;
}

void BM_OneCopyFrame(benchmark::State& state) {
  testsupport::FrameDriver frames;
  Scene(false);
  frames.Step(3);
  for (auto _ : state) frames.Step();
}

BENCHMARK(BM_BuiltBlurChainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneCopyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

ENGINE_REGISTER_TYPE(CopyOnce, "BenchCopyOnce", engine::MonoBehaviour,
                     .Method("OnPreRender", &CopyOnce::OnPreRender))

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "built blur chain frame / frame with one ready copy",
                       .run = "BM_BuiltBlurChainFrame",
                       .baseline = "BM_OneCopyFrame"}},
                     [](const bench::RatioReporter&) {
                       std::printf("render images taken per frame by a built blur chain: %.0f (goal 0)\n",
                                   takesPerFrame);
                     });
}
