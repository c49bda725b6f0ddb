/*
 * Logs the engine's lifecycle calls with the frame number. The two per-frame calls share one
 * counter, which Update raises and LateUpdate reads, so their logging stops after updatesToLog
 * frames.
 */
#include "lifecycle_logger.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/type_registry.h"

namespace demo {

void LifecycleLogger::Report(const char* step) {
  engine::Debug::Log(std::string("[lifecycle] ") + name() + " " + step + " (frame " +
                     std::to_string(engine::Time::frameCount()) + ")");
}

void LifecycleLogger::Awake() { Report("Awake"); }
void LifecycleLogger::OnEnable() { Report("OnEnable"); }
void LifecycleLogger::Start() { Report("Start"); }
void LifecycleLogger::Update() {
  if (updates_ < updatesToLog) Report("Update");
  ++updates_;
}
// Update has already raised updates_ in this frame, hence <= here and < there. With a limit of 3,
// the third frame logs Update at 2 and LateUpdate at 3; the fourth logs neither.
void LifecycleLogger::LateUpdate() {
  if (updates_ <= updatesToLog) Report("LateUpdate");
}
void LifecycleLogger::OnDisable() { Report("OnDisable"); }
void LifecycleLogger::OnDestroy() { Report("OnDestroy"); }
void LifecycleLogger::OnApplicationQuit() { Report("OnApplicationQuit"); }

}  // namespace demo

ENGINE_REGISTER_TYPE(demo::LifecycleLogger, "Demo.LifecycleLogger", engine::MonoBehaviour,
                     .Field("updatesToLog", &demo::LifecycleLogger::updatesToLog))
