#pragma once
// The component that gives the network script module "Network/NetworkManager" its game-server
// connection; it hosts that module as a LuaBehaviour (its lifecycle reaches the module). Scripts call
// SetServerURL, Send, Clear and ReConnect; the module receives "Receive"(bytes), at most one message per
// frame, and "OnConnStateChanged"(state), at most one state every 0.1 s of scaled time.
//
// The first Send while no connection exists runs the address test and then connects; nothing
// reconnects by itself. A send thread bound to its connection drains the send queue; the stream
// client's receive thread fills the receive queue. The send queue, the receive queue and the
// state list each have a lock of their own, and a fourth serialises changes of the current
// connection; no two are ever held together and none across a script call. Reports from a
// connection that is no longer current are ignored. Threads are never joined: each ends once
// its connection is dropped.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/lua_behaviour.h"
#include "core/string_bytes.h"
#include "network/network_url_tester.h"
#include "network/rtc_message.h"
#include "platform/net/name_lookup.h"
#include "platform/tasks/task.h"

class NetworkProcessor : public LuaBehaviour {
 public:
  static constexpr float CONNECT_TIMEOUT = 45.0f;
  static constexpr double STATE_INTERVAL = 0.1;  // seconds between two delivered states
  static constexpr const char* MODULE = "Network/NetworkManager";

  NetworkProcessor();
  ~NetworkProcessor() override;

  std::string typeName() const override { return "NetworkProcessor"; }

  // Scripts' operations.
  void SetServerURL(std::string_view ipv4, std::string_view ipv6, bool preferV6);
  void Send(TorvikHot::StringBytes bytes);
  void Clear();
  void ReConnect();

  // A missing message is ignored.
  void Send(std::shared_ptr<RTCMessage> message);

  // Name lookups of the address test and of the connections; the system's unless set (tests).
  // Set it before SetServerURL: it starts a new address test.
  void SetResolver(std::shared_ptr<engine::Resolver> resolver);
  const std::string& serverUrl() const { return serverUrl_; }
  // Whether a connection (of any state) is current.
  bool HasConnection() const;
  // Messages and states waiting: to be written, for "Receive", for "OnConnStateChanged".
  std::size_t PendingSends() const;
  std::size_t PendingReceives() const;
  std::size_t PendingStates() const;

  struct Shared;

 protected:
  void Awake() override;
  void Update() override;
  // Its Update does native work around the script's: called one by one, never in a run.
  engine::FrameBatch* QueueFrameStep(engine::FrameStep step, bool due) override {
    return step == engine::FrameStep::Update ? nullptr : LuaBehaviour::QueueFrameStep(step, due);
  }
  void OnDestroy() override;

 private:
  void SendInternal();
  void CreateSocketClient();
  engine::Task CheckNetState();

  std::shared_ptr<Shared> shared_;  // what the connection's threads may still reach
  std::shared_ptr<engine::Resolver> resolver_;
  std::unique_ptr<NetworkUrlTester> _netWorkTester;
  std::string serverUrl_;
};
