#include "platform/scene/object.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// Assets may be made on worker threads (decoding), so ids and the live table are thread-safe.
std::atomic<int> nextId{1};
std::mutex liveMutex;

std::unordered_map<int, Object*>& live() {
  // Never freed: objects owned by other statics may be destroyed at exit after this would be.
  static auto* map = new std::unordered_map<int, Object*>();
  return *map;
}

}  // namespace

Object::Object() : id_(nextId++), life_(std::make_shared<detail::ObjectLife>()) {
  life_->object = this;
  std::lock_guard lock(liveMutex);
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
