/*
 * Writes the stored world position and rotation back to the transform in LateUpdate, after the
 * ordinary Update calls have moved things.
 */
#include "presentation/frozen_pos_and_rot.h"

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

void FrozenPosAndRot::LateUpdate() {
  // Each flag works alone; with both off the transform is not touched.
  if (frozenPos) transform()->set_position(pos);
  if (frozenRot) transform()->set_eulerAngles(rot);
}

ENGINE_REGISTER_TYPE(FrozenPosAndRot, "FrozenPosAndRot", engine::MonoBehaviour,
                     .Field("frozenPos", &FrozenPosAndRot::frozenPos)
                         .Field("frozenRot", &FrozenPosAndRot::frozenRot)
                         .Field("pos", &FrozenPosAndRot::pos)
                         .Field("rot", &FrozenPosAndRot::rot))
