#pragma once
// The bounds an authoring tool offers when a range field is edited; nothing reads it at run time.
struct MinMaxRangeAttribute {
  float minLimit = 0;
  float maxLimit = 0;
  constexpr MinMaxRangeAttribute(float minLimit_, float maxLimit_)
      : minLimit(minLimit_), maxLimit(maxLimit_) {}
};
