#include "network/deeplink_handler.h"

#include "core/logger.h"
#include "platform/core/application.h"

bool DeeplinkHandler::_needInit = true;
std::vector<std::string> DeeplinkHandler::_ALL_URLS;

namespace {
// The device's activation notice is subscribed once per process; a test reset must not add a
// second listener that would record every address twice.
bool subscribed = false;
}  // namespace

void DeeplinkHandler::Init() {
  if (!_needInit) return;
  _needInit = false;
  OnDeeplinkActivated(engine::Application::absoluteURL());
  if (!subscribed) {
    subscribed = true;
    engine::Application::AddDeepLinkActivatedHandler(&DeeplinkHandler::OnDeeplinkActivated);
  }
}

void DeeplinkHandler::OnDeeplinkActivated(const std::string& url) {
  if (!url.empty()) _ALL_URLS.push_back(url);
}

int DeeplinkHandler::Count() { return static_cast<int>(_ALL_URLS.size()); }

std::optional<std::string> DeeplinkHandler::GetUrl(int index) {
  if (index >= 0 && index < Count()) return _ALL_URLS[static_cast<std::size_t>(index)];
  Logger::LogError("no url at index " + std::to_string(index) + " received yet");
  return std::nullopt;
}

void DeeplinkHandler::ResetForTests() {
  _needInit = true;
  _ALL_URLS.clear();
}
