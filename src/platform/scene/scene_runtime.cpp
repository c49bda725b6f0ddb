/*
 * Owns the game objects and scene records and drives the component lifecycle from waking to
 * destruction. Adopt takes in objects and Register behaviours; Activate wakes and enables them,
 * RunStarts must reach a behaviour before the update steps will call it, and
 * RunDeferredDestruction frees what QueueDestroy collected. Lifecycle notices run component code
 * that may create, disable or destroy objects, so the walks here use snapshots of Ref handles or
 * read the behaviour slot again. Everything shares one State.
 */
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/main_thread.h"

namespace engine {
namespace {

struct State {
  std::map<int, std::unique_ptr<GameObject>> objects;  // by instance id = creation order
  // Held by pointer so that a record keeps its address while the list grows. Closing a scene does
  // not remove its record.
  std::vector<std::unique_ptr<SceneRuntime::SceneData>> scenes;
  // Starts at 1, leaving 0 to mean no scene.
  int nextSceneHandle = 1;
  int active = 0;
  int persistent = 0;
  std::vector<MonoBehaviour*> behaviours;  // null slots are compacted after each frame
  // Refs, so an object freed before the queue is worked through reads as null and is skipped.
  std::vector<Ref<Object>> destroyQueue;
};

State& state() {
  // Never freed: tearing the world down at exit would run component code after other statics died.
  static auto* s = new State();
  return *s;
}

// Runs one lifecycle notice; an exception is logged and the step goes on.
template <class F>
void Notice(Component* c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // The component is null when a whole batch runs, and the log entry then carries no name.
    Debug::LogException(e.what(), c ? c->name() : std::string());
  }
}

// The objects of a subtree that change with its root: the root and, below it, objects whose own
// flag is set (the others keep their state).
std::vector<Ref<GameObject>> AffectedSubtree(GameObject* root) {
  std::vector<Ref<GameObject>> out;
  std::vector<Transform*> stack{root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    out.emplace_back(t->gameObject());
    const auto& kids = t->children();
    // Pushed in reverse so that the stack gives children back in sibling order, parents first. A
    // root with children A and B, where A has a child A1, yields root, A, A1, B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if ((*it)->gameObject()->activeSelf()) stack.push_back(*it);
  }
  return out;
}

// A snapshot, because a notice may add or remove components on the object being walked. Removed
// ones then read as null, and added ones are not part of this walk.
std::vector<Ref<Component>> ComponentsOf(GameObject* go) {
  std::vector<Ref<Component>> out;
  for (const auto& c : go->components()) out.emplace_back(c.get());
  return out;
}

}  // namespace

GameObject* SceneRuntime::Adopt(std::unique_ptr<GameObject> go) {
  auto& s = state();
  GameObject* raw = go.get();
  s.objects[raw->GetInstanceID()] = std::move(go);
  // Objects may be created before any scene is loaded; an "Untitled" scene is then opened to hold
  // them.
  if (!FindScene(s.active)) s.active = CreateScene("Untitled", -1).handle;
  // Set before AddRoot, which finds the root list through this handle.
  raw->sceneHandle_ = s.active;
  AddRoot(raw);
  return raw;
}

void SceneRuntime::Register(Component* c) {
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
    // The slot is the behaviour's index in the list, which lets Unregister clear the entry without
    // a search. It has to match the real position at all times.
    mb->slot_ = state().behaviours.size();
    state().behaviours.push_back(mb);
  }
}

void SceneRuntime::Unregister(Component* c) {
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
    auto& list = state().behaviours;
    // The entry is set to null rather than erased, because the frame loops walk by index and a
    // shift would make them skip a behaviour. The comparison makes a repeated call harmless.
    if (mb->slot_ < list.size() && list[mb->slot_] == mb) list[mb->slot_] = nullptr;
    mb->slot_ = static_cast<std::size_t>(-1);
  }
}

