/*
 * Starts the demo's servers in the order their addresses are needed: the game and content servers
 * come first, because the sign-on record names their ephemeral ports. BuildRecordText then puts
 * the sign-on address into the client's build record. When Start returns false, servers already
 * started are still held, and Stop ends them.
 */
#include "demo/demo_servers.h"

#include <nlohmann/json.hpp>

#include "assets/catalogue_text.h"
#include "content/server_content.h"
#include "content/sound_pack_content.h"
#include "core/runtime_data.h"
#include "platform/assets/resources.h"
#include "platform/core/log.h"

namespace demo {

bool DemoServers::Start(const std::filesystem::path& contentFolder) {
  gameserver::Options options;
  options.echo = true;
  options.compressPrefix = kCompressedPrefix;
  options.lifetime = std::chrono::hours(24);
  game_ = std::make_unique<gameserver::GameServer>(options);
  if (!game_->Start()) {
    engine::Debug::LogError("Demo: the game server did not start");
    return false;
  }
  const std::string gameAddress = "127.0.0.1:" + std::to_string(game_->port());
  // Content built without server outputs is served as an empty folder: every fetch answers 404.
  const auto served = contentFolder / kServerFolder;
  // A folder that already exists is no error, and with ec a failure does not throw.
  std::error_code ec;
  std::filesystem::create_directories(served, ec);
  // The day-long lifetime replaces the ten-minute default, after which the servers would stop by
  // themselves in the middle of a session.
  content_ = std::make_unique<contentserver::ContentCluster>(
      served, 2, contentserver::ContentServerOptions{.lifetime = std::chrono::hours(24)});
  if (!content_->Start()) {
    engine::Debug::LogError("Demo: the content servers did not start");
    return false;
  }
  signOn_ = std::make_unique<signon::SignOnServer>();
  if (!signOn_->Start()) {
    engine::Debug::LogError("Demo: the sign-on server did not start");
    return false;
  }
  signon::SignOnRecord record = signon::SignOnRecord::Local(content_->addressList(), gameAddress);
  // The sound pack sits beside the bundles on the first content server.
  record.down_sound = (*content_)[0].baseUrl() + content::kSoundPackFolder + "/";
  // The sign-on answer announces what the content servers serve: the catalogue the content builder
  // wrote beside the served folder.
  const auto catalogue = contentFolder / content::kSignOnCatalogueFile;
  // A catalogue that is not there only costs a warning, and the demo runs without bundles; one
  // that throws while being read ends the start.
  try {
    if (auto text = TorvikHot::AssetsRes::ReadWholeFile(catalogue.string()))
      record.catalogueText = std::move(*text);
    else
      engine::Debug::LogWarning("Demo: no " + catalogue.string() + ", the sign-on answer lists no bundles");
  } catch (const std::exception& e) {
    engine::Debug::LogError("Demo: cannot read " + catalogue.string() + ": " + e.what());
    return false;
  }
  // Handed over last, once addresses and catalogue are filled in; the record is moved from and
  // must not be used afterwards.
  signOn_->SetRecord(std::move(record));
  engine::Debug::Log("Demo: sign-on server " + signOn_->baseUrl() + ", content servers " +
                     content_->addressList() + ", game server " + gameAddress);
  return true;
}

// Stops in the reverse order of starting. The null checks let it run before Start or after one
// that failed halfway.
void DemoServers::Stop() {
  if (signOn_) signOn_->Stop();
  if (content_) content_->Stop();
  if (game_) game_->Stop();
}

std::string DemoServers::signOnUrl() const { return signOn_ ? signOn_->baseUrl() : std::string(); }

std::string BuildRecordText(const std::string& signOnUrl) {
  nlohmann::json record = nlohmann::json::object();
  auto stored = engine::Resources::Load<engine::TextAsset>(TorvikBuild::Util::RUNTIMEDATA_FILENAME,
                                                           engine::AssetKind::Text);
  if (stored) {
    // The false turns exceptions off: broken text gives a discarded value, which is no object, so
    // the record stays {}. Valid JSON of another kind, such as an array, is dropped the same way.
    auto parsed = nlohmann::json::parse(stored->text(), nullptr, false);
    if (parsed.is_object()) record = std::move(parsed);
  }
  // Replaces the whole list with this one address and leaves the other keys as stored.
  if (!signOnUrl.empty()) record["_serverSSOUrls"] = nlohmann::json::array({signOnUrl});
  return record.dump();
}

}  // namespace demo
