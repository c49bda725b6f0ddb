/*
 * Registers UIRect by name as a MonoBehaviour, listing no fields.
 */
#include "platform/ui/ui_rect.h"

#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(engine::UIRect, "UIRect", engine::MonoBehaviour, )