void SceneRuntime::AwakeAndEnable(Component* c) {
  Ref<Component> ref(c);
  if (!c->awake_) {
    // Set before the call, so Awake runs once even if it throws or leads back here by toggling its
    // object.
    c->awake_ = true;
    Notice(c, [&] { c->Awake(); });
  }
  // Awake may have destroyed or deactivated its own object. The ref is tested first, since c may
  // point to freed memory by now.
  if (!ref || c->destroying_ || !c->gameObject()->activeInHierarchy()) return;
  if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_ && !b->enableNotified_) EnableBehaviour(b);
}

void SceneRuntime::EnableBehaviour(Behaviour* b) {
  if (b->enableNotified_) return;
  // Flipped before the notice, so a nested call during OnEnable does nothing. The flag also pairs
  // the notices: OnDisable goes only to a behaviour that got OnEnable.
  b->enableNotified_ = true;
  Notice(b, [&] { b->OnEnable(); });
}

void SceneRuntime::DisableBehaviour(Behaviour* b) {
  if (!b->enableNotified_) return;
  b->enableNotified_ = false;
  Notice(b, [&] { b->OnDisable(); });
}

void SceneRuntime::Activate(GameObject* root) {
  for (auto& ref : AffectedSubtree(root)) {
    GameObject* go = ref.get();
    if (!go || go->destroying_) continue;
    for (auto& cref : ComponentsOf(go)) {
      Component* c = cref.get();
      // Tested again for each component, because an earlier one's Awake may have deactivated the
      // object.
      if (!c || c->destroying_ || !go->activeInHierarchy()) continue;
      AwakeAndEnable(c);
    }
  }
}

void SceneRuntime::Deactivate(GameObject* root) {
  for (auto& ref : AffectedSubtree(root)) {
    GameObject* go = ref.get();
    if (!go) continue;
    for (auto& cref : ComponentsOf(go)) {
      Component* c = cref.get();
      if (!c) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c)) DisableBehaviour(b);
      // Read through the ref again, since OnDisable may have destroyed the component.
      if (auto* mb = dynamic_cast<MonoBehaviour*>(cref.get())) TaskScheduler::StopAll(mb);
    }
  }
}

void SceneRuntime::QueueDestroy(Object* o) {
  if (!MainThread::IsMainThread()) {
    Debug::LogError("Destroy of '" + o->name() + "' refused: not on the main thread");
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    // A second request for the same object ends here, so it is queued once.
    if (go->destroyPending_ || go->destroying_) return;
    go->destroyPending_ = true;
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c)) {
      Debug::LogError(
          "Destroying the transform component is not permitted; destroy its game object instead.");
      return;
    }
    if (c->destroyPending_ || c->destroying_) return;
    c->destroyPending_ = true;
  }
  state().destroyQueue.emplace_back(o);
}

void SceneRuntime::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  if (!MainThread::IsMainThread()) {
    Debug::LogError("Destroy of a component of '" + c->name() + "' refused: not on the main thread");
    return;
  }
  if (dynamic_cast<Transform*>(c)) {
    Debug::LogError("Destroying the transform component is not permitted; destroy its game object instead.");
    return;
  }
  c->destroying_ = true;
  Ref<Component> ref(c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) DisableBehaviour(b);
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) TaskScheduler::StopAll(mb);
  // A component that never woke, such as one on an object that was never active, gets no
  // OnDestroy.
  if (c->awake_) Notice(c, [&] { c->OnDestroy(); });
  // OnDestroy may have destroyed the whole game object and this component with it, and nothing
  // below may touch c then.
  if (!ref) return;
  Unregister(c);
  c->MarkDead();
  GameObject* go = c->gameObject();
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    // Ownership is taken out before the erase, so the destructor runs once the list is whole
    // again.
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
  }
}

