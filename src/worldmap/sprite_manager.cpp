#include "worldmap/sprite_manager.h"

SpriteManager& SpriteManager::Instance() {
  static SpriteManager manager;
  return manager;
}

void SpriteManager::Clear() {}
