#pragma once
// A copy of an object template from the bundles, at the scene root, for the boot road's links and
// factories. Null when the bundles hold no such template; the caller says what was missing.
#include <string>

#include "platform/scene/game_object.h"

engine::GameObject* InstantiateBundleTemplate(const std::string& name);
