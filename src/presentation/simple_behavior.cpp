/*
 * Registers SimpleBehavior as a component type with no fields or methods.
 */
#include "presentation/simple_behavior.h"

#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(SimpleBehavior, "SimpleBehavior", engine::MonoBehaviour, )
