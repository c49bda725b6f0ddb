// Strip-mesh groups and map sprites at the scale of a busy map.
//
// - The after-frame step of a group of 10,000 one-quad items (65,536 vertex slots) once 10% left,
//   every tenth item or one block, against memcpy of the bytes that step has to move anyway: the
//   moved runs of every channel, the rebuilt index list and the full-capacity upload. The goal
//   holds against the copy made after the same untimed set-up as the step (a fresh group of ten
//   thousand items, which leaves the caches as the step finds them); the copy repeated in warm
//   caches is printed too.
// - A frame of sprite steps (upload excluded) with none, 1% and all of 10,000 sprites moving:
//   the 1% frame should cost at most 3% of the all-moving one above the unchanged frame, an
//   unchanged sprite's step under 20 ns, and a steady frame no allocation.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "core/callback_list.h"
#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "ratio_reporter.h"
#include "support/frame_driver.h"
#include "worldmap/image_res.h"
#include "worldmap/my_sprite.h"
#include "worldmap/rects_group.h"
#include "worldmap/sprite_manager.h"

namespace {

constexpr int kItems = 10000;
constexpr int kSlots = 4;  // one quad

// A flat quad that writes every channel a sprite writes.
class Quad : public Rects {
 public:
  explicit Quad(int i) : x_(static_cast<float>(i % 100)), z_(static_cast<float>(i / 100)) {}
  int Segments() const override { return 1; }
  void FillVertices(std::vector<engine::Vector3>& v) override {
    const auto s = static_cast<std::size_t>(startIndex);
    v[s] = {x_, 0, z_};
    v[s + 1] = {x_, 0, z_ + 1};
    v[s + 2] = {x_ + 1, 0, z_};
    v[s + 3] = {x_ + 1, 0, z_ + 1};
  }
  void FillUVs(std::vector<engine::Vector2>& uv) override {
    const auto s = static_cast<std::size_t>(startIndex);
    uv[s] = {0, 0};
    uv[s + 1] = {0, 1};
    uv[s + 2] = {1, 0};
    uv[s + 3] = {1, 1};
  }
  void FillColor(std::vector<engine::Color>& c) override {
    const auto s = static_cast<std::size_t>(startIndex);
    for (std::size_t k = 0; k < kSlots; ++k) c[s + k] = {1, 1, 1, 1};
  }

