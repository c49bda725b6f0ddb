#include "platform/scene/object.h"

#include <unordered_map>

namespace engine {
namespace {

int nextId = 1;

std::unordered_map<int, Object*>& live() {
  // Never freed: objects owned by other statics may be destroyed at exit after this would be.
  static auto* map = new std::unordered_map<int, Object*>();
  return *map;
}

}  // namespace

Object::Object() : id_(nextId++), life_(std::make_shared<detail::ObjectLife>()) {
  life_->object = this;
  live()[id_] = this;
}

Object::~Object() { MarkDead(); }

void Object::MarkDead() {
  if (life_) life_->object = nullptr;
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
  auto it = live().find(id);
  return it == live().end() ? nullptr : it->second;
}

}  // namespace engine
