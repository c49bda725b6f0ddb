// The tutorial guide's two hot paths. The input lock and unlock walk every box collider in memory
// (1,000, 10,000 and 100,000 of them) against a plain loop setting the enabled flag of the same
// collider objects, which is the least that work can cost; and parsing a list of 1,000 steps into
// step objects against the JSON reader parsing the same text alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "guide/guide_manager.h"
#include "platform/codec/ordered_json.h"
#include "platform/core/main_thread.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/transform.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"

namespace {

// A UI of `count` buttons with colliders under a few panels, the guide's target among them.
struct ColliderWorld {
  explicit ColliderWorld(int count) {
    engine::MainThread::BindToCurrentThread();
    testsupport::FrameDriver::ResetWorld();
    engine::GameObject* panel = nullptr;
    for (int i = 0; i < count; ++i) {
      if (i % 100 == 0) panel = engine::GameObject::Create("Panel" + std::to_string(i / 100));
      engine::GameObject* button = engine::GameObject::Create("Button" + std::to_string(i));
      button->transform()->SetParent(panel->transform(), false);
      colliders.push_back(button->AddComponent<engine::BoxCollider>());
    }
    target = colliders[colliders.size() / 2]->gameObject();
  }
  ~ColliderWorld() { testsupport::FrameDriver::ResetWorld(); }
  std::vector<engine::BoxCollider*> colliders;
  engine::GameObject* target = nullptr;
};

void BM_GuideLockUnlock(benchmark::State& state) {
  ColliderWorld world(static_cast<int>(state.range(0)));
  Guide::GuideManager* manager = Guide::GuideManager::Instance();
  for (auto _ : state) {
    manager->DisableOtherColliders({world.target});
    manager->EnableColliders();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Baseline: the same flag changes on the same colliders, known in advance.
void BM_PlainEnabledLoop(benchmark::State& state) {
  ColliderWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (engine::BoxCollider* box : world.colliders) box->set_enabled(box->gameObject() == world.target);
    for (engine::BoxCollider* box : world.colliders) box->set_enabled(true);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// 1,000 steps of the kinds a tutorial has: clicks with and without their optional keys, drags and
// stories.
const std::string& StepList() {
  static const std::string text = [] {
    std::string out = "[";
    for (int i = 0; i < 1000; ++i) {
      if (i) out += ",";
      const std::string n = std::to_string(i);
      switch (i % 4) {
        case 0:
          out += R"({"type":0,"path":"UI Root/Main/Panel)" + n + R"(/Button","tipStr":"Tap here"})";
          break;
        case 1:
          out += R"({"type":0,"path":"UI Root/Main/Panel)" + n +
                 R"(/Icon","tipStr":"","showEffect":false,"effectType":2})";
          break;
        case 2:
          out += R"({"type":1,"from":"UI Root/Bag/Item)" + n +
                 R"(","to":"UI Root/Slots/Slot1","tipStr":"Drag"})";
          break;
        default: out += R"({"type":2,"story":"The survivors gather at the gate, chapter )" + n + R"("})";
      }
    }
    return out + "]";
  }();
  return text;
}

void BM_ParseGuideList(benchmark::State& state) {
  engine::MainThread::BindToCurrentThread();
  Guide::GuideManager* manager = Guide::GuideManager::Instance();
  const std::string& text = StepList();
  for (auto _ : state) {
    auto list = manager->ParseGuideList(text);
    benchmark::DoNotOptimize(list->data());
  }
}

// Baseline: the reader alone on the same text.
void BM_JsonParseOnly(benchmark::State& state) {
  const std::string& text = StepList();
  for (auto _ : state) {
    auto json = engine::OrderedJson::parse(text);
    benchmark::DoNotOptimize(json.size());
  }
}

BENCHMARK(BM_GuideLockUnlock)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainEnabledLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseGuideList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "guide lock+unlock / plain enabled loop, 1,000 colliders",
                       .run = "BM_GuideLockUnlock/1000",
                       .baseline = "BM_PlainEnabledLoop/1000",
                       .goal = 2.0},
                      {.label = "guide lock+unlock / plain enabled loop, 10,000 colliders",
                       .run = "BM_GuideLockUnlock/10000",
                       .baseline = "BM_PlainEnabledLoop/10000",
                       .goal = 2.0},
                      {.label = "guide lock+unlock / plain enabled loop, 100,000 colliders",
                       .run = "BM_GuideLockUnlock/100000",
                       .baseline = "BM_PlainEnabledLoop/100000",
                       .goal = 2.0},
                      // Growth with the count: 100 would be linear; a world of 100,000 colliders no
                      // longer fits the caches, so the plain loop's growth is the floor to compare with.
                      {.label = "guide lock+unlock 100,000 / 1,000 colliders",
                       .run = "BM_GuideLockUnlock/100000",
                       .baseline = "BM_GuideLockUnlock/1000"},
                      {.label = "plain enabled loop 100,000 / 1,000 colliders",
                       .run = "BM_PlainEnabledLoop/100000",
                       .baseline = "BM_PlainEnabledLoop/1000"},
                      {.label = "parse of 1,000 steps / JSON reader alone",
                       .run = "BM_ParseGuideList",
                       .baseline = "BM_JsonParseOnly",
                       .goal = 1.5}});
}
