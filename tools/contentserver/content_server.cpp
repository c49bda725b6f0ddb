/*
 * Serves files below a root folder over loopback HTTP, accepts uploads, and can be told to
 * misbehave on chosen requests. A GET goes through Choose for its behaviour, Resolve for its file
 * and Serve for its body; a POST goes to HandleUpload, which uses Resolve too. Request handlers
 * and callers share the behaviour settings and the logs under mutex_. A watchdog thread ends the
 * server when its lifetime runs out. ContentCluster runs several such servers on one root.
 */
#include "contentserver/content_server.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "platform/core/log.h"

namespace contentserver {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSliceBytes = 64 * 1024;

bool IsLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

// The bytes of one open file handed out at offsets; one per answer, so answers never share a position.
struct OpenFile {
  std::ifstream in;
  std::size_t size = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

}  // namespace

ContentServer::ContentServer(std::filesystem::path root, ContentServerOptions options)
    : root_(std::move(root)), options_(std::move(options)) {
  http_.server().Get("/(.*)",
                     [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
  http_.server().Post(
      "/(.*)", [this](const httplib::Request& req, httplib::Response& res) { HandleUpload(req, res); });
}

ContentServer::~ContentServer() { Stop(); }

bool ContentServer::Start() {
  if (!IsLoopbackHost(options_.host)) {
    engine::Debug::LogError("content server: not a loopback address: " + options_.host);
    return false;
  }
  // A second call while running changes nothing and starts no second watchdog.
  if (running()) return true;
  std::error_code ec;
  if (!fs::is_directory(root_, ec)) {
    engine::Debug::LogError("content server: no folder " + root_.string());
    return false;
  }
  if (!http_.Start(options_.host == "localhost" ? "127.0.0.1" : options_.host, options_.port)) {
    engine::Debug::LogError("content server: cannot listen on " + options_.host);
    return false;
  }
  const auto lifetime = options_.lifetime;
  watchdog_ = std::thread([this, lifetime] {
    // The loopback server's own pause doubles as the stop signal: false means Stop came first.
    if (http_.Pause(lifetime)) {
      engine::Debug::LogWarning("content server: lifetime over, stopping " + baseUrl());
      http_.server().stop();
    }
  });
  return true;
}

// The order matters: stopping http_ ends the watchdog's Pause, so join need not wait out the
// lifetime.
void ContentServer::Stop() {
  http_.Stop();
  if (watchdog_.joinable()) watchdog_.join();
}

void ContentServer::SetBehaviour(ContentBehaviour behaviour) {
  std::lock_guard lock(mutex_);
  standing_ = behaviour;
}

void ContentServer::QueueBehaviour(ContentBehaviour behaviour) {
  std::lock_guard lock(mutex_);
  queued_.push_back(behaviour);
}

// Replaces the rule for the same pathPart, or just drops it when behaviour is empty. A replaced
// rule goes to the end, and Choose takes the first match.
void ContentServer::SetBehaviourFor(const std::string& pathPart, std::optional<ContentBehaviour> behaviour) {
  std::lock_guard lock(mutex_);
  std::erase_if(pathRules_, [&](const auto& rule) { return rule.first == pathPart; });
  if (behaviour) pathRules_.emplace_back(pathPart, *behaviour);
}

std::vector<ContentRequest> ContentServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t ContentServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::size_t ContentServer::requestCount(const std::string& pathPart) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(requests_.begin(), requests_.end(),
                    [&](const ContentRequest& r) { return r.path.find(pathPart) != std::string::npos; }));
}

std::vector<ContentUpload> ContentServer::uploads() const {
  std::lock_guard lock(mutex_);
  return uploads_;
}

// Stores the fileUpload part under the uid, in the folder of the request path: a POST to /up/x
// with uid 42 writes /up/42 below the root. Refused uploads are logged as well, with status 400.
void ContentServer::HandleUpload(const httplib::Request& req, httplib::Response& res) {
  ContentUpload upload;
  upload.path = req.path;
  const bool complete = req.has_file("uid") && req.has_file("localPath") && req.has_file("fileUpload");
  if (complete) {
    upload.uid = req.get_file_value("uid").content;
    upload.localPath = req.get_file_value("localPath").content;
    const auto file = req.get_file_value("fileUpload");
    upload.fileName = file.filename;
    upload.contentType = file.content_type;
    upload.bytes = file.content;
  }
  // The uid becomes a file name, so only 1 to 20 digits are accepted.
  const bool decimal = !upload.uid.empty() && upload.uid.size() <= 20 &&
                       upload.uid.find_first_not_of("0123456789") == std::string::npos;
  std::optional<fs::path> target;
  if (complete && decimal) {
    const std::size_t slash = upload.path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : upload.path.substr(0, slash + 1);
    target = Resolve(folder + upload.uid);
  }
  if (target) {
    std::error_code ec;
    fs::create_directories(target->parent_path(), ec);
    std::ofstream out(*target, std::ios::binary | std::ios::trunc);
    out.write(upload.bytes.data(), static_cast<std::streamsize>(upload.bytes.size()));
    upload.status = out ? 200 : 500;
  } else {
    upload.status = 400;
  }
  res.status = upload.status;
  res.set_content(upload.status == 200 ? "ok" : "bad upload", "text/plain");
  Record(upload.path, ContentMode::Answer, upload.status);
  std::lock_guard lock(mutex_);
  uploads_.push_back(std::move(upload));
}

void ContentServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

// Queued behaviours come before path rules, and the standing one applies last. Returns a copy, so
// the caller needs no lock while it answers.
ContentBehaviour ContentServer::Choose(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (!queued_.empty()) {
    ContentBehaviour next = queued_.front();
    queued_.pop_front();
    return next;
  }
  for (const auto& [part, behaviour] : pathRules_)
    if (path.find(part) != std::string::npos) return behaviour;
  return standing_;
}

void ContentServer::Record(const std::string& path, ContentMode mode, int status) {
  std::lock_guard lock(mutex_);
  requests_.push_back({path, mode, status});
}

// Maps a request path to a file below root_, or gives nothing. The file need not exist, which lets
// uploads use it for new names.
std::optional<fs::path> ContentServer::Resolve(const std::string& path) const {
  // Each segment must be a plain name: no empty, "." or ".." parts, no backslashes or NULs.
  fs::path file = root_;
  std::size_t start = path.empty() || path[0] != '/' ? 0 : 1;
  // The <= makes a trailing slash yield one more, empty segment, which is refused: for "a/" start
  // reaches 2, the length. For "a" it also reaches 2, past the length 1, and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == ".." ||
        segment.find_first_of(std::string("\\\0", 2)) != std::string::npos)
      return std::nullopt;
    file /= segment;
    start = end + 1;
  }
  std::error_code ec;
  // Resolves symbolic links, so a link that leads out of the root is caught by the check below.
  auto canonicalRoot = fs::weakly_canonical(root_, ec);
  auto canonicalFile = fs::weakly_canonical(file, ec);
  if (ec) return std::nullopt;
  // Compares whole path elements: for root /srv/a, the file /srv/ab gives ../ab and is refused,
  // where a plain prefix test would accept it.
  auto rel = canonicalFile.lexically_relative(canonicalRoot);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return file;
}

