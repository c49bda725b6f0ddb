#pragma once
// The utility class's check of an object argument: scripts pass nil or a destroyed object as
// null, which is an error raised into the calling script.
#include <stdexcept>
#include <string>

namespace lua_utility {

template <class T>
T& Required(T* object, const char* what) {
  if (object == nullptr) throw std::invalid_argument(std::string(what) + ": the object is missing");
  return *object;
}

}  // namespace lua_utility
