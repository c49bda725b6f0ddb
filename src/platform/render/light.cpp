/*
 * Registers Light and ParticleSystem with the type registry under their names, base types and
 * fields. For Light these are all its public fields. For ParticleSystem they are startColor and
 * playOnAwake, so module settings such as duration and rateOverTime are not registered here.
 */
#include "platform/render/light.h"

#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(engine::Light, "Light", engine::Behaviour,
                     .Field("type", &engine::Light::type)
                         .Field("color", &engine::Light::color)
                         .Field("intensity", &engine::Light::intensity)
                         .Field("range", &engine::Light::range)
                         .Field("spotAngle", &engine::Light::spotAngle)
                         .Field("shadows", &engine::Light::shadows)
                         .Field("cullingMask", &engine::Light::cullingMask))
ENGINE_REGISTER_TYPE(engine::ParticleSystem, "ParticleSystem", engine::Component,
                     .Field("startColor", &engine::ParticleSystem::startColor)
                         .Field("playOnAwake", &engine::ParticleSystem::playOnAwake))
