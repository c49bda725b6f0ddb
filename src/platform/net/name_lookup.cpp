/*
 * Answers host lookups through a shared record that both the asker and a detached worker hold.
 * Lookup creates the record, then completes it at once for a numeric host or starts a thread that
 * resolves the name and completes it. The record's mutex guards the callback and the abandoned
 * flag, so Abandon and Complete may come from different threads.
 */
#include "platform/net/name_lookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <thread>

namespace engine {

void NameLookup::Abandon() {
  std::lock_guard<std::mutex> lock(mutex_);
  abandoned_ = true;
  callback_ = nullptr;
}

bool NameLookup::Abandoned() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return abandoned_;
}

void NameLookup::Complete(const LookupResult& result) {
  LookupCallback callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the callback out under the lock makes a second Complete find nothing; running it
    // after the lock is released lets it call Abandon without a deadlock.
    callback.swap(callback_);
  }
  if (callback) callback(result);
}

namespace {

LookupResult Resolve(const std::string& host) {
  LookupResult result;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps getaddrinfo from listing an address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (rc != 0) {
    result.error = gai_strerror(rc);
    return result;
  }
  result.ok = true;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
    IPAddress address = IPAddress::FromSockaddr(a->ai_addr);
    bool seen = false;
    for (const auto& known : result.addresses) seen = seen || known == address;
    if (!seen) result.addresses.push_back(address);
  }
  freeaddrinfo(list);
  return result;
}

class SystemResolver : public Resolver {
 public:
  std::shared_ptr<NameLookup> Lookup(const std::string& host, LookupCallback callback) override {
    auto lookup = std::make_shared<NameLookup>(std::move(callback));
    if (auto literal = IPAddress::Parse(host)) {
      LookupResult result;
      result.ok = true;
      result.addresses.push_back(*literal);
      // The callback runs here, before the caller has the returned record.
      lookup->Complete(result);
      return lookup;
    }
    // getaddrinfo cannot be interrupted: the worker owns only the lookup record and ends on its
    // own; an abandoned lookup's answer goes nowhere.
    std::thread([lookup, host] {
      // Saves the resolver call when the asker left before the thread got going.
      if (lookup->Abandoned()) return;
      lookup->Complete(Resolve(host));
    }).detach();
    return lookup;
  }
};

}  // namespace

std::shared_ptr<Resolver> Resolver::System() {
  static auto system = std::make_shared<SystemResolver>();
  return system;
}

}  // namespace engine
