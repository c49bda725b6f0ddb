/*
 * Keeps render events in one process-wide list that Add appends to, Count scans by kind and Clear
 * empties.
 */
#include "platform/render/render_log.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<RenderEvent>& events() {
  static std::vector<RenderEvent> list;
  return list;
}

}  // namespace

// Returns the live list, not a snapshot: a later Add may invalidate iterators into it.
const std::vector<RenderEvent>& RenderLog::Events() { return events(); }
void RenderLog::Add(RenderEvent event) { events().push_back(std::move(event)); }
std::size_t RenderLog::Count(RenderEventKind kind) {
  return static_cast<std::size_t>(std::count_if(events().begin(), events().end(),
                                                [kind](const RenderEvent& e) { return e.kind == kind; }));
}
void RenderLog::Clear() { events().clear(); }

}  // namespace engine
