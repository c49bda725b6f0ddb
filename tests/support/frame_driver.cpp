/*
 * Steps the engine's frame loop and puts its global state back to a fresh start. The driver holds
 * no state of its own: every call acts on static engine services, so constructing a second driver
 * also wipes the first one's world.
 */
#include "support/frame_driver.h"

#include "platform/core/main_thread.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/physics/physics.h"
#include "platform/render/draw_list.h"
#include "platform/render/graphics.h"
#include "platform/render/render_log.h"
#include "platform/render/render_texture_pool.h"
#include "platform/scene/layer_mask.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene_runtime.h"
#include "platform/tasks/task.h"

namespace testsupport {

void FrameDriver::ResetWorld() {
  engine::MainThread::BindToCurrentThread();
  engine::MainThread::Drain();  // leftovers run against the world they were posted for
  engine::SceneRuntime::Reset();
  engine::NavMeshWorld::Reset();
  engine::SceneManager::Reset();
  engine::FrameLoop::Reset();
  engine::DrawList::Reset();
  engine::RenderLog::Clear();
  engine::RenderTexturePool::Reset();
  engine::GL::Reset();
  engine::LayerMask::Reset();
  engine::Input::Reset();
  engine::Physics::Reset();
  engine::Time::Reset();
  // Has to follow Time::Reset. The destructor runs this too, so the clock stays manual after a
  // driver is gone.
  engine::Time::UseManualRealtime(true);
}

FrameDriver::FrameDriver() { ResetWorld(); }

FrameDriver::~FrameDriver() { ResetWorld(); }

void FrameDriver::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) engine::FrameLoop::Step(dt);
}

int FrameDriver::StepSeconds(double seconds, double dt) {
  // Without forward steps the clock would never reach the end and the loop would not finish.
  if (dt <= 0) return 0;
  // The small slack absorbs rounding in the summed frame times, so 1 second at 1/30 takes 30
  // frames and not 31.
  double end = engine::Time::realtimeSinceStartup() + seconds - 1e-9;
  int n = 0;
  while (engine::Time::realtimeSinceStartup() < end) {
    engine::FrameLoop::Step(dt);
    ++n;
  }
  return n;
}

}  // namespace testsupport
