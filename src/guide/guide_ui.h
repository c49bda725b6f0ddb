#pragma once
// Overlay builders: one instance per registered type code makes the overlay object of a step
// (the click arrow, the drag arrow, the story panel, or nothing new for type 4). Overlay objects
// come from object templates in the content bundles. Main thread only.
#include <cstdint>
#include <memory>

#include "guide/guide_item.h"
#include "platform/core/math.h"
#include "platform/scene/game_object.h"

namespace Guide {

class GuideUI {
 public:
  struct TargetPosSize {
    engine::Vector3 pos;
    std::int32_t width = 0;
    std::int32_t height = 0;
  };

  virtual ~GuideUI() = default;
  // The step for which this builder last made an overlay (only the click builder sets it).
  std::shared_ptr<GuideItem> item;
  // Throws when the overlay cannot be made (a missing template or arrow component).
  virtual engine::GameObject* GenerateGuideUI(const std::shared_ptr<GuideItem>& item) = 0;
  // Where the target is in the guide camera's world and how large its box collider is (+ 10 in
  // each direction); zero size without a collider, the origin when no camera draws the target.
  TargetPosSize CaculateTargetPosSize(engine::GameObject* target) const;
};

class ClickGuideUIImp : public GuideUI {
 public:
  engine::GameObject* GenerateGuideUI(const std::shared_ptr<GuideItem>& item) override;
};

class DragGuideUIImp : public GuideUI {
 public:
  engine::GameObject* GenerateGuideUI(const std::shared_ptr<GuideItem>& item) override;
};

class ScenarioGuideUIImp : public GuideUI {
 public:
  engine::GameObject* GenerateGuideUI(const std::shared_ptr<GuideItem>& item) override;
};

// Makes nothing: the step's own target is its overlay.
class MoveCameraUIImp : public GuideUI {
 public:
  engine::GameObject* GenerateGuideUI(const std::shared_ptr<GuideItem>& item) override;
};

// A copy of a guide template from the bundles at the scene root; throws when it is missing.
engine::GameObject* InstantiateGuideTemplate(const char* name);

}  // namespace Guide
