#pragma once
// The login scene's sign-on component. Waits for the Android permission check, prepares the
// process, then runs sign-on attempts: a fresh script state, the progress screen, a name lookup
// that tells whether the sign-on host is reached over IPv6, and "ssoGetServerList" with a 15 s
// limit. A failed attempt moves to the next sign-on address; once every address has failed in a
// cycle the player may retry or leave. A good answer (OnHttpRequestResponed) fills the settings and
// creates the main object. Also serves the scripts: soft restart, account change, the two merge
// queries and the forwarding of error log lines. Main thread, except the lookup answer and the
// log capture.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "boot/sso_answer.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class NameLookup;
class Resolver;
}  // namespace engine

class GameStart : public engine::MonoBehaviour {
 public:
  using JsonObject = SSOAnswer;
  using StringCallback = std::function<void(const std::string&)>;

  static constexpr const char* MainGOName = "Main";
  static constexpr const char* GATrackerName = "GATracker";
  // The push-messaging sender id written to the preference "SenderId" (deployment configuration).
  static inline std::string PushSenderId = "100000000001";

  // --- offered to the scripts ---
  static void CaptureError(StringCallback callback);
  static void ChangeAccount(const std::string& authKey, std::int64_t uid);
  void RestartGame();
  void SSOMergeQueryUser(const std::string& userId, const std::string& channel, const std::string& channelUID,
                         const std::string& verificationCode, StringCallback callback);
  void SSOMergeQuerySMS(const std::string& userId, const std::string& cellId, StringCallback callback);

  // --- the sign-on steps ---
  void ConnectSSO();
  // Applies a sign-on answer; what it throws is a failed attempt.
  void OnHttpRequestResponed(const std::string& answerText);
  void ReConnectSSO(const std::string& error);
  void InitMainGo();

  // The resolver of the IPv6 test (the system's by default); tests put their own.
  static void SetResolver(std::shared_ptr<engine::Resolver> resolver);
  // Forgets the script callback and the queued errors, and the resolver (tests).
  static void ResetForTests();

  bool _awakeDone = false;
  int retryCount = 0;
  std::map<std::string, std::string> reconnectErrors;

  bool isIPV6() const { return lookup_->isIPV6.load(std::memory_order_acquire); }

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Written by the lookup's worker thread: the family first, the answer flag last.
  struct LookupFlags {
    std::atomic<bool> isIPV6{false};
    std::atomic<bool> checkIPV6{false};
  };

  void DoOnAwake();
  engine::Task Connect();
  engine::Task RestartInternal();
  engine::Task MergeQuery(std::string url, std::string api, StringCallback callback);
  // A good answer in its steps: the client settings (true when the log viewer was opened now),
  // the script globals, the server's catalogue, then the main object or the upgrade box.
  void ApplyGoodAnswer(const JsonObject& answer);
  bool ApplySettings(const JsonObject& answer);
  void PushScriptGlobals(const JsonObject& answer, bool logViewerOpened);
  void StoreCatalogue(const JsonObject& answer);
  void ContinueOrUpgrade(const JsonObject& answer);
  void ApplyErrorAnswer(const JsonObject& answer);
  void ShowConnectFail();
  static void DeliverCapturedErrors();

  // Box buttons and other late callers reach this component only while it lives.
  std::function<void(std::function<void(GameStart&)>)> Later();

  std::shared_ptr<GameStart*> self_ = std::make_shared<GameStart*>(this);
  std::shared_ptr<LookupFlags> lookup_ = std::make_shared<LookupFlags>();
  std::shared_ptr<engine::NameLookup> pendingLookup_;
};
