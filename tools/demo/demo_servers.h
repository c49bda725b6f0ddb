#pragma once
// The local servers of the demo (`torvik-client --demo`) and of the whole-road tests: the sign-on
// server, two content servers of the built server content and the game server, all on 127.0.0.1
// with ephemeral ports, running in this process until stopped. The sign-on answer lists the content
// servers and carries the sign-on catalogue the content builder wrote for what they serve. The
// game server echoes every message, compressed when it starts with "gz:".
#include <filesystem>
#include <memory>
#include <string>

#include "content/server_content.h"
#include "contentserver/content_server.h"
#include "gameserver/game_server.h"
#include "signon/sign_on_server.h"

namespace demo {

inline constexpr char kCompressedPrefix[] = "gz:";

class DemoServers {
 public:
  // The folder below the built content that the content servers serve.
  static constexpr const char* kServerFolder = content::kServerOutputFolder;

  // False (logged) when a server cannot start. `contentFolder` is the built sample content.
  bool Start(const std::filesystem::path& contentFolder);
  void Stop();
  // The sign-on address the build record gets.
  std::string signOnUrl() const;
  // The running servers (null before Start).
  gameserver::GameServer* game() const { return game_.get(); }
  contentserver::ContentCluster* content() const { return content_.get(); }
  signon::SignOnServer* signOn() const { return signOn_.get(); }

 private:
  std::unique_ptr<gameserver::GameServer> game_;
  std::unique_ptr<contentserver::ContentCluster> content_;
  std::unique_ptr<signon::SignOnServer> signOn_;
};

// The build record of the built-in resources ("RuntimeData"), with its sign-on addresses
// replaced by `signOnUrl` when that is not empty. "{}" when the resources have none.
std::string BuildRecordText(const std::string& signOnUrl);

}  // namespace demo
