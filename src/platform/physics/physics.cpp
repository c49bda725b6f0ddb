/*
 * Answers ray casts by testing the box colliders one by one, and reports new trigger overlaps by
 * comparing the pairs found in this step with those kept from the step before. The remembered
 * pairs and the automatic-simulation flag outlive the calls and are what Reset() puts back. Ray
 * casts read neither of them, so casting and stepping do not affect each other here.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <utility>

#include "platform/physics/box_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/value.h"

namespace engine {
namespace {

// Simulate() does not look at this flag, so a direct call steps the world even while it is off.
std::atomic<bool> autoSimulationOn{true};

// Every box collider that exists, whatever its state.
std::vector<BoxCollider*> World() {
  std::vector<BoxCollider*> all;
  all.reserve(InMemoryList<BoxCollider>::Count());
  for (InMemoryList<BoxCollider>* entry : InMemoryList<BoxCollider>::Entries())
    all.push_back(entry->Instance());
  return all;
}

// Pairs of instance ids (smaller first) that overlapped at the last step. Ids are never reused,
// so a pair of destroyed colliders can only linger until the next step drops it.
std::set<std::pair<int, int>>& overlapping() {
  static std::set<std::pair<int, int>> pairs;
  return pairs;
}

bool TakesPart(const BoxCollider& c) { return c.isActiveAndEnabled(); }

bool OnLayer(const BoxCollider& c, std::uint32_t mask) {
  // The range check comes before the shift, because shifting a 32-bit value by 32 or more, or by a
  // negative count, is undefined. Layer 2 tests bit value 4.
  const int layer = c.gameObject()->layer();
  return layer >= 0 && layer < 32 && (mask & (std::uint32_t{1} << layer)) != 0;
}

}  // namespace

bool Physics::autoSimulation() { return autoSimulationOn.load(); }
void Physics::setAutoSimulation(bool on) { autoSimulationOn.store(on); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
  bool found = false;
  for (InMemoryList<BoxCollider>* entry : InMemoryList<BoxCollider>::Entries()) {
    BoxCollider* c = entry->Instance();
    if (!TakesPart(*c) || !OnLayer(*c, layerMask)) continue;
    // Each collider fills its own candidate, so the caller's hit stays untouched when nothing is
    // struck.
    RaycastHit candidate;
    if (!c->Raycast(origin, direction, candidate, maxDistance)) continue;
    if (found && (candidate.distance > hit.distance ||
                  (candidate.distance == hit.distance && c->GetInstanceID() > hit.collider->GetInstanceID())))
      continue;
    hit = candidate;
    found = true;
  }
  return found;
}

void Physics::Simulate() {
  std::vector<Ref<BoxCollider>> live;
  std::vector<OrientedBox> boxes;
  for (BoxCollider* c : World()) {
    if (!TakesPart(*c)) continue;
    live.emplace_back(c);
    boxes.push_back(c->WorldBox());
  }
  std::set<std::pair<int, int>> now;
  std::vector<std::pair<Ref<BoxCollider>, Ref<BoxCollider>>> entered;
  for (std::size_t i = 0; i < live.size(); ++i) {
    // Starting at i + 1 visits each pair once: 4 colliders give 6 tests.
    for (std::size_t j = i + 1; j < live.size(); ++j) {
      BoxCollider& a = *live[i];
      BoxCollider& b = *live[j];
      if (!a.isTrigger && !b.isTrigger) continue;
      if (a.gameObject() == b.gameObject()) continue;
      if (!OrientedBox::Overlap(boxes[i], boxes[j])) continue;
      // The spelled-out type copies the ids, whereas auto would keep the references that minmax
      // returns. Ids 9 and 4 become {4, 9}.
      const std::pair<int, int> key = std::minmax(a.GetInstanceID(), b.GetInstanceID());
      now.insert(key);
      if (!overlapping().contains(key)) entered.emplace_back(live[i], live[j]);
    }
  }
  // A pair that separated or had a collider disabled drops out here, so it is announced again when
  // it next overlaps.
  overlapping() = std::move(now);
  // Notices go out after the scan: a receiver may move, disable or destroy colliders.
  for (auto& [a, b] : entered) {
    if (a && b)
      a->gameObject()->SendMessage("OnTriggerEnter", Value(Ref<Object>(b.get())),
                                   SendMessageOptions::DontRequireReceiver);
    // Tested again because the first receiver may have destroyed either collider.
    if (a && b)
      b->gameObject()->SendMessage("OnTriggerEnter", Value(Ref<Object>(a.get())),
                                   SendMessageOptions::DontRequireReceiver);
  }
}

void Physics::Reset() {
  autoSimulationOn.store(true);
  overlapping().clear();
}

}  // namespace engine
