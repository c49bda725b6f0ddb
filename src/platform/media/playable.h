#pragma once
// Playables: the nodes a timeline is played through. A graph owns its playables; each playable
// carries one behaviour (what a clip or a mixer does), its inputs with their weights, a play state
// and a clock (the current and the previous time). The director (playable_director.h) builds the
// graph from a timeline asset and evaluates it on frame time; behaviours hear:
//
//   OnBehaviourPlay   the playable became active (its clip's range was entered), with the frame
//   OnBehaviourPause  it became inactive again (left its range, or the director stopped)
//   PrepareFrame, ProcessFrame   every evaluation while active (a mixer: every evaluation), the
//                     second with the object bound to the playable's track
//   OnPlayableDestroy the graph is torn down
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Object;
class Playable;
class PlayableGraph;

enum class PlayState { Paused, Playing };

// What one evaluation hands to the behaviours.
struct FrameData {
  std::uint64_t frameId = 0;  // evaluations of the graph before this one (0 on its first)
  double deltaTime = 0;       // seconds the graph's time moved in this evaluation (0 when scrubbed)
  float weight = 1;           // the playable's weight in its mixer
};

class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  virtual void OnBehaviourPlay(Playable& playable, const FrameData& info) {
    (void)playable;
    (void)info;
  }
  virtual void OnBehaviourPause(Playable& playable, const FrameData& info) {
    (void)playable;
    (void)info;
  }
  virtual void PrepareFrame(Playable& playable, const FrameData& info) {
    (void)playable;
    (void)info;
  }
  virtual void ProcessFrame(Playable& playable, const FrameData& info, Object* playerData) {
    (void)playable;
    (void)info;
    (void)playerData;
  }
  virtual void OnPlayableDestroy(Playable& playable) { (void)playable; }
};

class Playable {
 public:
  Playable(const Playable&) = delete;
  Playable& operator=(const Playable&) = delete;

  PlayableBehaviour* behaviour() const { return behaviour_.get(); }
  template <class T>
  T* GetBehaviour() const {
    return dynamic_cast<T*>(behaviour_.get());
  }
  PlayableGraph& graph() const { return *graph_; }

  int GetInputCount() const { return static_cast<int>(inputs_.size()); }
  void SetInputCount(int count);
  // Null for an empty slot or an index out of range.
  Playable* GetInput(int index) const;
  // 0 out of range.
  float GetInputWeight(int index) const;
  void SetInputWeight(int index, float weight);
  // Puts `input` into the slot (growing the list when needed).
  void ConnectInput(int index, Playable* input, float weight = 0);

  PlayState GetPlayState() const { return state_; }
  void Play() { state_ = PlayState::Playing; }
  void Pause() { state_ = PlayState::Paused; }
  double GetTime() const { return time_; }
  double GetPreviousTime() const { return previousTime_; }
  // Moves the clock: the time it held becomes the previous time.
  void SetTime(double time);
  // Sets both times (a jump that does not count as time passing).
  void SetTimes(double previous, double current);

 private:
  friend class PlayableGraph;
  struct Input {
    Playable* playable = nullptr;
    float weight = 0;
  };
  Playable(PlayableGraph* graph, std::shared_ptr<PlayableBehaviour> behaviour, int inputCount);

  PlayableGraph* graph_;
  std::shared_ptr<PlayableBehaviour> behaviour_;
  std::vector<Input> inputs_;
  PlayState state_ = PlayState::Paused;
  double time_ = 0;
  double previousTime_ = 0;
};

class PlayableGraph {
 public:
  PlayableGraph() = default;
  ~PlayableGraph();
  PlayableGraph(const PlayableGraph&) = delete;
  PlayableGraph& operator=(const PlayableGraph&) = delete;

  // A playable with the behaviour (none: one that does nothing) and that many empty inputs.
  Playable* Create(std::shared_ptr<PlayableBehaviour> behaviour, int inputCount = 0);
  template <class T, class... Args>
  Playable* Create(int inputCount, Args&&... args) {
    return Create(std::make_shared<T>(std::forward<Args>(args)...), inputCount);
  }
  int playableCount() const { return static_cast<int>(playables_.size()); }

  // Evaluations so far; the director counts one per evaluation.
  std::uint64_t frameId() const { return frameId_; }
  std::uint64_t NextFrameId() { return frameId_++; }

  // Every behaviour hears OnPlayableDestroy, in the order made; the playables are freed.
  void Destroy();

 private:
  std::vector<std::unique_ptr<Playable>> playables_;
  std::uint64_t frameId_ = 0;
};

}  // namespace engine
