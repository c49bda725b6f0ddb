/*
 * Picks a random point in an axis-aligned rectangle by drawing a separate factor for each axis,
 * scaling it by the half extent and adding the object's position.
 */
#include "towerdefense/td_map_area.h"

#include "platform/core/random.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(TDMapArea, "TDMapArea", engine::MonoBehaviour,
                     .Field("_x", &TDMapArea::_x).Field("_z", &TDMapArea::_z));

engine::Vector3 TDMapArea::RandomPos() const {
  const engine::Vector3 p = transform()->position();
  const float r1 = engine::Random::Range(-1.0f, 1.0f);
  const float r2 = engine::Random::Range(-1.0f, 1.0f);
  return {p.x + r1 * _x, 0, p.z + r2 * _z};
}