void ContentServer::Handle(const httplib::Request& req, httplib::Response& res) {
  const std::string path = req.path;
  // Chosen before the file is looked up, so a request for a missing file also uses up a queued
  // behaviour.
  ContentBehaviour behaviour = Choose(path);
  switch (behaviour.mode) {
    case ContentMode::ServerError:
      Record(path, behaviour.mode, 500);
      res.status = 500;
      res.set_content("internal error", "text/plain");
      return;
    case ContentMode::Stall:
      // Logged before the pause, so the request shows up in the counts while it is still held.
      Record(path, behaviour.mode, 0);
      http_.Pause(behaviour.stall);
      res.set_chunked_content_provider("application/octet-stream",
                                       [](std::size_t, httplib::DataSink&) { return false; });
      return;
    default: break;
  }
  auto file = Resolve(path);
  std::error_code ec;
  if (!file || !fs::is_regular_file(*file, ec)) {
    Record(path, behaviour.mode, 404);
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  Serve(*file, path, behaviour, res);
}

void ContentServer::Serve(const fs::path& file, const std::string& path, const ContentBehaviour& behaviour,
                          httplib::Response& res) {
  // Shared ownership keeps the file open after Serve returns, since the library calls the provider
  // later.
  auto open = std::make_shared<OpenFile>();
  open->in.open(file, std::ios::binary);
  std::error_code ec;
  open->size = static_cast<std::size_t>(fs::file_size(file, ec));
  if (!open->in || ec) {
    Record(path, behaviour.mode, 500);
    res.status = 500;
    res.set_content("cannot read", "text/plain");
    return;
  }
  // Logged as 200 before the body goes out, so a cut or altered body shows only in the mode.
  Record(path, behaviour.mode, 200);
  const std::size_t size = open->size;
  // A reset answer stops after half of the body; a wrong answer changes the middle byte.
  const std::size_t limit = behaviour.mode == ContentMode::Reset ? size / 2 : size;
  // For 10 bytes, Reset stops at 5 and WrongBytes changes the byte at offset 5; in other modes
  // changed is 10, past the last byte.
  const std::size_t changed = behaviour.mode == ContentMode::WrongBytes ? size / 2 : size;
  const std::size_t rate = behaviour.bytesPerSecond;
  if (limit == 0 && size > 0) {
    res.set_chunked_content_provider("application/octet-stream",
                                     [](std::size_t, httplib::DataSink&) { return false; });
    return;
  }
  // Announces the full size even for Reset, so the client can tell that the body is short.
  res.set_content_provider(
      size, "application/octet-stream",
      [this, open, limit, changed, rate](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (offset >= limit) return false;
        // At 5000 bytes per second slices shrink to 100 bytes; rates below 50 still send 1 byte at
        // a time.
        std::size_t slice = std::min({length, kSliceBytes, limit - offset});
        // Throttled bodies go out in small slices, so the rate holds within a fraction of a second.
        if (rate > 0) slice = std::min(slice, std::max<std::size_t>(1, rate / 50));
        std::string buffer(slice, '\0');
        open->in.seekg(static_cast<std::streamoff>(offset));
        open->in.read(buffer.data(), static_cast<std::streamsize>(slice));
        if (open->in.gcount() != static_cast<std::streamsize>(slice)) return false;
        if (changed >= offset && changed < offset + slice)
          buffer[changed - offset] ^= static_cast<char>(0x5A);
        if (!sink.write(buffer.data(), buffer.size())) return false;
        if (rate > 0) {
          // Due times count from the start, not from the last slice, so small delays do not add
          // up: at 1000 bytes per second, 500 bytes are due at 0.5 s.
          auto due = open->start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(double(offset + slice) / double(rate)));
          auto now = std::chrono::steady_clock::now();
          // A pause cut short by Stop also ends this answer.
          if (due > now && !http_.Pause(std::chrono::duration_cast<std::chrono::milliseconds>(due - now)))
            return false;
        }
        return true;
      });
}

ContentCluster::ContentCluster(std::filesystem::path root, int count, ContentServerOptions options) {
  for (int i = 0; i < count; ++i) servers_.push_back(std::make_unique<ContentServer>(root, options));
}

// Gives up at the first failure; servers already started run on until Stop or destruction.
bool ContentCluster::Start() {
  for (auto& server : servers_)
    if (!server->Start()) return false;
  return true;
}

void ContentCluster::Stop() {
  for (auto& server : servers_) server->Stop();
}

std::string ContentCluster::addressList() const {
  std::string list;
  for (const auto& server : servers_) {
    if (!list.empty()) list += ";";
    list += server->baseUrl();
  }
  return list;
}

std::size_t ContentCluster::requestCount(const std::string& pathPart) const {
  std::size_t total = 0;
  for (const auto& server : servers_) total += server->requestCount(pathPart);
  return total;
}

}  // namespace contentserver
