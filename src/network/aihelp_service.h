#pragma once
// The customer-support service: initialised once with the build's support identifiers, given
// the player's identity, opens the FAQ view and keeps the unread-message count.
#include <atomic>
#include <cstdint>
#include <string>

class AIhelpService {
 public:
  static AIhelpService& Instance();

  // The first call turns the SDK's own logging off and initialises it; later calls do nothing.
  // Nothing here logs the key.
  void Initialize(const std::string& appkey, const std::string& domain, const std::string& appId);
  void UpdateUserInfo(const std::string& playerName, const std::string& playerUid,
                      const std::string& serverId, const std::string& tagString);
  // The last two arguments are not used: the conversation entry and the human-support button
  // are always shown.
  void ShowFAQs(const std::string& playerName, const std::string& playerUid, const std::string& serverId,
                const std::string& tagString, bool showContactButtonFlag, bool showConversationFlag);
  void SetSDKLanguage(const std::string&) {}
  // Starts the SDK's polling (once); every reported count is kept.
  void CheckUnreadMessage();
  int GetUnReadCount() const { return unReadCount.load(std::memory_order_acquire); }
  std::string GetVersion() const;

  static void ResetForTests();
  ~AIhelpService();

 private:
  AIhelpService() = default;
  std::atomic<int> unReadCount{0};
  bool _needInitialize = true;
  bool polling_ = false;
  std::uint64_t pollSubscription_ = 0;
};
