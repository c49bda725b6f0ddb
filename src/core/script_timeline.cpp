/*
 * Carries a script call from a timeline clip to its host in three stages. The track's mixer step
 * writes the bound host into its LuaBehaviour clip assets, creating a clip's playable copies the
 * asset's target and method name into that playable's data, and the data makes the call when play
 * begins. Because of the copy, a host assigned to an asset later does not reach playables that
 * already exist.
 */
#include "core/script_timeline.h"

#include <memory>

#include "platform/core/log.h"
#include "platform/media/playable_director.h"
#include "platform/scene/game_object.h"

namespace ScriptTimeline {

engine::Playable* LuaBehaviour::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) {
  (void)owner;
  if (!TargetBehaviour) engine::Debug::Log("LuaBehaviour.CreatePlayable target behaviour is null.");
  if (MethodName.empty()) engine::Debug::Log("LuaBehaviour.CreatePlayable method name is null or empty.");
  auto data = std::make_shared<LuaBehaviourData>();
  data->TargetBehaviour = TargetBehaviour;
  data->MethodName = MethodName;
  return graph.Create(std::move(data));
}

void LuaBehaviourData::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) {
  (void)info;
  if (playable.GetPlayState() != engine::PlayState::Playing) return;
  if (playable.GetPreviousTime() == playable.GetTime()) return;
  LuaBehaviourBase* target = TargetBehaviour.get();
  if (target == nullptr || MethodName.empty()) return;
  target->CallMethod(MethodName);
}

engine::Playable* LuaBehaviourTrack::CreateTrackMixer(engine::PlayableGraph& graph, engine::GameObject* owner,
                                                      int inputCount) {
  auto* director = owner != nullptr ? owner->GetComponent<engine::PlayableDirector>() : nullptr;
  auto* host =
      director != nullptr ? dynamic_cast<LuaBehaviourBase*>(director->GetGenericBinding(this)) : nullptr;
  // Without a director, or with no script host bound to this track, the clips keep whatever target
  // they had.
  if (host != nullptr)
    for (engine::TimelineClip& clip : clips)
      if (auto* asset = dynamic_cast<LuaBehaviour*>(clip.asset.get())) asset->TargetBehaviour = host;
  return graph.Create(std::make_shared<LuaBehaviourMixer>(), inputCount);
}

}  // namespace ScriptTimeline
