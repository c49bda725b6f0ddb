/*
 * Keeps the process-wide settings that the host writes and the engine reads, behind static
 * accessors. Nearly all of them live in one AppState, built with its defaults on first use and put
 * back by Reset. Reachability goes through a mutex, and the processor override is an atomic of its
 * own, because worker threads read both; the other accessors take no lock. Quit and OpenURL only
 * record the request, which the host picks up through quitRequested and openedUrls.
 */
#include "platform/core/application.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace engine {
namespace {

struct AppState {
  std::string persistent = "/tmp/torvik-data";
  std::string dataPath;
  std::string builtin;
  std::string identifier = "der.aradurereri.torvik";
  std::string absoluteUrl;
  std::string version = "2019.4.40f1";
  RuntimePlatform platform = RuntimePlatform::Android;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool quit = false;
  std::vector<std::string> opened;
  int width = 1280, height = 720, sleep = Screen::SystemSetting;
  float dpi = 0;
  int targetFrameRate = -1;
  int systemLanguage = 10;
};

// Reachability is read from worker threads by download code, so it is guarded.
std::mutex& stateMutex() {
  static std::mutex m;
  return m;
}

AppState& state() {
  // Built on the first call, so code that runs during static initialisation also finds the
  // defaults in place.
  static AppState s;
  return s;
}

}  // namespace

// The accessors that return a reference give the stored string itself: a later setter or Reset
// changes what the holder sees. Copy it to keep the value.
const std::string& Application::persistentDataPath() { return state().persistent; }
void Application::setPersistentDataPath(std::string p) { state().persistent = std::move(p); }
const std::string& Application::dataPath() { return state().dataPath; }
void Application::setDataPath(std::string p) { state().dataPath = std::move(p); }
const std::string& Application::builtinResourcesPath() { return state().builtin; }
void Application::setBuiltinResourcesPath(std::string p) { state().builtin = std::move(p); }
RuntimePlatform Application::platform() { return state().platform; }
void Application::setPlatform(RuntimePlatform p) { state().platform = p; }
std::string Application::version() { return state().version; }
void Application::setVersion(std::string v) { state().version = std::move(v); }
std::string Application::identifier() { return state().identifier; }
void Application::setIdentifier(std::string id) { state().identifier = std::move(id); }

NetworkReachability Application::internetReachability() {
  std::lock_guard lock(stateMutex());
  return state().reachability;
}
void Application::setInternetReachability(NetworkReachability r) {
  std::lock_guard lock(stateMutex());
  state().reachability = r;
}

namespace {
// Read by worker-pool sizing on any thread.
std::atomic<int> processorOverride{0};
}  // namespace

int Application::processorCount() {
  // Relaxed order is enough, as the number stands alone and publishes no other data.
  if (const int set = processorOverride.load(std::memory_order_relaxed); set > 0) return set;
  unsigned n = std::thread::hardware_concurrency();
  // The standard library may answer 0 when it cannot tell, and a pool sized from that would have
  // no workers.
  return n == 0 ? 1 : static_cast<int>(n);
}

void Application::setProcessorCount(int count) {
  // A negative count is stored as 0, so it also clears the override.
  processorOverride.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

void Application::Quit() { state().quit = true; }
bool Application::quitRequested() { return state().quit; }
void Application::OpenURL(const std::string& url) { state().opened.push_back(url); }
const std::vector<std::string>& Application::openedUrls() { return state().opened; }
const std::string& Application::absoluteURL() { return state().absoluteUrl; }
void Application::setAbsoluteURL(std::string url) { state().absoluteUrl = std::move(url); }

namespace {
// Kept outside AppState, so Reset leaves the handlers registered.
std::vector<std::function<void(const std::string&)>>& deepLinkHandlers() {
  static std::vector<std::function<void(const std::string&)>> handlers;
  return handlers;
}
}  // namespace

void Application::AddDeepLinkActivatedHandler(std::function<void(const std::string& url)> handler) {
  deepLinkHandlers().push_back(std::move(handler));
}
// Calls the handlers in the order they were added, before returning. The address is not stored, so
// absoluteURL keeps its earlier value.
void Application::ActivateDeepLink(const std::string& url) {
  for (const auto& handler : deepLinkHandlers()) handler(url);
}

void Application::Reset() {
  // The assignment below replaces reachability too, so it needs the same lock as the accessors of
  // that field.
  std::lock_guard lock(stateMutex());
  state() = AppState{};
  processorOverride.store(0, std::memory_order_relaxed);
}

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
void Screen::setResolution(int w, int h) {
  state().width = w;
  state().height = h;
}
int Screen::sleepTimeout() { return state().sleep; }
void Screen::setSleepTimeout(int v) { state().sleep = v; }
float Screen::dpi() { return state().dpi; }
void Screen::setDpi(float dpi) { state().dpi = dpi; }

int Application::targetFrameRate() { return state().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }
int Application::systemLanguage() { return state().systemLanguage; }
void Application::setSystemLanguage(int language) { state().systemLanguage = language; }

}  // namespace engine
