/*
 * Registers the panel under its base UIRect and exposes its depth, alpha and clip settings by
 * field name; the panel's small calculations are inline in its header.
 */
#include "platform/ui/ui_panel.h"

#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(engine::UIPanel, "UIPanel", engine::UIRect,
                     .Field("depth", &engine::UIPanel::depth)
                         .Field("alpha", &engine::UIPanel::alpha)
                         .Field("clipping", &engine::UIPanel::clipping)
                         .Field("baseClipRegion", &engine::UIPanel::baseClipRegion)
                         .Field("clipOffset", &engine::UIPanel::clipOffset)
                         .Field("clipSoftness", &engine::UIPanel::clipSoftness))
