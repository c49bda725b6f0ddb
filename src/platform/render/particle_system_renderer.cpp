/*
 * Registers the particle renderer with its base type and three numeric fields; the shared mesh
 * pointer is not among the registered fields.
 */
#include "platform/render/particle_system_renderer.h"

#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(engine::ParticleSystemRenderer, "ParticleSystemRenderer", engine::Renderer,
                     .Field("renderMode", &engine::ParticleSystemRenderer::renderMode)
                         .Field("lengthScale", &engine::ParticleSystemRenderer::lengthScale)
                         .Field("velocityScale", &engine::ParticleSystemRenderer::velocityScale))