void SceneRuntime::DestroyObjectNow(GameObject* root) {
  if (root->destroying_) return;
  if (!MainThread::IsMainThread()) {
    Debug::LogError("Destroy of '" + root->name() + "' refused: not on the main thread");
    return;
  }
  // Collect the whole subtree first; notices run while everything is still in place.
  std::vector<Ref<GameObject>> subtree;
  root->transform()->Walk([&](Transform& t) {
    // Objects that an outer call is already destroying are left to that call.
    if (!t.gameObject()->destroying_) subtree.emplace_back(t.gameObject());
  });
  // The whole subtree is flagged before the first notice, so a notice that tries to destroy one of
  // these objects again returns at once.
  for (auto& ref : subtree)
    if (GameObject* go = ref.get()) go->destroying_ = true;
  // A pass of its own, so every OnDisable in the subtree comes before the first OnDestroy.
  for (auto& ref : subtree) {
    GameObject* go = ref.get();
    if (!go) continue;
    for (auto& cref : ComponentsOf(go)) {
      if (auto* b = dynamic_cast<Behaviour*>(cref.get())) DisableBehaviour(b);
      if (auto* mb = dynamic_cast<MonoBehaviour*>(cref.get())) TaskScheduler::StopAll(mb);
    }
  }
  for (auto& ref : subtree) {
    GameObject* go = ref.get();
    if (!go) continue;
    for (auto& cref : ComponentsOf(go)) {
      Component* c = cref.get();
      if (!c || c->destroying_) continue;
      // Makes DestroyComponentNow return early if an OnDestroy below asks for this component.
      c->destroying_ = true;
      if (c->awake_) Notice(c, [&] { c->OnDestroy(); });
    }
  }
  // The parent's child list or the scene's root list must drop the object before it is freed, or
  // it would keep a dangling pointer.
  if (Transform* p = root->transform()->parent()) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), root->transform()), siblings.end());
    root->transform()->parent_ = nullptr;
    root->RefreshActiveInHierarchy();
  } else {
    RemoveRoot(root);
  }
  // Children first, so no freed object is reachable from a live one.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    if (GameObject* go = it->get()) Free(go);
}

void SceneRuntime::Free(GameObject* go) {
  // Handles read as missing before any destructor runs.
  for (const auto& c : go->components_) {
    // Clears the behaviour's slot, so a frame loop that is running now finds null there instead of
    // a freed pointer.
    Unregister(c.get());
    c->MarkDead();
  }
  go->MarkDead();
  auto& s = state();
  auto it = s.objects.find(go->GetInstanceID());
  if (it == s.objects.end()) return;
  // Moved out of the map before the erase, so the destructors run when the map no longer lists the
  // object.
  std::unique_ptr<GameObject> owned = std::move(it->second);
  s.objects.erase(it);
}

void SceneRuntime::AddRoot(GameObject* go, int index) {
  SceneData* scene = FindScene(go->sceneHandle_);
  if (!scene) return;
  auto& roots = scene->roots;
  // A negative index or one past the end appends. With three roots, index 1 inserts before the
  // second and index 3 appends.
  if (index < 0 || index >= static_cast<int>(roots.size())) roots.push_back(go);
  else roots.insert(roots.begin() + index, go);
}

void SceneRuntime::RemoveRoot(GameObject* go) {
  SceneData* scene = FindScene(go->sceneHandle_);
  if (!scene) return;
  auto& roots = scene->roots;
  roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
}

template <class F>
void SceneRuntime::ForEachActiveBehaviour(F&& f) {
  auto& list = state().behaviours;
  // The count is fixed at the start, so behaviours added during the walk wait for the next one.
  // The second bound covers a list that shrinks meanwhile, and indexing survives a reallocation.
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n && i < list.size(); ++i) {
    MonoBehaviour* mb = list[i];
    if (!mb || mb->destroying_ || !mb->isActiveAndEnabled()) continue;
    f(mb);
  }
}

void SceneRuntime::RunStarts() {
  ForEachActiveBehaviour([](MonoBehaviour* mb) {
    if (mb->started_ || !mb->awake_) return;
    // Set before the call, so a Start that throws is not repeated on the next frame.
    mb->started_ = true;
    Notice(mb, [&] { mb->Start(); });
  });
}

