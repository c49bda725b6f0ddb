/*
 * Shortens overfull pools from a coroutine, using three parallel vectors in which one index names
 * a pool, its capacity and its speed. AddRecyclee appends to all three and
 * RemoveRecycleListAfterIndex cuts all three, which keeps them aligned. Run replaces a running
 * Trim task with a new one; Trim waits, then calls RecyclePass, and repeats.
 */
#include "worldmap/list_recycler.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/type_registry.h"
#include "worldmap/terrain_utils.h"

ENGINE_REGISTER_TYPE(ListRecycler, "ListRecycler", engine::MonoBehaviour, )

ListRecycler::ListRecycler() : _recycleFrequency(TerrainUtils::RecycleFrequency) {}

void ListRecycler::AddRecyclee(Pool* list, std::int32_t capacity, std::int32_t speed) {
  if (list == nullptr) return;
  const auto stored =
      static_cast<std::int32_t>(std::trunc(TerrainUtils::RecycleCapacityFactor * std::max(capacity, 0)));
  // With stored 125 a negative speed becomes 12, with stored 5 it becomes 0. The next line raises
  // 0 to 1, so an overfull pool still shrinks.
  if (speed < 0) speed = stored / 10;
  if (speed < 2) speed = 1;
  _recycleList.push_back(list);
  _supposeCapacity.push_back(stored);
  _speed.push_back(speed);
}

void ListRecycler::SetCapacityAndSpeed(std::int32_t capacity, std::int32_t speed, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(_recycleList.size())) return;
  _supposeCapacity[index] = capacity;
  _speed[index] = speed;
}

void ListRecycler::RemoveRecycleListAfterIndex(std::int32_t index) {
  // index is the number of entries kept: 2 keeps entries 0 and 1, and 0 or less drops them all.
  const auto keep = static_cast<std::size_t>(std::max(index, 0));
  if (keep >= _recycleList.size()) return;
  _recycleList.resize(keep);
  _supposeCapacity.resize(keep);
  _speed.resize(keep);
}

void ListRecycler::Run(bool stopWhenIdle) {
  checkStop = stopWhenIdle;
  Stop();
  task_ = StartCoroutine(Trim());
}

void ListRecycler::Stop() {
  if (task_.valid()) StopCoroutine(task_);
  task_ = {};
}

std::int32_t ListRecycler::RecyclePass() {
  std::int32_t destroyed = 0;
  for (_recycleIndex = 0; _recycleIndex < static_cast<std::int32_t>(_recycleList.size()); ++_recycleIndex) {
    Pool& list = *_recycleList[_recycleIndex];
    const auto n = static_cast<std::int32_t>(list.size());
    const std::int32_t c = _supposeCapacity[_recycleIndex];
    if (n == 0 || n <= c) continue;
    _countToRecycle = std::min(_speed[_recycleIndex], n - c);
    // With 130 objects, capacity 120 and speed 4 this is 126; erasing there four times removes the
    // last four, since the later ones move down a place.
    _removeIndex = n - _countToRecycle;
    for (std::int32_t k = 0; k < _countToRecycle; ++k) {
      if (engine::GameObject* go = list[_removeIndex].get()) engine::Object::Destroy(go);
      list.erase(list.begin() + _removeIndex);
      ++destroyed;
    }
  }
  return destroyed;
}

engine::Task ListRecycler::Trim() {
  co_await engine::NextFrame{};
  while (true) {
    co_await engine::WaitForSeconds(_recycleFrequency);
    if (RecyclePass() == 0 && checkStop) co_return;
  }
}
