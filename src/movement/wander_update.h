#pragma once
// The one crowd tick: every wandering figure and nav-mesh zombie registers its step here instead of
// having a per-frame call of its own. Made on first use on its own object "WanderUpdate", kept
// across scene loads for the rest of the process; the list walks by the schedulers' rule
// (core/callback_list.h). It also owns the crowd's random source. Main thread only.
//
//   WanderUpdate::RegistUpdate(TorvikHot::Callback<>::Bind(this, &WanderAgent::DoUpdate));
#include <cstdint>
#include <random>

#include "core/callback_list.h"
#include "platform/scene/mono_behaviour.h"

// The crowd's pseudo-random generator.
class WanderRandom {
 public:
  explicit WanderRandom(std::int32_t seed) : engine_(static_cast<std::uint32_t>(seed)) {}
  // An integer in [min, max); min when the range is empty.
  std::int32_t Next(std::int32_t min, std::int32_t max);
  // minute + hour * 65536 + second * 4194304 + day of the year * 64, from the local clock.
  static std::int32_t ClockSeed();

 private:
  std::mt19937 engine_;
};

class WanderUpdate : public engine::MonoBehaviour {
 public:
  using Step = TorvikHot::Callback<>;

  static WanderUpdate* Instance();
  static void RegistUpdate(const Step& callback) { Instance()->_update.Add(callback); }
  static void UnRegistUpdate(const Step& callback) { Instance()->_update.Remove(callback); }
  // Made on first use from the clock seed.
  static WanderRandom& Ran();
  // Replaces the generator (tests: a fixed seed).
  static void SeedForTests(std::int32_t seed);

  const CallbackList<>& updateList() const { return _update; }

 protected:
  void Update() override { _update.Walk(); }

 private:
  CallbackList<> _update{256};
};
