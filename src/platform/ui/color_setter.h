#pragma once
// A tint for everything an object shows: writing `color` sets the main colour of every material
// instance under the object and switches them to alpha blending below full alpha (opaque again at
// full alpha). The instances are the renderers' own copies, so shared material assets are never
// tinted. They are collected once, on the first write that changes the colour; renderers added
// later are not tinted, and renderers on objects tagged "AvoidColorSetter" are left out. The
// collected instances die with the component.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {

class Material;

class ColorSetter : public MonoBehaviour {
 public:
  static constexpr const char* kAvoidTag = "AvoidColorSetter";
  // Blend factors as the shaders read them: one/zero (opaque) and source alpha/one minus source
  // alpha (blended).
  static constexpr int kBlendOne = 1, kBlendZero = 0, kBlendSrcAlpha = 5, kBlendOneMinusSrcAlpha = 10;

  engine::Color color() const { return c; }
  void set_color(engine::Color value);

  // The collected instances (empty until the first change).
  const std::vector<std::shared_ptr<engine::Material>>& collected() const { return materials; }

 protected:
  void OnDestroy() override;

 private:
  void Collect();

  std::vector<std::shared_ptr<engine::Material>> materials;
  bool collected_ = false;
  engine::Color c = engine::Color::white();
};

}  // namespace engine
