/*
 * Awake captures the object's placement and Random turns a centred local offset into a world point
 * from it, so Awake must run first.
 */
#include "movement/zombie_random_area.h"

#include "platform/core/random.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(ZombieRandomAreaBase, "ZombieRandomAreaBase", engine::MonoBehaviour,
                     .Field("Size", &ZombieRandomAreaBase::Size));
ENGINE_REGISTER_TYPE(InZombieRandomArea, "InZombieRandomArea", ZombieRandomAreaBase, );
ENGINE_REGISTER_TYPE(Velmar_ZombieRandomArea, "Velmar_ZombieRandomArea", ZombieRandomAreaBase, );

void ZombieRandomAreaBase::Awake() {
  _worldPos = transform()->position();
  _localToWorld = transform()->localToWorldMatrix();
}

engine::Vector3 ZombieRandomAreaBase::Random() {
  // Size 4 by 2 gives x offsets from -2 to 2 and z offsets from -1 to 1; Size.y is the depth.
  float ox = Size.x * engine::Random::Range(-0.5f, 0.5f);
  float oz = Size.y * engine::Random::Range(-0.5f, 0.5f);
  // The matrix's rotation and scale only: its translation is _worldPos already.
  _pos = _worldPos + _localToWorld.MultiplyVector({ox, 0, oz});
  return _pos;
}
