/*
 * Forwards static calls to Services under the class name, counts open handles, and carries text
 * messages over to the main thread. Send only queues a task. The receiver is looked up when that
 * task runs, so one set after Send but before delivery still gets the message.
 */
#include "platform/services/android.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/core/log.h"
#include "platform/core/main_thread.h"

namespace engine::services {
namespace {

std::atomic<int> openHandles{0};

struct Receiver {
  std::mutex mutex;
  std::shared_ptr<MessageReceiver> receiver;
};

Receiver& receiver() {
  static Receiver r;
  return r;
}

}  // namespace

AndroidJavaClass::AndroidJavaClass(std::string className) : className_(std::move(className)) {
  ++openHandles;
}

AndroidJavaClass::~AndroidJavaClass() { --openHandles; }

Value AndroidJavaClass::CallStatic(std::string_view method, Value args) const {
  return Services::Invoke(className_, method, std::move(args));
}

int AndroidJavaClass::OpenHandles() { return openHandles.load(); }

Value CurrentActivity() { return Value{{"$object", "currentActivity"}}; }

void AndroidMessages::Send(std::string object, std::string method, std::string text) {
  MainThread::Post([object = std::move(object), method = std::move(method), text = std::move(text)] {
    std::shared_ptr<MessageReceiver> r;
    {
      // The lock covers only the copy, so the receiver may itself call SetReceiver without
      // deadlock, and the shared pointer keeps it alive if it is replaced mid-call.
      std::lock_guard lock(receiver().mutex);
      r = receiver().receiver;
    }
    if (r && *r) (*r)(object, method, text);
    else Debug::LogWarning("Platform message to " + object + "." + method + " dropped: no receiver");
  });
}

void AndroidMessages::SetReceiver(MessageReceiver r) {
  std::lock_guard lock(receiver().mutex);
  // An empty function is stored as null, which clears the receiver.
  receiver().receiver = r ? std::make_shared<MessageReceiver>(std::move(r)) : nullptr;
}

}  // namespace engine::services
