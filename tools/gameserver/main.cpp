// torvik-gameserver: the local game server on loopback.
//   torvik-gameserver [--host 127.0.0.1|::1] [--port N] [--echo] [--gzip] [--stall] [--seconds N]
// Prints "listening <host> <port>", then reads commands from standard input, one a line:
//   send TEXT | gzip TEXT | bad | close | echo on|off | quit
// It stops by itself after --seconds (default 600), at "quit" or at the end of its input.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "gameserver/game_server.h"
#include "platform/core/parse_number.h"

int main(int argc, char** argv) {
  gameserver::Options options;
  options.lifetime = std::chrono::seconds(600);
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    auto bad = [&](const std::string& value) {
      std::cerr << "bad value for " << arg << ": \"" << value << "\"\n";
      return 2;
    };
    if (arg == "--host") options.host = next();
    else if (arg == "--echo") options.echo = true;
    else if (arg == "--gzip") options.echoCompressed = true;
    else if (arg == "--stall") options.stall = true;
    else if (arg == "--port") {
      std::string value = next();
      auto port = engine::ParseNumber<std::uint16_t>(value);  // 0: an ephemeral port
      if (!port) return bad(value);
      options.port = *port;
    } else if (arg == "--seconds") {
      std::string value = next();
      auto seconds = engine::ParseNumber<int>(value);
      if (!seconds || *seconds <= 0) return bad(value);
      options.lifetime = std::chrono::seconds(*seconds);
    } else {
      std::cerr << "unknown argument: " << arg << "\n";
      return 2;
    }
  }
  if (options.host != "127.0.0.1" && options.host != "::1") {
    std::cerr << "only 127.0.0.1 or ::1\n";
    return 2;
  }
  gameserver::GameServer server(options);
  if (!server.Start()) return 1;
  std::cout << "listening " << options.host << " " << server.port() << std::endl;
  // Commands are read on their own thread so that the lifetime ends the program even while
  // standard input stays open.
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::string> lines;
  bool ended = false;
  std::thread([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.push_back(line);
      arrived.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    arrived.notify_all();
  }).detach();
  auto deadline = std::chrono::steady_clock::now() + options.lifetime;
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!arrived.wait_until(lock, deadline, [&] { return !lines.empty() || ended; })) break;
    if (lines.empty()) break;  // end of input
    std::string line = lines.front();
    lines.pop_front();
    lock.unlock();
    auto space = line.find(' ');
    std::string command = line.substr(0, space);
    std::string text = space == std::string::npos ? "" : line.substr(space + 1);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (command == "send") server.SendFrame(bytes, false);
    else if (command == "gzip") server.SendFrame(bytes, true);
    else if (command == "bad") server.SendRaw({0, 0, 0, 9, 1, 'n', 'o', 't', 'g', 'z', 'i', 'p', '!'});
    else if (command == "close") server.CloseClients();
    else if (command == "echo") server.SetEcho(text == "on", options.echoCompressed);
    else if (command == "quit") break;
    else std::cerr << "unknown command: " << command << "\n";
  }
  server.Stop();
  return 0;
}
