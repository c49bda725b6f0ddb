/*
 * Runs the sound-pack download as a chain of single jobs on the main thread. StartTask fills an
 * empty queue through CheckResource, and StartTaskJob moves the front job into lastTask, hooks up
 * its callbacks and starts it. The job's reports then drive the chain: completion writes the local
 * index and goes through AfterJob to the next job, while a break-off sets the shared pause flag
 * and waits for a network before Resume drops the job and goes on. lastTask marks the running job,
 * so it has to be cleared before AfterJob or the next job would not start.
 */
#include "assets/download_handler.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "assets/catalogue_text.h"
#include "core/logger.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace {

// The name field of an index line.
std::string_view NameField(std::string_view line) { return line.substr(0, line.find('=')); }

}  // namespace

std::shared_ptr<DownloadHandler> DownloadHandler::Create(engine::MonoBehaviour* owner, std::string url,
                                                         std::string folderName,
                                                         const std::string& bundleFolder) {
  std::shared_ptr<DownloadHandler> h(new DownloadHandler());
  h->owner = owner;
  h->url = std::move(url);
  h->folderName = std::move(folderName);
  std::string path = (std::filesystem::path(bundleFolder) / h->folderName).string();
  std::replace(path.begin(), path.end(), '\\', '/');
  h->localPath = path + "/";
  if (h->url.empty()) engine::Debug::LogError("Url is Null");
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) {
    std::filesystem::create_directories(path, ec);
    if (ec) Logger::LogError("Cannot create the sound-pack folder " + path + ": " + ec.message());
  }
  return h;
}

DownloadHandler::~DownloadHandler() {
  // The running job's thread stops with the job; its late reports find nothing.
  tasks.clear();
  lastTask.reset();
}

void DownloadHandler::RegistEvent(TorvikHot::Callback2<float, float> newListener,
                                  TorvikHot::Callback<> finish, TorvikHot::Callback<> interrupt) {
  listener = std::move(newListener);
  onFinish = std::move(finish);
  onInterrupt = std::move(interrupt);
}

SoundPackIndex::Entries DownloadHandler::LoadLocalCfg() const {
  auto text = TorvikHot::AssetsRes::ReadWholeFile(ConfigPath());
  if (!text) return {};
  return SoundPackIndex::Parse(*text, false);
}

// The remote index starts as the full list and the local one cuts it down; what is left becomes
// the queue. With remote a (hash 1), b (hash 2), c (hash 3) and local a (hash 1), b (hash 9), a is
// erased while b and c are queued. False also comes back when the remote index could not be read,
// since an empty list queues nothing.
bool DownloadHandler::CheckResource() {
  SoundPackIndex::Entries remote = DownloadJob::GetServerCfg(url);
  const SoundPackIndex::Entries local = LoadLocalCfg();
  std::vector<DownLoadItem> adopted;
  for (const auto& [name, localItem] : local) {
    const DownLoadItem* remoteItem = remote.Find(name);
    if (remoteItem == nullptr) continue;
    if (!remoteItem->HasHash()) {
      remote.Erase(name);  // nothing to compare, nothing to fetch
    } else if (!localItem.HasHash()) {
      adopted.push_back(*remoteItem);  // still fetched
    } else if (*remoteItem->hash == *localItem.hash) {
      remote.Erase(name);
    }
  }
  tasks.clear();
  for (const auto& [name, item] : remote) {
    totalSize += item.itemSize;
    tasks.push_back(DownloadJob::Create(url, localPath, item));
  }
  if (!adopted.empty()) RecordEntries(adopted, false);
  return !tasks.empty();
}

// When the check queues nothing, StartTaskJob returns at once and onFinish is not called.
void DownloadHandler::StartTask() {
  if (tasks.empty()) CheckResource();
  StartTaskJob();
}

void DownloadHandler::StartTaskJob() {
  if (tasks.empty() || lastTask) return;
  lastTask = tasks.front();
  tasks.pop_front();
  Attach(*lastTask);
  lastTask->StartDownLoad();
}

void DownloadHandler::Attach(DownloadJob& job) {
  job.onLoading += TorvikHot::Callback<float>::Bind(this, &DownloadHandler::OnLoading);
  job.onComplete += TorvikHot::Callback<>::Bind(this, &DownloadHandler::GetNextTask);
  job.onInterrupt += TorvikHot::Callback<>::Bind(this, &DownloadHandler::OnInterrupt);
}

