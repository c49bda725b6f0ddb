/*
 * Links the sound-pack download to its panel. The public entry points hand callbacks to the
 * ResManager, the callbacks record a state and two numbers, and LateUpdate turns that record into
 * the display or a script call. Start connects the clicks. What goes to the ResManager or a click
 * listener holds a Ref to the panel and tests it before use, since the panel may be gone by then.
 */
#include "assets/zombie_res_download.h"

#include <charconv>
#include <cmath>

#include "assets/download_handler.h"
#include "assets/res_manager.h"
#include "core/logger.h"
#include "core/lua_behaviour.h"
#include "core/lua_utility.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_button.h"

namespace {

ResManager* FrontDoor() {
  ResManager* front = ResManager::Instance();
  if (front == nullptr) Logger::LogWarning("ZombieResDownLoad: no ResManager for the sound pack");
  return front;
}

// Takes a count of tenths: 15 with "K" gives "1.5K".
std::string Tenths(long long tenths, const char* unit) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + unit;
}

}  // namespace

std::string ZombieResDownLoad::NumberToM(double n) {
  // Below 1,000 a whole number prints without a decimal point. Any other goes through float,
  // because LateUpdate passes floats widened to double, and their shortest float text is free of
  // the digits that widening would show.
  if (n < 1000) {
    if (n == std::floor(n)) return std::to_string(static_cast<long long>(n));
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(n));
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(n);
  }
  // Dividing by a tenth of the unit and flooring cuts the decimal: 1,536 gives 15 and "1.5K", and
  // 999,999 gives 9,999 and "999.9K", so it does not round up into the next unit.
  if (n < 1000000) return Tenths(static_cast<long long>(std::floor(n / 100)), "K");
  return Tenths(static_cast<long long>(std::floor(n / 100000)), "M");
}

void ZombieResDownLoad::Start() {
  luaTable = Lua::GetLua(gameObject());
  engine::Ref<ZombieResDownLoad> self(this);
  // The pause icon decides the layout: when it is set, the widget gets no click listener even if
  // it is set too. An icon without a parent gets no listener either.
  if (pauseBtnSprite) {
    engine::Transform* parent = pauseBtnSprite->gameObject()->transform()->parent();
    if (parent != nullptr)
      engine::UIEventListener::Get(parent->gameObject())->onClick = [self](engine::GameObject*) {
        if (self) self->PauseDownload();
      };
  } else if (downloadWidget) {
    engine::UIEventListener::Get(downloadWidget.get())->onClick = [self](engine::GameObject*) {
      if (self) self->CallScript("OpenDownloadWidget");
    };
  }
}

void ZombieResDownLoad::LateUpdate() {
  switch (downloadState) {
    case NetTaskState::OnFinish:
      // Cleared before the script runs, so one report makes one call, and a state recorded during
      // that call is kept for the next frame.
      downloadState = NetTaskState::Unknow;
      CallScript("OnFinish");
      break;
    case NetTaskState::OnInterrupt:
      downloadState = NetTaskState::Unknow;
      CallScript("OnInterrupt");
      break;
    case NetTaskState::OnLoading:
      // This state is not cleared, so the display is redrawn after each frame until another state
      // is recorded. The test keeps a total of 0 from being a divisor.
      if (downloadSprite) downloadSprite->fillAmount = totalValue != 0 ? currentValue / totalValue : 0;
      if (downloadTips) downloadTips->text = NumberToM(currentValue) + " / " + NumberToM(totalValue);
      break;
    case NetTaskState::Unknow: break;
  }
}

void ZombieResDownLoad::OnLoading(float current, float total) {
  downloadState = NetTaskState::OnLoading;
  currentValue = current;
  totalValue = total;
}

