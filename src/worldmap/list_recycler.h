#pragma once
// Trims registered pools of scene objects at a bounded speed: every `_recycleFrequency` seconds one
// pass destroys, from each registered list whose count exceeds its capacity, at most `speed` objects
// from the list's end. With checkStop the task ends after the first pass that destroyed nothing.
//
//   recycler->AddRecyclee(&pool, 120, 10);   // index 0
//   recycler->Run(false);                     // trims for as long as the component lives
//
// A list is registered by address and must outlive its registration (the pool component owns both).
// Entries whose object is already gone count as objects to drop and are removed with the rest.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"

class ListRecycler : public engine::MonoBehaviour {
 public:
  using Pool = std::vector<engine::Ref<engine::GameObject>>;
  std::string typeName() const override { return "ListRecycler"; }

  ListRecycler();

  // Registers at the next index: capacity trunc(RecycleCapacityFactor x max(capacity, 0)); a negative
  // speed becomes that capacity / 10, and a speed below 2 is 1. A null list is ignored.
  void AddRecyclee(Pool* list, std::int32_t capacity, std::int32_t speed);
  // Both values at index as given (no factor, no speed rule); an index out of range is ignored.
  void SetCapacityAndSpeed(std::int32_t capacity, std::int32_t speed, std::int32_t index);
  void RemoveRecycleListAfterIndex(std::int32_t index);
  void Run(bool checkStop);
  void Stop();
  bool running() const { return task_.valid() && !task_.isDone(); }
  // One trimming pass; the number of objects destroyed.
  std::int32_t RecyclePass();

  std::int32_t _recycleFrequency;
  std::vector<Pool*> _recycleList;
  std::vector<std::int32_t> _supposeCapacity;
  std::vector<std::int32_t> _speed;
  bool checkStop = false;
  std::int32_t _recycleIndex = 0;
  std::int32_t _countToRecycle = 0;
  std::int32_t _removeIndex = 0;

 private:
  engine::Task Trim();
  engine::Coroutine task_;
};
