/*
 * Answers name lookups from a table the test fills in, completing each one on a thread of its own.
 * Lookup notes the host, then throws if told to fail, parks the request if the host is held, or
 * delivers the answer. The mutex guards the table and the lists, but is not held by the worker
 * while it completes a lookup.
 */
#include "support/game_server_resolver.h"

#include <stdexcept>

namespace testsupport {

// A std::thread destroyed before it is joined ends the program. Lookups still held are not
// completed here.
ScriptedResolver::~ScriptedResolver() { Settle(); }

void ScriptedResolver::SetAddresses(const std::string& host, const std::vector<std::string>& addresses) {
  engine::LookupResult r;
  r.ok = true;
  for (const auto& a : addresses) r.addresses.push_back(*engine::IPAddress::Parse(a));
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[host] = r;
}

void ScriptedResolver::SetFailure(const std::string& host, const std::string& error) {
  engine::LookupResult r;
  r.error = error;
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[host] = r;
}

void ScriptedResolver::Hold(const std::string& host) {
  std::lock_guard<std::mutex> lock(mutex_);
  held_[host] = true;
}

// Reads the table without locking, so the caller must hold the mutex. A host with no entry gets an
// error result instead of an exception.
engine::LookupResult ScriptedResolver::AnswerFor(const std::string& host) const {
  auto it = answers_.find(host);
  if (it != answers_.end()) return it->second;
  engine::LookupResult r;
  r.error = "unknown host " + host;
  return r;
}

// Takes the mutex itself, so callers must have let go of it.
void ScriptedResolver::Deliver(std::shared_ptr<engine::NameLookup> lookup, engine::LookupResult result) {
  std::lock_guard<std::mutex> lock(mutex_);
  workers_.emplace_back([lookup, result] { lookup->Complete(result); });
}

std::shared_ptr<engine::NameLookup> ScriptedResolver::Lookup(const std::string& host,
                                                             engine::LookupCallback callback) {
  auto lookup = std::make_shared<engine::NameLookup>(std::move(callback));
  engine::LookupResult result;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Noted before the failure and hold checks, so asked() lists those lookups too.
    asked_.push_back(host);
    if (failToStart_) {
      // Cleared before throwing, so just one lookup fails per request.
      failToStart_ = false;
      throw std::runtime_error("resolver cannot start");
    }
    if (held_[host]) {
      waiting_.emplace_back(lookup, host);
      return lookup;
    }
    result = AnswerFor(host);
  }
  Deliver(lookup, result);
  return lookup;
}

// Answers are looked up now, not when the lookup was made, so a test can change a held host's
// answer before releasing it. All holds end here as well.
void ScriptedResolver::ReleaseHeld() {
  std::vector<std::pair<std::shared_ptr<engine::NameLookup>, std::string>> waiting;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting.swap(waiting_);
    held_.clear();
  }
  for (auto& [lookup, host] : waiting) {
    engine::LookupResult result;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      result = AnswerFor(host);
    }
    Deliver(lookup, result);
  }
  Settle();
}

// Joins outside the lock, because a callback may call Lookup, which needs the mutex. Such a call
// can add a new worker, so the loop repeats until a round finds none.
void ScriptedResolver::Settle() {
  for (;;) {
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      workers.swap(workers_);
    }
    if (workers.empty()) return;
    for (auto& w : workers) w.join();
  }
}

std::vector<std::string> ScriptedResolver::asked() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return asked_;
}

}  // namespace testsupport
