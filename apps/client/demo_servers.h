#pragma once
// The local servers of `--demo`: the sign-on server and the game server, both on 127.0.0.1 with
// ephemeral ports, running in this process until the host stops.
#include <memory>
#include <string>

#include "gameserver/game_server.h"
#include "signon/sign_on_server.h"

namespace host {

class DemoServers {
 public:
  // False (logged) when a server cannot start.
  bool Start();
  void Stop();
  // The sign-on address the build record gets.
  std::string signOnUrl() const;

 private:
  std::unique_ptr<gameserver::GameServer> game_;
  std::unique_ptr<signon::SignOnServer> signOn_;
};

// The build record of the built-in resources ("RuntimeData"), with its sign-on addresses
// replaced by `signOnUrl` when that is not empty. "{}" when the resources have none.
std::string BuildRecordText(const std::string& signOnUrl);

}  // namespace host
