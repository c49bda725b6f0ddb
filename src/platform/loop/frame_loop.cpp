/*
 * Advances the engine by one frame, calling static entry points of the subsystems in a fixed
 * sequence in which later steps read what earlier ones set up. The clock goes first because the
 * navigation, animation and director steps read Time::deltaTime() back instead of using dt. The
 * state kept here is the hook list and its id counter; pause, focus and quit notices pass straight
 * on to SceneRuntime.
 */
#include "platform/loop/frame_loop.h"

#include <vector>

#include "platform/core/main_thread.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/media/playable_director.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/physics/physics.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_log.h"
#include "platform/render/render_pass.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene_runtime.h"
#include "platform/tasks/task.h"
#include "platform/ui/ui_camera.h"

namespace engine {
namespace {

struct Hook {
  std::uint64_t id;
  FramePhase phase;
  std::function<void()> run;
};

std::vector<Hook>& hooks() {
  static std::vector<Hook> list;
  return list;
}
std::uint64_t nextHookId = 1;

// Since the loop walks a copy, a hook added by a hook of the same phase first runs in the next
// frame, and one removed meanwhile still runs this once.
void RunHooks(FramePhase phase) {
  auto list = hooks();  // a hook may add or remove hooks
  for (auto& h : list)
    if (h.phase == phase) h.run();
}

}  // namespace

void FrameLoop::Step(double dt) {
  Time::SetInFrame(true);
  Time::BeginFrame(dt);
  RenderLog::Clear();
  MainThread::Drain();
  SceneManager::CompletePendingLoads();
  RunHooks(FramePhase::Early);
  // Touches or keys injected by an early hook are sampled here in the same frame; injected from an
  // Update they wait for the next one.
  Input::BeginFrame(&UICamera::IsOverUI);
  SceneRuntime::RunStarts();
  if (Physics::autoSimulation()) Physics::Simulate();
  SceneRuntime::RunUpdates();
  NavMeshWorld::Step(Time::deltaTime());
  TaskScheduler::RunFrameStep();
  Animator::UpdateAll(static_cast<float>(Time::deltaTime()));
  Animation::UpdateAll(static_cast<float>(Time::deltaTime()));
  PlayableDirector::UpdateAll(Time::deltaTime());
  SceneRuntime::RunLateUpdates();
  TrailRenderer::UpdateAll();
  RenderPass::Run();
  DrawList::Record();
  RunHooks(FramePhase::Render);
  TaskScheduler::RunEndOfFrameStep();
  SceneRuntime::RunDeferredDestruction();
  Time::SetInFrame(false);
}

void FrameLoop::SetPaused(bool paused) { SceneRuntime::BroadcastPause(paused); }
void FrameLoop::SetFocused(bool focused) { SceneRuntime::BroadcastFocus(focused); }
void FrameLoop::BroadcastQuit() { SceneRuntime::BroadcastQuit(); }

// Ids count up from 1 and Reset leaves the counter alone, so an id kept from before a Reset cannot
// remove a newer hook.
std::uint64_t FrameLoop::AddHook(FramePhase phase, std::function<void()> hook) {
  std::uint64_t id = nextHookId++;
  hooks().push_back({id, phase, std::move(hook)});
  return id;
}

void FrameLoop::RemoveHook(std::uint64_t id) {
  auto& list = hooks();
  std::erase_if(list, [id](const Hook& h) { return h.id == id; });
}

bool FrameLoop::inFrame() { return Time::inFrame(); }

void FrameLoop::Reset() {
  hooks().clear();
  Time::SetInFrame(false);
}

}  // namespace engine
