#pragma once
// The error the binding layer raises to native callers: a chunk that does not compile, a value
// that cannot be passed, a call from the wrong thread, a global that is not a function.
#include <stdexcept>
#include <string>

namespace engine::lua {

class LuaException : public std::runtime_error {
 public:
  // `source` names the layer operation that raised it, written as a call ("LuaState.DoString()").
  LuaException(const std::string& message, std::string source)
      : std::runtime_error(message), source_(std::move(source)) {}
  const std::string& source() const { return source_; }

 private:
  std::string source_;
};

}  // namespace engine::lua
