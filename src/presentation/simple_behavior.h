#pragma once
// An empty component: authored objects carry it as a marker that code finds by type.
#include "platform/scene/mono_behaviour.h"

class SimpleBehavior : public engine::MonoBehaviour {};
