/*
 * Keeps two process-wide statics, the ticking component and the crowd's generator, each built on
 * first request. Registering a step goes through Instance(), so the component exists before its
 * per-frame Update walks the list.
 */
#include "movement/wander_update.h"

#include <ctime>
#include <memory>

#include "platform/scene/game_object.h"

namespace {

engine::Ref<WanderUpdate>& instance() {
  static engine::Ref<WanderUpdate> tick;
  return tick;
}

std::unique_ptr<WanderRandom>& generator() {
  static std::unique_ptr<WanderRandom> r;
  return r;
}

}  // namespace

std::int32_t WanderRandom::Next(std::int32_t min, std::int32_t max) {
  // An empty range would break the distribution's bounds: Next(3, 3) returns 3, while Next(0, 3)
  // draws 0, 1 or 2.
  if (max <= min) return min;
  return std::uniform_int_distribution<std::int32_t>(min, max - 1)(engine_);
}

std::int32_t WanderRandom::ClockSeed() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_yday counts from 0, hence the + 1: 10:30:05 on 1 January gives 30 + 655360 + 20971520 + 64
  // = 21626974.
  return local.tm_min + local.tm_hour * 65536 + local.tm_sec * 4194304 + (local.tm_yday + 1) * 64;
}

WanderUpdate* WanderUpdate::Instance() {
  if (WanderUpdate* tick = instance().get()) return tick;
  engine::GameObject* object = engine::GameObject::Create("WanderUpdate");
  engine::DontDestroyOnLoad(object);
  WanderUpdate* tick = object->AddComponent<WanderUpdate>();
  instance() = tick;
  return tick;
}

WanderRandom& WanderUpdate::Ran() {
  if (!generator()) generator() = std::make_unique<WanderRandom>(WanderRandom::ClockSeed());
  return *generator();
}

void WanderUpdate::SeedForTests(std::int32_t seed) { generator() = std::make_unique<WanderRandom>(seed); }
