#pragma once
// A resolver that tests script: answers per host (addresses of either family, an empty list or
// a failure), delivered on a worker thread, optionally held back until the test releases them.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/name_lookup.h"

namespace testsupport {

class ScriptedResolver : public engine::Resolver {
 public:
  ~ScriptedResolver() override;

  void SetAddresses(const std::string& host, const std::vector<std::string>& addresses);
  void SetFailure(const std::string& host, const std::string& error);
  // Lookups of `host` wait until ReleaseHeld.
  void Hold(const std::string& host);
  // Answers every held lookup (on worker threads) and waits until they are delivered.
  void ReleaseHeld();
  // Makes the next Lookup call throw, as a resolver that cannot start.
  void FailToStart() { failToStart_ = true; }
  // Waits until every answer already given was delivered.
  void Settle();
  std::vector<std::string> asked() const;

  std::shared_ptr<engine::NameLookup> Lookup(const std::string& host,
                                             engine::LookupCallback callback) override;

 private:
  engine::LookupResult AnswerFor(const std::string& host) const;
  void Deliver(std::shared_ptr<engine::NameLookup> lookup, engine::LookupResult result);

  mutable std::mutex mutex_;
  std::map<std::string, engine::LookupResult> answers_;
  std::map<std::string, bool> held_;
  std::vector<std::pair<std::shared_ptr<engine::NameLookup>, std::string>> waiting_;
  std::vector<std::thread> workers_;
  std::vector<std::string> asked_;
  bool failToStart_ = false;
};

}  // namespace testsupport
