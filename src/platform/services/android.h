#pragma once
// The bridge to the Android-side classes: static calls on a class opened by its full name, and
// the messages by which the Android side answers later (one text to a named object's method).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/services/services.h"

namespace engine::services {

// A handle on one Android-side class; calls are recorded under the class name.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className);
  ~AndroidJavaClass();
  AndroidJavaClass(const AndroidJavaClass&) = delete;
  AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;

  const std::string& className() const { return className_; }
  // Calls the static method; a failure of the call throws ServiceError.
  Value CallStatic(std::string_view method, Value args = Value::array()) const;
  // The same, with the result read as T; a result of another type throws ServiceError.
  template <class T>
  T CallStatic(std::string_view method, Value args = Value::array()) const {
    Value v = CallStatic(method, std::move(args));
    try {
      return v.get<T>();
    } catch (const nlohmann::json::exception&) {
      throw ServiceError(className_ + "." + std::string(method) + ": result of another type");
    }
  }

  // Handles open right now (each call site must release its handle, also on failure).
  static int OpenHandles();

 private:
  std::string className_;
};

// The current activity, as an argument of a static call.
Value CurrentActivity();

using MessageReceiver =
    std::function<void(const std::string& object, const std::string& method, const std::string& text)>;

class AndroidMessages {
 public:
  // Any thread: the message is delivered on the main thread at the next drain of the queue.
  static void Send(std::string object, std::string method, std::string text);
  // Who delivers messages to named objects (the scene); without one a message is dropped with a warning.
  static void SetReceiver(MessageReceiver receiver);
};

}  // namespace engine::services