// Behaviours that queue themselves on a runner are stepped by it, a run of consecutive ones at
// a time; any other behaviour ends the run first, so the order is the list's. Started behaviours
// that are not due are queued too: an earlier one of the run may enable them.
void SceneRuntime::RunFrameStep(FrameStep step) {
  auto& list = state().behaviours;
  FrameBatch* open = nullptr;
  auto runOpen = [&] {
    // The open batch is cleared before it runs, so the next queued behaviour begins a new run. No
    // component is named, since the batch stands for several.
    if (FrameBatch* batch = std::exchange(open, nullptr)) Notice(nullptr, [&] { batch->Run(step); });
  };
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n && i < list.size(); ++i) {
    MonoBehaviour* mb = list[i];
    if (!mb || mb->destroying_ || !mb->started_) continue;
    // Worked out before queueing and passed along, so the runner also learns of behaviours that
    // are not due at this point.
    bool due = mb->enabled_ && mb->gameObject()->activeInHierarchy();
    if (FrameBatch* batch = mb->QueueFrameStep(step, due)) {
      // Say A1 and A2 queue on one runner, X on none and B1 on another. A1 and A2 collect, X makes
      // them run and then runs itself, and B1 is run by the call after the loop.
      if (batch != open) runOpen();
      open = batch;
      continue;
    }
    if (open) {
      // The run may have disabled or destroyed this one.
      runOpen();
      // Read from the list again, because Unregister sets the slot to null when the behaviour was
      // destroyed.
      mb = list[i];
      if (!mb || mb->destroying_ || !mb->isActiveAndEnabled()) continue;
    } else if (!due) {
      continue;
    }
    if (step == FrameStep::Update) Notice(mb, [&] { mb->Update(); });
    else Notice(mb, [&] { mb->LateUpdate(); });
  }
  // Runs the batch still open when the list ends.
  runOpen();
}

void SceneRuntime::RunUpdates() { RunFrameStep(FrameStep::Update); }

void SceneRuntime::RunLateUpdates() { RunFrameStep(FrameStep::LateUpdate); }

void SceneRuntime::BroadcastPause(bool paused) {
  ForEachActiveBehaviour([&](MonoBehaviour* mb) { Notice(mb, [&] { mb->OnApplicationPause(paused); }); });
}

void SceneRuntime::BroadcastFocus(bool focused) {
  ForEachActiveBehaviour([&](MonoBehaviour* mb) { Notice(mb, [&] { mb->OnApplicationFocus(focused); }); });
}

void SceneRuntime::BroadcastQuit() {
  ForEachActiveBehaviour([](MonoBehaviour* mb) { Notice(mb, [&] { mb->OnApplicationQuit(); }); });
}

void SceneRuntime::RunDeferredDestruction() {
  auto& s = state();
  // OnDestroy may destroy more; those go in the same pass (bounded against endless chains).
  for (int round = 0; round < 64 && !s.destroyQueue.empty(); ++round) {
    // Taken out first, because OnDestroy code adds to the queue while this batch is worked
    // through. Whatever is left after the last round stays queued for the next call.
    auto batch = std::move(s.destroyQueue);
    s.destroyQueue.clear();
    for (auto& ref : batch)
      if (Object* o = ref.get()) Object::DestroyImmediate(o);
  }
  // Compact the behaviour list.
  auto& list = s.behaviours;
  // Closes the gaps in place and keeps the order: [A, null, B] becomes [A, B], and B's slot goes
  // from 2 to 1. Indices shift, so this must not happen inside a walk of the list.
  std::size_t w = 0;
  for (std::size_t r = 0; r < list.size(); ++r) {
    if (!list[r]) continue;
    list[r]->slot_ = w;
    list[w++] = list[r];
  }
  list.resize(w);
}

// Finds loaded scenes only; one that is closed or still waiting to load gives null. SceneRecord
// below finds those too.
SceneRuntime::SceneData* SceneRuntime::FindScene(int handle) {
  for (auto& sc : state().scenes)
    if (sc->handle == handle && sc->loaded) return sc.get();
  return nullptr;
}

const SceneRuntime::SceneData* SceneRuntime::SceneRecord(int handle) {
  for (auto& sc : state().scenes)
    if (sc->handle == handle) return sc.get();
  return nullptr;
}

SceneRuntime::SceneData* SceneRuntime::FindSceneByName(const std::string& name) {
  // If several loaded scenes share the name, the one created first is returned.
  for (auto& sc : state().scenes)
    if (sc->loaded && sc->name == name && sc->handle != state().persistent) return sc.get();
  return nullptr;
}

