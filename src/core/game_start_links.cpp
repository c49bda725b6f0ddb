/*
 * Holds one process-wide set of replaceable callbacks and wraps them in free functions for the
 * sign-on code. The wrappers fetch the set at call time, so a link set or reset later counts from
 * the next call on. Wrappers built on CallLink log a warning when their link is empty; the others
 * fall back quietly.
 */
#include "core/game_start_links.h"

#include "core/logger.h"

namespace {
GameStartLinks& links() {
  static GameStartLinks l;
  return l;
}

// An empty link yields a value-initialised result, so CreateMain gives nullptr. The void case
// needs its own branch, since there is no void value to build.
template <class F, class... Args>
auto CallLink(const F& link, const char* what, Args&&... args) {
  using R = decltype(link(std::forward<Args>(args)...));
  if (!link) {
    Logger::LogWarning(std::string("Sign-on: not connected: ") + what);
    if constexpr (!std::is_void_v<R>) return R{};
    else return;
  } else {
    return link(std::forward<Args>(args)...);
  }
}
}  // namespace

GameStartLinks& GameStartLinks::Current() { return links(); }

void GameStartLinks::Reset() { links() = GameStartLinks{}; }

namespace GameStartCalls {
void ShowBox(SignOnBox box) { CallLink(links().showMessageBox, "message box", std::move(box)); }
// Without a text source the key itself is shown.
std::string Text(const std::string& key) { return links().getString ? links().getString(key) : key; }
bool ResManagerExists() { return links().resManagerExists && links().resManagerExists(); }
void DownloadBundles() { CallLink(links().downloadBundles, "opening update"); }
void DestroyDontDestroyGo() { CallLink(links().destroyDontDestroyGo, "persistent root"); }
engine::GameObject* CreateMain() { return CallLink(links().createMainFromTemplate, "main object template"); }
void ShowLoading(bool show) {
  if (links().showLoadingUI) links().showLoadingUI(show);
}
void ClearSounds() {
  if (links().clearSounds) links().clearSounds();
}
void PlayLoginMusic() {
  if (links().playLoginMusic) links().playLoginMusic();
}
void StopServicesForRestart() {
  if (links().stopServicesForRestart) links().stopServicesForRestart();
}
}  // namespace GameStartCalls
