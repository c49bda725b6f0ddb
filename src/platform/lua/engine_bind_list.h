#pragma once
// The engine list: every engine class and enumeration the scripts can name, one row each, in the
// order they are registered (application and device information, scene objects, cameras and
// screens, rendering data, particles, colliders, animation, audio, lights, navigation, timelines,
// input, preferences, random numbers, resources, time, frame-task waits, value types and math,
// static batching, then the enumerations). A base comes before the classes built on it.
#include <array>
#include <cstddef>

#include "platform/lua/lua_class.h"

namespace engine::lua {

struct EngineBindEntry {
  const char* name;  // the full dotted name scripts use
  RegisterFunction registerClass;
};

inline constexpr std::size_t kEngineBindCount = 86;

const std::array<EngineBindEntry, kEngineBindCount>& EngineBindTable();

}  // namespace engine::lua
