#pragma once
// The local servers of `--demo`: the sign-on server, two content servers of the built server
// content and the game server, all on 127.0.0.1 with ephemeral ports, running in this process
// until the host stops. The sign-on answer lists the content servers and carries the sign-on
// catalogue the content builder wrote for what they serve.
#include <filesystem>
#include <memory>
#include <string>

#include "content/server_content.h"
#include "contentserver/content_server.h"
#include "gameserver/game_server.h"
#include "signon/sign_on_server.h"

namespace host {

class DemoServers {
 public:
  // The folder below the built content that the content servers serve.
  static constexpr const char* kServerFolder = content::kServerOutputFolder;

  // False (logged) when a server cannot start. `contentFolder` is the built sample content.
  bool Start(const std::filesystem::path& contentFolder);
  void Stop();
  // The sign-on address the build record gets.
  std::string signOnUrl() const;

 private:
  std::unique_ptr<gameserver::GameServer> game_;
  std::unique_ptr<contentserver::ContentCluster> content_;
  std::unique_ptr<signon::SignOnServer> signOn_;
};

// The build record of the built-in resources ("RuntimeData"), with its sign-on addresses
// replaced by `signOnUrl` when that is not empty. "{}" when the resources have none.
std::string BuildRecordText(const std::string& signOnUrl);

}  // namespace host
