#pragma once
// The step type codes of the step-list JSON. Codes 0 to 3 have native step kinds; 4 has only an
// overlay builder; 5 to 8 (and any other integer) do something only once the scripts register a
// script step module for them.
#include <cstdint>

namespace Guide {

enum class EnumCode : std::int32_t {
  ClickUI = 0,
  DragUI = 1,
  ScriptGuide = 2,
  ClickBuilding = 3,
  MoveCamera = 4,
  Waiting = 5,
  FindNode = 6,
  SwitchScene = 7,
  WaitingNext = 8,
};

constexpr std::int32_t Code(EnumCode code) { return static_cast<std::int32_t>(code); }

}  // namespace Guide
