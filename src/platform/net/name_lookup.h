#pragma once
// Asynchronous host-name lookup. An answer arrives once, on a worker thread (numeric hosts may
// answer at once on the calling thread); a lookup that was abandoned answers nobody.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/ip_address.h"

namespace engine {

struct LookupResult {
  bool ok = false;                   // false: the lookup failed, see error
  std::vector<IPAddress> addresses;  // in the resolver's order; may be empty when ok
  std::string error;
};

using LookupCallback = std::function<void(const LookupResult&)>;

// One pending lookup. The resolver calls Complete; the asker may Abandon.
class NameLookup {
 public:
  explicit NameLookup(LookupCallback callback) : callback_(std::move(callback)) {}
  // Forgets the callback: a later answer is dropped. Does not wait for a running callback.
  void Abandon();
  bool Abandoned() const;
  // Runs the callback once unless abandoned; later calls do nothing.
  void Complete(const LookupResult& result);

 private:
  mutable std::mutex mutex_;
  LookupCallback callback_;
  bool abandoned_ = false;
};

class Resolver {
 public:
  virtual ~Resolver() = default;
  // Starts a lookup of `host`. Throws std::runtime_error when the lookup cannot be started.
  virtual std::shared_ptr<NameLookup> Lookup(const std::string& host, LookupCallback callback) = 0;

  // The system's resolver (getaddrinfo on a worker thread per lookup).
  static std::shared_ptr<Resolver> System();
};

}  // namespace engine
