/*
 * Starts and stops the demo's in-process servers and builds the record that points the client at
 * them. The game server goes up first because its port becomes part of the sign-on record.
 * BuildRecordText then puts the sign-on address into the build record that the client loads.
 */
#include "demo_servers.h"

#include <nlohmann/json.hpp>

#include "core/runtime_data.h"
#include "platform/assets/resources.h"
#include "platform/core/log.h"

namespace host {

bool DemoServers::Start() {
  gameserver::Options options;
  options.echo = true;
  options.lifetime = std::chrono::hours(24);
  game_ = std::make_unique<gameserver::GameServer>(options);
  if (!game_->Start()) {
    engine::Debug::LogError("Demo: the game server did not start");
    return false;
  }
  const std::string gameAddress = "127.0.0.1:" + std::to_string(game_->port());
  signOn_ = std::make_unique<signon::SignOnServer>();
  if (!signOn_->Start()) {
    engine::Debug::LogError("Demo: the sign-on server did not start");
    return false;
  }
  signOn_->SetRecord(signon::SignOnRecord::Local(signOn_->baseUrl() + "cdn/", gameAddress));
  engine::Debug::Log("Demo: sign-on server " + signOn_->baseUrl() + ", game server " + gameAddress);
  return true;
}

void DemoServers::Stop() {
  if (signOn_) signOn_->Stop();
  if (game_) game_->Stop();
}

std::string DemoServers::signOnUrl() const { return signOn_ ? signOn_->baseUrl() : std::string(); }

std::string BuildRecordText(const std::string& signOnUrl) {
  nlohmann::json record = nlohmann::json::object();
  auto stored = engine::Resources::Load<engine::TextAsset>(TorvikBuild::Util::RUNTIMEDATA_FILENAME,
                                                           engine::AssetKind::Text);
  if (stored) {
    // The false turns off exceptions: malformed text gives a discarded value, which is no object,
    // so the record stays "{}" and can still take the sign-on address.
    auto parsed = nlohmann::json::parse(stored->text(), nullptr, false);
    if (parsed.is_object()) record = std::move(parsed);
  }
  if (!signOnUrl.empty()) record["_serverSSOUrls"] = nlohmann::json::array({signOnUrl});
  return record.dump();
}

}  // namespace host
