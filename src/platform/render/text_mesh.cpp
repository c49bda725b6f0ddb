/*
 * Registers TextMesh as a component type with its text field.
 */
#include "platform/render/text_mesh.h"

#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(engine::TextMesh, "TextMesh", engine::Component,
                     .Field("text", &engine::TextMesh::text_))
