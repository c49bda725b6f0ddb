#pragma once
// The step kinds that wait for no target of their own: the story step (type 2), which shows its
// panel once the next key step's target is there, and the camera step, which asks the scripts to
// move the camera and moves on at once (registered for no code: a script module must take 4).
#include <string>

#include "guide/guide_item.h"

namespace Guide {

class ScenarioGuideItem : public GuideItem {
 public:
  std::string Story;

  bool IsKeyNode() override { return false; }
  engine::Task DoGuide() override;
  void Parse(const engine::OrderedJson& json) override;
  std::string Description() override { return "Scenario"; }

 private:
  static engine::Task Run(std::shared_ptr<ScenarioGuideItem> self);
};

class MoveCameraGuideItem : public GuideItem {
 public:
  std::string str_position;
  std::string gameObjName;

  bool IsKeyNode() override { return false; }
  engine::Task DoGuide() override;
  void Parse(const engine::OrderedJson& json) override;

 private:
  static engine::Task Run(std::shared_ptr<MoveCameraGuideItem> self);
};

}  // namespace Guide
