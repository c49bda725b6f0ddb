// The guide's step-list reader: any text gives a list of steps, none (not JSON) or the reader's
// type error, never anything else; in a list every step before a key step points to the first key
// step after it, and key steps and trailing steps point nowhere.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "guide/guide_manager.h"
#include "platform/core/main_thread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Guide::GuideManager* manager = [] {
    engine::MainThread::BindToCurrentThread();
    return Guide::GuideManager::Instance();
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<Guide::GuideItems> list;
  try {
    list = manager->ParseGuideList(text);
  } catch (const engine::JsonTypeError&) {
    return 0;
  }
  if (!list) return 0;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto& step = (*list)[i];
    (void)step->Description();
    if (step->IsKeyNode()) {
      if (step->NextKeyItem) std::abort();
      continue;
    }
    std::shared_ptr<Guide::GuideItem> expected;
    for (std::size_t j = i + 1; j < list->size() && !expected; ++j)
      if ((*list)[j]->IsKeyNode()) expected = (*list)[j];
    if (step->NextKeyItem != expected) std::abort();
  }
  return 0;
}
