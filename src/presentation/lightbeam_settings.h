#pragma once
// A stored preset of the light-beam mesh's parameters. The beam mesh itself is generated while
// content is authored; the running client only keeps the values.
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/asset.h"

class LightbeamSettings : public engine::Asset {
 public:
  explicit LightbeamSettings(std::string name = {})
      : engine::Asset(engine::AssetKind::Data, std::move(name)) {}
  std::string typeName() const override { return "LightbeamSettings"; }

  float RadiusTop = 1;
  float RadiusBottom = 5;
  float Length = 10;
  int Subdivisions = 25;
  int SubdivisionsHeight = 6;

  // The preset a stored record describes, {"RadiusTop": 1, ..., "SubdivisionsHeight": 6}; missing
  // fields keep their defaults. Null when the text is not a JSON object or a field has the wrong
  // type.
  static std::shared_ptr<LightbeamSettings> FromRecord(std::string name, std::string_view json);
};