std::vector<SceneRuntime::SceneData*> SceneRuntime::OpenScenes() {
  std::vector<SceneData*> out;
  for (auto& sc : state().scenes)
    if (sc->loaded && sc->handle != state().persistent) out.push_back(sc.get());
  return out;
}

SceneRuntime::SceneData& SceneRuntime::CreateScene(std::string name, int buildIndex) {
  auto& s = state();
  auto sc = std::make_unique<SceneData>();
  // Handles are not reused, and Reset keeps the counter, so an old handle cannot come to mean a
  // newer scene.
  sc->handle = s.nextSceneHandle++;
  sc->name = std::move(name);
  sc->buildIndex = buildIndex;
  s.scenes.push_back(std::move(sc));
  return *s.scenes.back();
}

void SceneRuntime::CloseScene(int handle) {
  SceneData* sc = FindScene(handle);
  if (!sc) {
    // A scene whose load never ran just closes.
    for (auto& rec : state().scenes)
      if (rec->handle == handle) rec->closed = true;
    return;
  }
  // Copied, because each destroy edits the scene's root list. The refs cover a root whose
  // OnDestroy destroys another root.
  auto roots = sc->roots;
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (GameObject* go = r.get()) DestroyObjectNow(go);
  // The record stays (closed) so that handles still tell their name.
  if ((sc = FindScene(handle))) {
    // The scene was looked up again for this, as OnDestroy code ran in between.
    sc->loaded = false;
    sc->closed = true;
    sc->roots.clear();
  }
  auto& s = state();
  if (s.active == handle) {
    auto open = OpenScenes();
    // Falls back to the earliest created open scene, or to 0 when none is left; the next Adopt or
    // activeScene call then opens an "Untitled" one.
    s.active = open.empty() ? 0 : open.front()->handle;
  }
}

int SceneRuntime::activeScene() {
  auto& s = state();
  // Asking for the active scene can therefore create one; the result is never 0.
  if (!FindScene(s.active)) s.active = CreateScene("Untitled", -1).handle;
  return s.active;
}

void SceneRuntime::setActiveScene(int handle) {
  // The persistent scene may not become active, or newly created objects would land in it and
  // outlive scene changes.
  if (FindScene(handle) && handle != state().persistent) state().active = handle;
}

int SceneRuntime::persistentScene() {
  auto& s = state();
  // Created on first use, which includes a mere comparison with a handle, and again after Reset.
  if (!FindScene(s.persistent)) s.persistent = CreateScene("DontDestroyOnLoad", -1).handle;
  return s.persistent;
}

void SceneRuntime::MoveToScene(GameObject* root, int handle) {
  // Only a root can move, since a child stays in its parent's scene.
  if (root->transform()->parent() || root->sceneHandle_ == handle || !FindScene(handle)) return;
  // Must come before the handles change: RemoveRoot finds the old scene through sceneHandle_, and
  // AddRoot then finds the new one.
  RemoveRoot(root);
  root->transform()->Walk([handle](Transform& t) { t.gameObject()->sceneHandle_ = handle; });
  AddRoot(root);
}

std::vector<GameObject*> SceneRuntime::AllObjects() {
  std::vector<GameObject*> out;
  out.reserve(state().objects.size());
  for (auto& [id, go] : state().objects)
    if (!go->destroying_) out.push_back(go.get());
  return out;
}

// Also counts objects in the middle of being destroyed, which AllObjects leaves out.
std::size_t SceneRuntime::ObjectCount() { return state().objects.size(); }

void SceneRuntime::Reset() {
  TaskScheduler::Reset();
  auto& s = state();
  s.destroyQueue.clear();
  s.behaviours.clear();
  // Moved out so that destructors run against an empty object map. No OnDisable or OnDestroy is
  // sent from here; the objects are just flagged and freed.
  auto objects = std::move(s.objects);
  s.objects.clear();
  for (auto& [id, go] : objects) go->destroying_ = true;
  objects.clear();
  s.scenes.clear();
  s.active = 0;
  s.persistent = 0;
}

}  // namespace engine
