#pragma once
// One guide: its steps in run order, whether it locks input, and the id the scripts gave it.
#include <cstdint>
#include <memory>
#include <vector>

#include "guide/guide_item.h"

namespace Guide {

using GuideItems = std::vector<std::shared_ptr<GuideItem>>;

class GuideSum {
 public:
  enum class Type : std::int32_t {
    no_force = 0,  // free guide: no input lock; a click beside the target cancels it
    force = 1,     // forced guide: input locked to the step's targets
  };

  GuideSum() = default;
  GuideSum(GuideItems list, Type type, std::int32_t gid)
      : GuideList(std::move(list)), GuideType(type), GuideGid(gid) {}
  GuideSum(const GuideSum&) = delete;
  GuideSum& operator=(const GuideSum&) = delete;
  // The script tables of steps that never finished go with the guide, without "OnDestroy".
  ~GuideSum() {
    for (const auto& item : GuideList)
      if (item) item->ReleaseScript();
  }

  void Init(GuideItems list, Type type) {
    GuideList = std::move(list);
    GuideType = type;
  }

  GuideItems GuideList;
  Type GuideType = Type::force;
  std::int32_t GuideGid = 0;
};

}  // namespace Guide
