/*
 * Plays a two-clip timeline on a hand-stepped clock and checks which notices it sends, in what
 * order and at what times. The recording assets, behaviours and mixer append a line of text per
 * call to one shared journal, and the tests compare its lines, picked out by prefix, with the
 * expected text. The fixture puts clip A at 0.5 to 1.0 and clip B at 1.0 to 1.5 on a single track
 * bound to an actor object. With steps of 0.25, each clip boundary falls on a frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/playable_director.h"
#include "platform/scene/game_object.h"
#include "support/frame_driver.h"

namespace {

using engine::FrameData;
using engine::GameObject;
using engine::Playable;
using engine::PlayableDirector;
using engine::PlayableGraph;
using engine::PlayState;
using engine::TimelineAsset;
using engine::TrackAsset;

using Journal = std::vector<std::string>;

// Numbers are written in the stream's default format, so 0.25 gives "0.25" and a zero gives "0".
// The expected strings rely on that and on times free of rounding error.
std::string Describe(const Playable& p, const FrameData& info) {
  std::ostringstream out;
  out << "id=" << info.frameId << " dt=" << info.deltaTime << " prev=" << p.GetPreviousTime()
      << " now=" << p.GetTime() << (p.GetPlayState() == PlayState::Playing ? " playing" : " paused");
  return out.str();
}

class ClipRecorder : public engine::PlayableBehaviour {
 public:
  ClipRecorder(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
  void OnBehaviourPlay(Playable& p, const FrameData& info) override {
    journal_->push_back(name_ + " play " + Describe(p, info));
  }
  void OnBehaviourPause(Playable& p, const FrameData& info) override {
    // Pause lines leave the clock out, so tests check just the frame in which a clip ended.
    journal_->push_back(name_ + " pause id=" + std::to_string(info.frameId));
    (void)p;
  }
  void OnPlayableDestroy(Playable&) override { journal_->push_back(name_ + " destroyed"); }

 private:
  std::string name_;
  Journal* journal_;
};

class RecordingClip : public engine::PlayableAsset {
 public:
  RecordingClip(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
  Playable* CreatePlayable(PlayableGraph& graph, GameObject* owner) override {
    journal_->push_back("create " + name_ + " for " + owner->name());
    // The 0 is the number of inputs, as a clip is a leaf of the graph; the remaining arguments go
    // to the recorder's constructor.
    return graph.Create<ClipRecorder>(0, name_, journal_);
  }

 private:
  std::string name_;
  Journal* journal_;
};

// Hears every evaluation with the bound object and the weight of each input.
class MixerRecorder : public engine::PlayableBehaviour {
 public:
  explicit MixerRecorder(Journal* journal) : journal_(journal) {}
  void ProcessFrame(Playable& p, const FrameData& info, engine::Object* bound) override {
    std::string weights;
    for (int i = 0; i < p.GetInputCount(); ++i)
      weights += std::to_string(static_cast<int>(p.GetInputWeight(i)));
    journal_->push_back("mix " + std::string(bound ? bound->name() : "-") + " w=" + weights +
                        " id=" + std::to_string(info.frameId));
  }

 private:
  Journal* journal_;
};

class RecordingTrack : public TrackAsset {
 public:
  explicit RecordingTrack(Journal* journal) : journal_(journal) {}
  Playable* CreateTrackMixer(PlayableGraph& graph, GameObject* owner, int inputCount) override {
    journal_->push_back("mixer of " + std::to_string(inputCount) + " for " + owner->name());
    return graph.Create<MixerRecorder>(inputCount, journal_);
  }

 private:
  Journal* journal_;
};

class TimelineTest : public ::testing::Test {
 protected:
  // A power of two, so repeated addition stays exact and times can be compared without a
  // tolerance.
  static constexpr double kDt = 0.25;

  void SetUp() override {
    owner = GameObject::Create("cutscene");
    director = owner->AddComponent<PlayableDirector>();
    track = std::make_shared<RecordingTrack>(&journal);
    track->AddClip(0.5, 0.5, std::make_shared<RecordingClip>("A", &journal));
    track->AddClip(1.0, 0.5, std::make_shared<RecordingClip>("B", &journal));
    timeline = std::make_shared<TimelineAsset>();
    timeline->tracks.push_back(track);
    director->playableAsset = timeline;
    bound = GameObject::Create("actor");
    // The binding is keyed by the track's address, so the tests must pass this same track to
    // change it.
    director->SetGenericBinding(track.get(), bound);
  }

  // The journal lines that start with the prefix.
  Journal Lines(const std::string& prefix) const {
    Journal out;
    for (const std::string& line : journal)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  Journal journal;  // outlives the world the driver tears down, whose destroy notices write here
  testsupport::FrameDriver driver;
  GameObject* owner = nullptr;
  GameObject* bound = nullptr;
  PlayableDirector* director = nullptr;
  std::shared_ptr<RecordingTrack> track;
  std::shared_ptr<TimelineAsset> timeline;
};

TEST_F(TimelineTest, ClipsStartAndEndAtExactFrameTimes) {
  director->Play();
  // The mixer is made before the clips' playables, so a track can hand them its binding.
  EXPECT_EQ(Journal(journal.begin(), journal.begin() + 3),
            (Journal{"mixer of 2 for cutscene", "create A for cutscene", "create B for cutscene"}));
  // Frame 2 is at 2 x 0.25 = 0.5, where A starts with local time 0 and a previous time one step
  // earlier, -0.25. Frame 4 is at 1.0, where A ends and B starts: a clip's end is exclusive, so
  // the two never share a frame. Frame 6 reaches 1.5, and the seventh step finds the director
  // already stopped.
  driver.Step(7, kDt);  // times 0.25 ... 1.5; at 1.5 the timeline ends and the director stops
  EXPECT_EQ(Lines("A "),
            (Journal{"A play id=2 dt=0.25 prev=-0.25 now=0 playing", "A pause id=4", "A destroyed"}));
  EXPECT_EQ(Lines("B "),
            (Journal{"B play id=4 dt=0.25 prev=-0.25 now=0 playing", "B pause id=6", "B destroyed"}));
  // The mixer heard every evaluation, from the one Play made (id 0, no time moved) on.
  EXPECT_EQ(Lines("mix "), (Journal{"mix actor w=00 id=0", "mix actor w=00 id=1", "mix actor w=10 id=2",
                                    "mix actor w=10 id=3", "mix actor w=01 id=4", "mix actor w=01 id=5",
                                    "mix actor w=00 id=6"}));
  EXPECT_EQ(director->state(), PlayState::Paused);
  EXPECT_EQ(director->time(), 0);
  EXPECT_EQ(director->graph(), nullptr);
}

TEST_F(TimelineTest, ActiveClipsKeepTheirClockAndPausedDirectorsStandStill) {
  director->Play();
  driver.Step(3, kDt);  // 0.75: A active since 0.5
  // Mixer inputs follow the order in which the clips were added, so input 0 is A. Its local time
  // is 0.75 - 0.5 = 0.25.
  Playable* a = director->mixer(0)->GetInput(0);
  EXPECT_EQ(a->GetPreviousTime(), 0);
  EXPECT_EQ(a->GetTime(), 0.25);

  director->Pause();
  journal.clear();
  driver.Step(4, kDt);
  EXPECT_EQ(director->time(), 0.75);
  EXPECT_TRUE(journal.empty());

  // Scrubbed while paused: notices still come, with the playables paused and no time passing.
  director->set_time(1.25);
  // The paused steps evaluated nothing, so after frames 1 to 3 this call is frame 4. B's local
  // time is 1.25 - 1.0 = 0.25, and with no time passing its previous time is the same.
  director->Evaluate();
  EXPECT_EQ(Lines("A "), Journal{"A pause id=4"});
  EXPECT_EQ(Lines("B "), Journal{"B play id=4 dt=0 prev=0.25 now=0.25 paused"});
  EXPECT_EQ(director->time(), 1.25);

  director->Play();  // resumes from the playhead
  driver.Step(1, kDt);
  EXPECT_EQ(director->state(), PlayState::Paused);  // reached the end and stopped
}

TEST_F(TimelineTest, WrapModesAtTheEnd) {
  director->extrapolationMode = engine::DirectorWrapMode::Hold;
  director->Play();
  // Ten steps would reach 2.5, but holding keeps the playhead at the end, 1.5, with the director
  // still playing.
  driver.Step(10, kDt);
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_EQ(director->time(), 1.5);
  EXPECT_TRUE(Lines("B pause").empty());  // the last clip is held

  // A held clip gets its pause notice here, when the graph is taken down, not when the playhead
  // reached the end.
  director->Stop();
  EXPECT_EQ(Lines("B pause").size(), 1u);
  EXPECT_EQ(Lines("B destroyed").size(), 1u);
  journal.clear();

  director->extrapolationMode = engine::DirectorWrapMode::Loop;
  director->Play();
  driver.Step(8, kDt);  // 0.25 ... 1.25, then 1.5 wraps to 0, then 0.25 and 0.5 (A again)
  // A starts at 0.5 on the first pass and again at 0.5 after the wrap. The count relies on Stop
  // having put the playhead back to 0.
  EXPECT_EQ(Lines("A play").size(), 2u);
  EXPECT_EQ(director->time(), 0.5);
}

TEST_F(TimelineTest, RebuildingReadsTheBindingsAgainAndDestroyEndsIt) {
  director->Play();
  driver.Step(2, kDt);  // A active
  journal.clear();
  GameObject* other = GameObject::Create("stand-in");
  director->SetGenericBinding(track.get(), other);
  driver.Step(1, kDt);
  EXPECT_EQ(Lines("mix ").back(), "mix stand-in w=10 id=3");  // the mixer gets the new binding at once

  // The playhead is at 0.75, inside A, so taking down the old graph both pauses and destroys A's
  // playable. The journal was cleared after the first mixer was made, so the one "mixer of" line
  // belongs to the new graph.
  director->RebuildGraph();
  EXPECT_EQ(Lines("A pause").size(), 1u);
  EXPECT_EQ(Lines("A destroyed").size(), 1u);
  EXPECT_EQ(Lines("mixer of").size(), 1u);
  driver.Step(1, kDt);  // 1.0: B enters in the new graph; A is not active there
  // The new graph counts its frames from 0 and its first evaluation moves no time, so B's previous
  // time equals its current one instead of lying a step earlier.
  EXPECT_EQ(Lines("B play"), Journal{"B play id=0 dt=0 prev=0 now=0 playing"});

  journal.clear();
  GameObject::DestroyImmediate(owner);
  EXPECT_EQ(Lines("B destroyed").size(), 1u);
  EXPECT_EQ(Lines("A destroyed").size(), 1u);
  driver.Step(2, kDt);  // nothing left to evaluate
  // The two lines are the destroy notices checked above; a further evaluation would have added a
  // "mix" line.
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TimelineTest, ABehaviourThatStopsTheDirectorEndsTheEvaluation) {
  class Stopper : public engine::PlayableBehaviour {
   public:
    explicit Stopper(PlayableDirector* d) : director(d) {}
    // The director gives up its graph in the middle of that graph's own evaluation, so the code
    // that made this call has to check for it before going on to the next clip.
    void OnBehaviourPlay(Playable&, const FrameData&) override { director->Stop(); }
    PlayableDirector* director;
  };
  class StopperClip : public engine::PlayableAsset {
   public:
    explicit StopperClip(PlayableDirector* d) : director(d) {}
    Playable* CreatePlayable(PlayableGraph& graph, GameObject*) override {
      return graph.Create<Stopper>(0, director);
    }
    PlayableDirector* director;
  };
  // Has to come before Play, which is when the clips are asked for their playables.
  track->clips[0].asset = std::make_shared<StopperClip>(director);
  director->Play();
  driver.Step(3, kDt);  // A's start stops everything; B is never made active
  EXPECT_EQ(director->graph(), nullptr);
  EXPECT_TRUE(Lines("B play").empty());
  EXPECT_EQ(director->time(), 0);
}

}  // namespace
