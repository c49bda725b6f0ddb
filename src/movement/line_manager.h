#pragma once
// The strip-mesh group of the ribbons of each material name, made on first need and made again
// once a scene load has destroyed it.
#include <map>
#include <string>

#include "platform/scene/object.h"

class RectsGroup;

class LineManager {
 public:
  static LineManager& Instance();
  // Throws std::runtime_error when the material cannot be had (no group is made).
  RectsGroup* GetGroup(const std::string& matRes);

 private:
  std::map<std::string, engine::Ref<engine::Object>> groups_;
};
