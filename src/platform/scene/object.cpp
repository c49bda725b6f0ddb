#include "platform/scene/object.h"

#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// Assets may be made on loader threads, so the id table is guarded.
std::mutex liveMutex;
int nextId = 1;

std::unordered_map<int, Object*>& live() {
  static std::unordered_map<int, Object*> map;
  return map;
}

}  // namespace

Object::Object() : life_(std::make_shared<detail::ObjectLife>()) {
  life_->object = this;
  std::lock_guard lock(liveMutex);
  id_ = nextId++;
  live()[id_] = this;
}

Object::~Object() { MarkDead(); }

void Object::MarkDead() {
  if (life_) life_->object = nullptr;
  std::lock_guard lock(liveMutex);
  live().erase(id_);
}

void Object::Destroy(Object* object) {
  if (object) object->DestroyLater();
}

void Object::DestroyImmediate(Object* object) {
  if (object) object->DestroyNow();
}

void Object::DestroyNow() { MarkDead(); }

Object* Object::FindByInstanceID(int id) {
  std::lock_guard lock(liveMutex);
  auto it = live().find(id);
  return it == live().end() ? nullptr : it->second;
}

}  // namespace engine