void DownloadHandler::Detach(DownloadJob& job) {
  job.onLoading -= TorvikHot::Callback<float>::Bind(this, &DownloadHandler::OnLoading);
  job.onComplete -= TorvikHot::Callback<>::Bind(this, &DownloadHandler::GetNextTask);
  job.onInterrupt -= TorvikHot::Callback<>::Bind(this, &DownloadHandler::OnInterrupt);
}

void DownloadHandler::OnLoading(float bytes) {
  progress += static_cast<std::int64_t>(bytes);
  // The sums stay 64-bit because a float holds whole numbers exactly only up to 16,777,216; the
  // rounding touches just the values handed to the listener.
  listener(static_cast<float>(progress), static_cast<float>(totalSize));
}

void DownloadHandler::GetNextTask() {
  if (!lastTask) return;
  // A job reports completion after its file has been moved into place, so a line added here names
  // a file that has already arrived.
  RecordEntries({lastTask->item}, true);
  Detach(*lastTask);
  lastTask.reset();
  AfterJob();
}

// Reached after a finished job and after a broken one, so onFinish means that the queue has run
// out, not that all files arrived.
void DownloadHandler::AfterJob() {
  if (tasks.empty()) onFinish();
  else StartTaskJob();
}

void DownloadHandler::OnInterrupt() {
  isPause.store(true, std::memory_order_release);
  onInterrupt();
  if (!owner) {
    Logger::LogError("Sound pack: no component to wait for the network on");
    return;
  }
  // The frame task gets a weak reference, so the wait does not keep the mirror alive. lastTask
  // stays set meanwhile, which keeps StartTask from starting a second job.
  owner->StartCoroutine(CheckNetworkReachable(weak_from_this()));
}

engine::Task DownloadHandler::CheckNetworkReachable(std::weak_ptr<DownloadHandler> self) {
  for (;;) {
    // Tested before the first wait, so a job that broke off for another reason, such as status 404
    // with the network up, is passed over without the one-second delay.
    if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) break;
    const double next = engine::Time::realtimeSinceStartup() + 1.0;
    engine::WaitUntil oneSecond([next] { return engine::Time::realtimeSinceStartup() >= next; });
    co_await oneSecond;
  }
  if (auto handler = self.lock()) handler->Resume();
}

void DownloadHandler::Resume() {
  // Cleared before AfterJob, because a job running while the flag is set writes nothing.
  isPause.store(false, std::memory_order_release);
  if (lastTask) {
    Detach(*lastTask);
    lastTask.reset();
  }
  AfterJob();
}

std::vector<std::string> DownloadHandler::GetLocalConfigContent() {
  const std::string path = ConfigPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::string error;
    if (!TorvikHot::AssetsRes::ReplaceFile(path, "", &error))
      Logger::LogError("Cannot create " + path + ": " + error);
    return {};
  }
  auto text = TorvikHot::AssetsRes::ReadWholeFile(path);
  return text ? SoundPackIndex::Lines(*text) : std::vector<std::string>{};
}

void DownloadHandler::RecordEntries(const std::vector<DownLoadItem>& entries, bool appendMissing) {
  std::vector<std::string> lines = GetLocalConfigContent();
  std::unordered_map<std::string_view, const DownLoadItem*> byName;
  for (const DownLoadItem& e : entries) byName[e.itemName] = &e;
  std::unordered_map<std::string_view, bool> seen;
  bool changed = false;
  for (std::string& line : lines) {
    // A line without '=' is compared as a whole, since substr up to npos takes everything.
    auto it = byName.find(NameField(line));
    if (it == byName.end()) continue;
    // Keyed by the name held in `entries`, not by the line's own text, which the assignment below
    // replaces; a view of that text would dangle.
    seen[it->first] = true;
    std::string updated = it->second->ToString();
    if (updated != line) {
      line = std::move(updated);
      changed = true;
    }
  }
  if (appendMissing)
    for (const DownLoadItem& e : entries)
      if (!seen.count(e.itemName)) {
        lines.push_back(e.ToString());
        changed = true;
      }
  if (!changed) return;
  std::string text(SoundPackIndex::kByteOrderMark);
  for (const std::string& line : lines) text += line + "\n";
  std::string error;
  if (!TorvikHot::AssetsRes::ReplaceFile(ConfigPath(), text, &error))
    Logger::LogError("Cannot write " + ConfigPath() + ": " + error);
}
