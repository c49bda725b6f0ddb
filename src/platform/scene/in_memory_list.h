#pragma once
// Every live instance of one class, whether or not its object is active or in a scene, and a
// query over them filtered by hide flags. A class joins by deriving from InMemoryList<Itself>:
//
//   class BoxCollider : public Behaviour, public InMemoryList<BoxCollider> { ... };
//   for (BoxCollider* box : ObjectsInMemory<BoxCollider>()) box->set_enabled(false);
//
// The list is kept as instances are made and freed, so a query walks the instances themselves
// rather than every object of the world. Main thread only, like the objects.
#include <cstddef>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace engine {

template <class T>
class InMemoryList {
 public:
  // How many live instances there are.
  static std::size_t Count() { return List().size(); }
  // Every live instance, in no particular order (kept as the base, which exists from the start
  // of construction to the end of destruction; read as T once the instance is made).
  static const std::vector<InMemoryList*>& Entries() { return List(); }
  T* Instance() { return static_cast<T*>(this); }

 protected:
  InMemoryList() {
    slot_ = List().size();
    List().push_back(this);
  }
  InMemoryList(const InMemoryList&) = delete;
  InMemoryList& operator=(const InMemoryList&) = delete;
  ~InMemoryList() {
    auto& list = List();
    if (slot_ >= list.size()) return;
    list[slot_] = list.back();
    list[slot_]->slot_ = slot_;
    list.pop_back();
  }

 private:
  static std::vector<InMemoryList*>& List() {
    static auto* list =
        new std::vector<InMemoryList*>();  // instances owned by statics may outlive it otherwise
    return *list;
  }
  std::size_t slot_ = 0;
};

// The instances whose own hide flags and whose object's hide flags are all clear: scene objects,
// active or not, without editor-only or internal ones. A copy, so the caller may change, make or
// destroy instances while it walks the result.
template <class T>
std::vector<T*> ObjectsInMemory() {
  std::vector<T*> out;
  const auto& all = InMemoryList<T>::Entries();
  out.reserve(all.size());
  for (InMemoryList<T>* entry : all) {
    T* item = entry->Instance();
    if (item->hideFlags() != HideFlags::None) continue;
    if constexpr (std::is_base_of_v<Component, T>) {
      GameObject* go = item->gameObject();
      if (go == nullptr || go->hideFlags() != HideFlags::None) continue;
    }
    out.push_back(item);
  }
  return out;
}

}  // namespace engine