// Without progress, loading stays a default-constructed callback.
ZombieResDownLoad::Handlers ZombieResDownLoad::MakeHandlers(bool withProgress) {
  // The mirror may outlive this panel: each handler checks that the panel is still there.
  engine::Ref<ZombieResDownLoad> self(this);
  Handlers h;
  if (withProgress)
    h.loading = TorvikHot::Callback2<float, float>::FromFunction([self](float current, float total) {
      if (self) self->OnLoading(current, total);
    });
  h.finish = TorvikHot::Callback<>::FromFunction([self] {
    if (self) self->OnFinish();
  });
  h.interrupt = TorvikHot::Callback<>::FromFunction([self] {
    if (self) self->OnInterrupt();
  });
  return h;
}

// Listens to a download that exists but does not start one; CheckDownloadState and
// DownLoadInSettingPanel do that.
void ZombieResDownLoad::UpdateAudioChange() {
  ResManager* front = FrontDoor();
  if (front == nullptr) return;
  DownloadHandler* mirror = front->GetDownloadTask();
  if (mirror != nullptr && !mirror->IsFinished()) {
    if (downloadWidget) downloadWidget->SetActive(true);
    // Records the present figures at once, so the display need not wait for the mirror's next
    // report.
    OnLoading(static_cast<float>(mirror->GetCurrent()), static_cast<float>(mirror->GetTotalSize()));
    Handlers h = MakeHandlers(true);
    front->RegistDownloadEvent(h.loading, h.finish, h.interrupt);
  } else if (downloadWidget) {
    downloadWidget->SetActive(false);
  }
}

void ZombieResDownLoad::CheckDownloadState() {
  ResManager* front = FrontDoor();
  if (front == nullptr) return;
  DownloadHandler* mirror = front->GetDownloadTask();
  Handlers h = MakeHandlers(true);
  // Asks for a running job, where UpdateAudioChange asks for an unfinished one: a mirror that is
  // unfinished but not downloading goes to StartDownload here.
  if (mirror != nullptr && mirror->IsDownloading()) {
    // Taken over before the icon is set, as SetPauseIcon draws from this flag and the next click
    // flips it.
    isPause = DownloadHandler::isPause.load(std::memory_order_acquire);
    SetPauseIcon();
    OnLoading(static_cast<float>(mirror->GetCurrent()), static_cast<float>(mirror->GetTotalSize()));
    front->RegistDownloadEvent(h.loading, h.finish, h.interrupt);
  } else {
    front->StartDownload(h.loading, h.finish, h.interrupt);
  }
}

void ZombieResDownLoad::DownLoadInSettingPanel() {
  ResManager* front = FrontDoor();
  if (front == nullptr) return;
  Handlers h = MakeHandlers(false);
  front->StartDownload({}, h.finish, h.interrupt);
}

void ZombieResDownLoad::PauseDownload() {
  isPause = !isPause;
  SetPauseIcon();
  if (ResManager* front = FrontDoor()) front->PauseDownload(isPause);
}

void ZombieResDownLoad::SetPauseIcon() {
  if (pauseBtnSprite) pauseBtnSprite->spriteName = isPause ? kPausedSprite : kRunningSprite;
}

// An object without a LuaBehaviour is passed over silently.
void ZombieResDownLoad::CallScript(const char* function) {
  if (auto* host = gameObject()->GetComponent<LuaBehaviour>()) host->CallMethod(function);
}

// The names are plain strings, so renaming a member in the class leaves the name given here
// unchanged.
ENGINE_REGISTER_TYPE(ZombieResDownLoad, "ZombieResDownLoad", engine::MonoBehaviour,
                     .Field("downloadWidget", &ZombieResDownLoad::downloadWidget)
                         .Field("downloadSprite", &ZombieResDownLoad::downloadSprite)
                         .Field("downloadTips", &ZombieResDownLoad::downloadTips)
                         .Field("pauseBtnSprite", &ZombieResDownLoad::pauseBtnSprite)
                         .Method("PauseDownload", &ZombieResDownLoad::PauseDownload))
