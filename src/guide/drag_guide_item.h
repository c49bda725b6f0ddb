#pragma once
// The drag step (type 1): waits, without a time-out, for the object to drag and the object to
// drop it on, locks input to the two, shows the arrow on the source and puts a drop listener on
// the target.
#include <string>

#include "guide/guide_item.h"

namespace Guide {

class DragGuideItem : public GuideItem {
 public:
  std::string From;
  engine::Ref<engine::GameObject> FromObj;
  std::string To;
  engine::Ref<engine::GameObject> ToObj;

  engine::Task FindTarget(Call call) override;
  engine::Task DoGuide() override;
  void Parse(const engine::OrderedJson& json) override;
  std::string Description() override { return "Drag: from " + From; }

 private:
  static engine::Task Search(std::shared_ptr<DragGuideItem> self, Call call);
  static engine::Task Run(std::shared_ptr<DragGuideItem> self);
};

}  // namespace Guide
