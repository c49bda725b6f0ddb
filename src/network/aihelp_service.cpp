/*
 * Passes support requests to the AIHelp SDK through one service made on first use. Polling started
 * by CheckUnreadMessage feeds unReadCount through a callback until the service is destroyed.
 */
#include "network/aihelp_service.h"

#include <memory>

#include "platform/services/sdk.h"

namespace sdk = engine::services;

namespace {
std::unique_ptr<AIhelpService>& instance() {
  static std::unique_ptr<AIhelpService> p;
  return p;
}
}  // namespace

AIhelpService& AIhelpService::Instance() {
  auto& p = instance();
  if (!p) p.reset(new AIhelpService());
  return *p;
}

void AIhelpService::ResetForTests() { instance().reset(); }

AIhelpService::~AIhelpService() {
  // The polling callback captures this, so the subscription has to end before the object does.
  if (polling_) sdk::Services::Unsubscribe(pollSubscription_);
}

void AIhelpService::Initialize(const std::string& appkey, const std::string& domain,
                               const std::string& appId) {
  // After one successful start further calls do nothing, even with different arguments.
  if (!_needInitialize) return;
  sdk::aihelp::EnableLogging(false);
  sdk::aihelp::Init(appkey, domain, appId, "");
  // Only a successful start counts: an SDK error reaches the caller and a later call tries again.
  _needInitialize = false;
}

void AIhelpService::UpdateUserInfo(const std::string& playerName, const std::string& playerUid,
                                   const std::string& serverId, const std::string& tagString) {
  // The SDK takes the uid before the name, the reverse of this method; both are strings, so a swap
  // would still compile.
  sdk::aihelp::UpdateUserInfo(playerUid, playerName, serverId, tagString);
}

void AIhelpService::ShowFAQs(const std::string& playerName, const std::string& playerUid,
                             const std::string& serverId, const std::string& tagString, bool, bool) {
  UpdateUserInfo(playerName, playerUid, serverId, tagString);
  sdk::aihelp::ShowAllFAQSections(sdk::aihelp::FaqConfig{
      .showConversationAlways = true, .botSupport = true, .alwaysShowHumanSupportInBot = true});
}

void AIhelpService::CheckUnreadMessage() {
  // A second call must not start a second poll.
  if (polling_) return;
  pollSubscription_ = sdk::aihelp::StartUnreadMessageCountPolling(
      [this](int count) { unReadCount.store(count, std::memory_order_release); });
  // Set after the subscription exists: if starting throws, a later call can retry and the
  // destructor has nothing to unsubscribe.
  polling_ = true;
}

std::string AIhelpService::GetVersion() const { return sdk::aihelp::GetSDKVersion(); }