 private:
  float x_, z_;
};

// Every tenth item (mode 0) or one block of a tenth in the middle (mode 1).
bool Leaves(int i, int mode) { return mode == 0 ? i % 10 == 5 : (i >= 4500 && i < 5500); }

struct GroupWorld {
  testsupport::FrameDriver driver;
  std::vector<std::shared_ptr<Quad>> quads;
  RectsGroup* group = nullptr;
  void Fill() {
    if (group) engine::Object::DestroyImmediate(group->gameObject());
    group = RectsGroup::Create(std::make_shared<engine::Material>(nullptr), true, true, true, false);
    quads.clear();
    for (int i = 0; i < kItems; ++i) {
      quads.push_back(std::make_shared<Quad>(i));
      group->Add(quads.back());
    }
    group->OnLateUpdate();  // the first upload
  }
};

void BM_AfterFrameTenthLeft(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  GroupWorld world;
  long long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world.Fill();
    for (int i = 0; i < kItems; ++i)
      if (Leaves(i, mode)) world.group->Remove(*world.quads[static_cast<std::size_t>(i)]);
    const long long before = bench::allocations.load(std::memory_order_relaxed);
    state.ResumeTiming();
    world.group->OnLateUpdate();
    state.PauseTiming();
    allocations += bench::allocations.load(std::memory_order_relaxed) - before;
    state.ResumeTiming();
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["slots"] = world.group->capacity();
  state.counters["used"] = world.group->verticesCount();
}

// What the step above must move at the least: each run of items behind a gap, in every channel
// (positions, UVs, colours), the index list of the remaining items, and the upload of every
// channel at full capacity.
void BM_MemcpyMovedBytes(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const std::size_t capacity = 65536;
  const std::size_t perSlot = sizeof(engine::Vector3) + sizeof(engine::Vector2) + sizeof(engine::Color);
  struct Run {
    std::size_t from, to, bytes;
  };
  std::vector<Run> runs;
  std::size_t write = 0, read = 0, kept = 0;
  for (int i = 0; i < kItems;) {
    if (Leaves(i, mode)) {
      read += kSlots;
      ++i;
      continue;
    }
    const std::size_t from = read, to = write;
    std::size_t n = 0;
    while (i < kItems && !Leaves(i, mode)) {
      n += kSlots;
      ++i;
      ++kept;
    }
    if (from != to) runs.push_back({from * perSlot, to * perSlot, n * perSlot});
    read += n;
    write += n;
  }
  std::vector<char> channels(capacity * perSlot, 1), upload(capacity * perSlot);
  std::vector<int> indices(kept * 6, 0), indexSource(kept * 6, 2);
  // With `churn`, the group step's own set-up runs (untimed) before each copy, so that the copy
  // meets the caches as the step does: refilled with a fresh group's ten thousand items, not
  // holding only these buffers from the last iteration.
  const bool churn = state.range(1) != 0;
  GroupWorld world;
  for (auto _ : state) {
    if (churn) {
      state.PauseTiming();
      world.Fill();
      state.ResumeTiming();
    }
    for (const Run& r : runs) std::memmove(channels.data() + r.to, channels.data() + r.from, r.bytes);
    std::memcpy(indices.data(), indexSource.data(), indices.size() * sizeof(int));
    std::memcpy(upload.data(), channels.data(), channels.size());
    std::memcpy(upload.data(), indices.data(), indices.size() * sizeof(int));
    benchmark::DoNotOptimize(upload.data());
    benchmark::ClobberMemory();
  }
}

void BM_UploadOnly(benchmark::State& state) {
  GroupWorld world;
  for (auto _ : state) {
    state.PauseTiming();
    world.Fill();
    world.group->Refresh(world.quads[0], true, false, false, false);
    world.group->OnLateUpdate();
    world.group->Refresh(world.quads[0], true, false, false, false);
    state.ResumeTiming();
    world.group->OnLateUpdate();
  }
}
BENCHMARK(BM_AfterFrameTenthLeft)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyMovedBytes)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// 10,000 map sprites over one atlas, stepped through a list of the schedulers' kind.
struct SpriteWorld {
  testsupport::FrameDriver driver;
  std::vector<MySprite*> sprites;
  CallbackList<float> steps{kItems};
  SpriteWorld() {
    SpriteManager::SetInstance(nullptr);
    std::vector<ImageResPtr> images;
    for (int i = 0; i < 8; ++i) {
      engine::UISpriteData data{"unit_" + std::to_string(i), (i % 8) * 64, 0, 64, 64};
      images.push_back(std::make_shared<ImageRes>("units.png", 512, 512, true, false, &data));
    }
    for (int i = 0; i < kItems; ++i) {
      MySprite* s = SpriteManager::Instance().CreateSprite();
      s->SetRes(images[static_cast<std::size_t>(i % 8)]);
      s->SetWidthConstrain(1);
      s->transform()->set_position({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
      sprites.push_back(s);
    }
    driver.Step(2);  // joined their groups, uploaded
    for (MySprite* s : sprites) steps.Add(TorvikHot::Callback<float>::Bind(s, &MySprite::OnUpdate));
    steps.Walk(0.016f);
  }
};

SpriteWorld& Sprites() {
  static SpriteWorld* world = new SpriteWorld();
  return *world;
}

void BM_SpriteFrame(benchmark::State& state) {
  SpriteWorld& world = Sprites();
  const int percent = static_cast<int>(state.range(0));
  const int moving = kItems * percent / 100;
  float offset = 0;
  long long allocations = 0;
  for (auto _ : state) {
    offset = offset > 0.5f ? 0 : offset + 0.01f;
    for (int i = 0; i < moving; ++i) {
      MySprite* s = world.sprites[static_cast<std::size_t>(i * (100 / std::max(percent, 1)))];
      s->transform()->set_position({static_cast<float>(i % 100) + offset, 0, static_cast<float>(i / 100)});
    }
    const long long before = bench::allocations.load(std::memory_order_relaxed);
    world.steps.Walk(0.016f);
    allocations += bench::allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["ns/sprite"] = benchmark::Counter(static_cast<double>(kItems) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SpriteFrame)->Arg(0)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "after-frame step, every tenth left / memcpy of the moved bytes",
                       .run = "BM_AfterFrameTenthLeft/0",
                       .baseline = "BM_MemcpyMovedBytes/0/1",
                       .goal = 2},
                      {.label = "after-frame step, one block left / memcpy of the moved bytes",
                       .run = "BM_AfterFrameTenthLeft/1",
                       .baseline = "BM_MemcpyMovedBytes/1/1",
                       .goal = 2},
                      {.label = "  the same, every tenth left / memcpy in warm caches",
                       .run = "BM_AfterFrameTenthLeft/0",
                       .baseline = "BM_MemcpyMovedBytes/0/0"},
                      {.label = "  the same, one block left / memcpy in warm caches",
                       .run = "BM_AfterFrameTenthLeft/1",
                       .baseline = "BM_MemcpyMovedBytes/1/0"}},
                     [](const bench::RatioReporter& r) {
                       const double none = r.Median("BM_SpriteFrame/0"), some = r.Median("BM_SpriteFrame/1"),
                                    all = r.Median("BM_SpriteFrame/100");
                       if (none <= 0 || some <= 0 || all <= 0) return;
                       const double share = (some - none) / (all - none);
                       std::printf("  %-66s %7.2f%%  goal <= 3%%  %s\n",
                                   "frame cost (1% moving - unchanged) / (all - unchanged)", share * 100,
                                   share <= 0.03 ? "met" : "MISSED");
                       const double perSprite = none / kItems * 1e9;
                       std::printf("  %-66s %7.2f ns  goal < 20 ns  %s\n", "unchanged sprite's step",
                                   perSprite, perSprite < 20 ? "met" : "MISSED");
                     });
}
