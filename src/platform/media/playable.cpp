/*
 * Stores playback nodes, their weighted links and their clocks, and controls how long they live.
 * The graph owns the nodes, while inputs are plain pointers between them, so links hold only as
 * long as the graph keeps its nodes.
 */
#include "platform/media/playable.h"

#include <utility>

namespace engine {

Playable::Playable(PlayableGraph* graph, std::shared_ptr<PlayableBehaviour> behaviour, int inputCount)
    : graph_(graph), behaviour_(std::move(behaviour)), inputs_(inputCount > 0 ? inputCount : 0) {
  // Keeps behaviour() non-null, which callers rely on when they send notices without a test.
  if (!behaviour_) behaviour_ = std::make_shared<PlayableBehaviour>();
}

void Playable::SetInputCount(int count) { inputs_.resize(count > 0 ? count : 0); }

Playable* Playable::GetInput(int index) const {
  return index >= 0 && index < GetInputCount() ? inputs_[index].playable : nullptr;
}

float Playable::GetInputWeight(int index) const {
  return index >= 0 && index < GetInputCount() ? inputs_[index].weight : 0;
}

void Playable::SetInputWeight(int index, float weight) {
  if (index >= 0 && index < GetInputCount()) inputs_[index].weight = weight;
}

void Playable::ConnectInput(int index, Playable* input, float weight) {
  if (index < 0) return;
  if (index >= GetInputCount()) SetInputCount(index + 1);
  // Replaces both link and weight; a node that was in the slot stays alive in the graph.
  inputs_[index] = {input, weight};
}

void Playable::SetTime(double time) {
  previousTime_ = time_;
  time_ = time;
}

void Playable::SetTimes(double previous, double current) {
  previousTime_ = previous;
  time_ = current;
}

PlayableGraph::~PlayableGraph() { Destroy(); }

Playable* PlayableGraph::Create(std::shared_ptr<PlayableBehaviour> behaviour, int inputCount) {
  playables_.push_back(std::unique_ptr<Playable>(new Playable(this, std::move(behaviour), inputCount)));
  return playables_.back().get();
}

void PlayableGraph::Destroy() {
  // Taken out first: a behaviour's destroy notice must not see a half-freed graph.
  std::vector<std::unique_ptr<Playable>> dying = std::move(playables_);
  playables_.clear();
  // All notices go out before the first node is freed, so a behaviour can still reach its inputs
  // here.
  for (auto& p : dying) p->behaviour()->OnPlayableDestroy(*p);
}

}  // namespace engine
