/*
 * Answers an atlas request by logging an error that names the resource.
 */
#include "assets/res_manager.h"
#include "core/logger.h"

void ResManager::ProcessAtlas(const TexInfo& info) {
  Logger::LogError("No atlas found: " + info.resName);
}
