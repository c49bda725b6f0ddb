// The sign-on sequence against the loopback sign-on server: address rotation, time-outs, failed
// answers and the retry box, the main object, the soft restart and what the logs never carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "boot/game_start_fixture.h"
#include "guide/guide_manager_wrapper.h"
#include "network/android_bridges.h"
#include "platform/assets/asset_memory.h"
#include "platform/audio/audio_source.h"

namespace {

using namespace std::chrono_literals;
using signon::SignOnBehaviour;
using signon::SignOnMode;

// Runs the sign-on of the login scene against a loopback server. The sign-on tests program the
// server's answers, make a GameStart, step frames until a box or the main object appears, and then
// read the requests, events, preferences and logs. A failed attempt moves on to the next address,
// a full cycle of failures ends in the box, and its first button starts another cycle. A queued
// behaviour serves one request while a set one stays in force, so that choice decides how many
// attempts fail.
TEST_F(GameStartTest, RotationFromStoredIndexTwoThenConnectFailAndRetry) {
  UseAddresses({"a", "b", "c"});
  engine::PlayerPrefs::SetInt(BaseDefine::SSO_INDEX_KEY, 2);
  server_.SetBehaviour({SignOnMode::ServerError});
  MakeGameStart();

  ASSERT_TRUE(StepUntilBoxes(1));
  // Index 2 is "c"; the index then wraps round the three addresses: 2, 0, 1.
  EXPECT_EQ(RequestedPrefixes(), (std::vector<std::string>{"c", "a", "b"}));
  // The angle brackets come from the fixture's string lookup, so they prove that the text was
  // looked up by key.
  EXPECT_EQ(boxes_[0].box.title, "<connect_fail>");
  EXPECT_EQ(boxes_[0].box.button1, "<retry>");
  EXPECT_EQ(boxes_[0].box.button2, std::optional<std::string>("<leave_game>"));
  EXPECT_TRUE(boxes_[0].box.contactButton);
  EXPECT_EQ(boxes_[0].box.countdownSeconds, 0);
  EXPECT_TRUE(log_.contains("Failed connect for 3 times!"));
  auto events = Events();
  // One error event for each attempt, but one failure event for the whole cycle.
  EXPECT_EQ(CountOf(events, "SSOConnectError"), 3);
  EXPECT_EQ(CountOf(events, "SSOConnectFailed"), 1);

  Press(1);
  EXPECT_TRUE(boxes_[0].closed);
  ASSERT_TRUE(StepUntilBoxes(2));
  // Three steps from index 2 lead back to index 2, so the retry starts at "c" again.
  EXPECT_EQ(RequestedPrefixes(), (std::vector<std::string>{"c", "a", "b", "c", "a", "b"}));
  EXPECT_EQ(CountOf(Events(), "SSOConnectFailed_Retry"), 1);

  Press(2);
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_EQ(CountOf(Events(), "SSOConnectFailed_LeaveGame"), 1);
  EXPECT_EQ(CountOf(Events(), "SSOConnectSuccess"), 0);
}

TEST_F(GameStartTest, SixteenSecondAnswerTimesOutAndTheNextAddressSignsOn) {
  UseAddresses({"a", "b"});
  // Only the first request is held back; the one to "b" gets the normal answer at once.
  server_.QueueBehaviour({SignOnMode::Answer, 16s});
  MakeGameStart();
  driver_.Step(1, 1.0);  // the request goes out; its first poll counts this frame's second
  // No frames run here, so the time limit does not advance while the request travels.
  ASSERT_TRUE(testsupport::WaitFor([&] { return server_.requestCount() == 1; }));
  // Frame time runs while the first server holds its answer back: 15 s are still within the limit.
  for (int i = 0; i < 14; ++i) driver_.Step(1, 1.0);
  EXPECT_EQ(server_.requestCount(), 1u);
  // The sixteenth second of frame time ends the attempt, although hardly any real time has passed
  // and the server is still holding its answer.
  driver_.Step(1, 1.0);
  ASSERT_TRUE(StepUntilMain());
  EXPECT_EQ(RequestedPrefixes(), (std::vector<std::string>{"a", "b"}));
  auto events = Events();
  EXPECT_EQ(CountOf(events, "SSOConnectError"), 1);
  EXPECT_EQ(CountOf(events, "SSOConnectSuccess"), 1);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(mainsMade_, 1);
  // The address that answered is the first of the next start.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(BaseDefine::SSO_INDEX_KEY, -1), 1);
}

TEST_F(GameStartTest, UnusableAnswersAreFailedAttempts) {
  struct Case {
    const char* name;
    SignOnBehaviour behaviour;
    // When empty, the server gives the answer that belongs to the behaviour.
    std::optional<std::string> answer;
    // Text that the recorded error must contain; an empty string is found in any text, so that
    // case checks only that the attempt failed.
    const char* errorHas;
  } cases[] = {
      {"bad json", {SignOnMode::BadJson}, std::nullopt, "not JSON"},
      {"203 without a store address", {SignOnMode::Code203}, std::nullopt, "203"},
      {"unknown code", {SignOnMode::Answer}, R"({"succ":false,"err":500})", "500"},
      {"dropped connection", {SignOnMode::Close}, std::nullopt, ""},
      {"wrong type", {SignOnMode::Answer}, R"({"succ":"yes"})", "succ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A box left from the previous case would satisfy the wait below at once.
    boxes_.clear();
    server_.SetBehaviour(c.behaviour);
    server_.SetAnswerText("ssoGetServerList", c.answer);
    GameStart* start = MakeGameStart();
    ASSERT_TRUE(StepUntilBoxes(1));
    EXPECT_EQ(boxes_[0].box.title, "<connect_fail>");
    EXPECT_NE(start->reconnectErrors["error"].find(c.errorHas), std::string::npos)
        << start->reconnectErrors["error"];
    EXPECT_EQ(start->reconnectErrors["channelName"], "googleplay");
    EXPECT_EQ(engine::GameObject::Find("Main"), nullptr);
    // The component goes before the next case makes its own, and the frame after it lets the
    // destruction take effect.
    engine::Object::Destroy(start->gameObject());
    driver_.Step(1);
  }
}

TEST_F(GameStartTest, AnswersWithOnlySuccessFromTwoAddressesEndInTheFailureBox) {
  UseAddresses({"a", "b"});
  // Valid JSON that claims success but carries no server data; it is set for the call, so both
  // addresses give it.
  server_.SetAnswerText("ssoGetServerList", std::string(R"({"succ":true})"));
  GameStart* start = MakeGameStart();
  ASSERT_TRUE(StepUntilBoxes(1));
  EXPECT_EQ(boxes_[0].box.title, "<connect_fail>");
  EXPECT_EQ(RequestedPrefixes(), (std::vector<std::string>{"a", "b"}));
  // The count is back at zero once the box is up, so a retry gets both addresses again.
  EXPECT_EQ(start->retryCount, 0);
  // A success is never reported for an answer that could not be applied.
  auto events = Events();
  EXPECT_EQ(CountOf(events, "SSOConnectSuccess"), 0);
  EXPECT_EQ(CountOf(events, "SSOConnectError"), 2);
  EXPECT_EQ(engine::GameObject::Find("Main"), nullptr);
}

TEST_F(GameStartTest, AGoodAnswerResetsTheCycleSoALaterFailureTriesEveryAddress) {
  UseAddresses({"a", "b"});
  // Only "a" fails, so "b" signs on after one counted failure, which the good answer must clear.
  server_.QueueBehaviour({SignOnMode::ServerError});
  GameStart* start = MakeGameStart();
  ASSERT_TRUE(StepUntilMain());
  EXPECT_EQ(start->retryCount, 0);
  // After a soft restart the main object is there: a new opening update, no index saved.
  resManager_ = true;
  // Removed so that the check at the end can tell whether the later sign-on writes it again.
  engine::PlayerPrefs::DeleteKey(BaseDefine::SSO_INDEX_KEY);
  server_.SetBehaviour({SignOnMode::ServerError});
  // Creates the instance, so that its absence after the restart means something.
  Guide::GuideManagerWrapper::Instance();
  start->RestartGame();
  EXPECT_EQ(persistentRootsDestroyed_, 1);
  EXPECT_FALSE(Guide::GuideManagerWrapper::HasInstance());  // the guide's facade goes first
  std::size_t before = server_.requestCount();
  driver_.Step(1);  // the restart waits one frame
  ASSERT_TRUE(StepUntilBoxes(1));
  // Both addresses are tried. A failure still counted from the first sign-on would have left room
  // for one attempt only.
  EXPECT_EQ(server_.requestCount() - before, 2u);
  server_.SetBehaviour({SignOnMode::Answer});
  Press(1);
  ASSERT_TRUE(StepUntil([&] { return openingUpdates_ == 1; }));
  // Still the one from the first sign-on: with the resource manager present, a good answer starts
  // an opening update instead of making a second main object.
  EXPECT_EQ(mainsMade_, 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(BaseDefine::SSO_INDEX_KEY));
}

TEST_F(GameStartTest, LoginSceneEnteredAgainOnlyClearsTheSounds) {
  resManager_ = true;
  MakeGameStart();
  // In a normal start the first frame already sends the request, so three frames are enough to
  // show that none goes out.
  driver_.Step(3);
  EXPECT_EQ(soundClears_, 1);
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(GameStartTest, LoginMusicFollowsThePreference) {
  resManager_ = true;  // no sign-on needed here
  for (int musicOn : {1, 0}) {
    SCOPED_TRACE(musicOn);
    engine::PlayerPrefs::SetInt("MusicOn", musicOn);
    engine::GameObject* go = engine::GameObject::Create("Login");
    auto* music = go->AddComponent<engine::AudioSource>();
    // Starts switched off, so the pass with the preference at 1 shows that the component turns it
    // on.
    music->set_enabled(false);
    go->AddComponent<GameStart>();
    driver_.Step(1);
    EXPECT_EQ(music->enabled(), musicOn == 1);
  }
}

TEST_F(GameStartTest, PermissionWaitHoldsTheSignOnUntilTheCheckIsOver) {
  engine::services::Services::Program(AndroidBridge::MainActivity::ClassName(), "CheckingPermission", true);
  GameStart* start = MakeGameStart();
  driver_.Step(3);
  EXPECT_FALSE(start->_awakeDone);
  // A check that cannot be called counts as still running, so the sign-on keeps waiting instead of
  // going ahead.
  engine::services::Services::ProgramFailure(AndroidBridge::MainActivity::ClassName(), "CheckingPermission",
                                             "no activity");
  driver_.Step(1);
  EXPECT_FALSE(start->_awakeDone);
  engine::services::Services::Program(AndroidBridge::MainActivity::ClassName(), "CheckingPermission", false);
  ASSERT_TRUE(StepUntilMain());
  EXPECT_TRUE(start->_awakeDone);
}

TEST_F(GameStartTest, NoNetworkShowsTheNotReachableBoxAndCountsNothing) {
  engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
  GameStart* start = MakeGameStart();
  driver_.Step(2);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].box.title, "<connect_not_reachable>");
  EXPECT_FALSE(boxes_[0].box.contactButton);
  // Reachability is tested before an address is tried, so being offline uses up no attempt.
  EXPECT_EQ(start->retryCount, 0);
  EXPECT_EQ(server_.requestCount(), 0u);
  engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // The network is back before the press, so the retry goes through to a normal sign-on.
  Press(1);
  ASSERT_TRUE(StepUntilMain());
}

TEST_F(GameStartTest, TheCredentialReachesTheServerButNoLogLineOrEvent) {
  const std::string stored = "stored-credential-7f3a";
  const std::string answered = "answered-credential-91b2";
  BaseDefine::SaveAuthKey(stored, 42);
  UseAddresses({"a", "b"});
  // The first attempt fails and the second succeeds, so the log holds the lines of both outcomes
  // when it is searched.
  server_.QueueBehaviour({SignOnMode::BadJson});
  auto record = server_.record();
  record.au_k = answered;
  server_.SetRecord(record);
  MakeGameStart();
  ASSERT_TRUE(StepUntilMain());
  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_NE(requests[0].Param("au_k"), nullptr);
  EXPECT_EQ(*requests[0].Param("au_k"), stored);
  EXPECT_EQ(BaseDefine::GetAuthKey(), answered);
  // Proves that requests are logged at all; otherwise the searches below would pass on an empty
  // log.
  EXPECT_TRUE(log_.contains("SSO " + server_.baseUrl() + "a/ssoGetServerList"));
  for (const auto& line : log_.messages()) {
    EXPECT_EQ(line.find(stored), std::string::npos) << line;
    EXPECT_EQ(line.find(answered), std::string::npos) << line;
    // Even the parameter's name must stay out, which rules out logging the request's parameters
    // with the value masked.
    EXPECT_EQ(line.find("au_k"), std::string::npos) << line;
  }
  for (const auto& call : engine::services::Services::Calls()) {
    EXPECT_EQ(call.args.dump().find(stored), std::string::npos) << call.method;
    EXPECT_EQ(call.args.dump().find(answered), std::string::npos) << call.method;
  }
}

TEST_F(GameStartTest, AnIPv6SignOnHostPutsTheFlagOnEveryRequest) {
  signon::SignOnServer v6(server_.record());
  if (!v6.Start("::1")) GTEST_SKIP() << "no IPv6 loopback here";
  // This is the only address, so one failure completes the cycle and brings the box; the retry
  // then makes the second request.
  record_ = R"({"_version":"1.4.2","_serverSSOUrls":[")" + v6.baseUrl() + R"("]})";
  RuntimeData::ResetForTests();
  RuntimeData::SetLoader([this](std::string_view) { return record_; });
  v6.QueueBehaviour({SignOnMode::ServerError});
  GameStart* start = MakeGameStart();
  ASSERT_TRUE(StepUntilBoxes(1));
  Press(1);
  ASSERT_TRUE(StepUntilMain());
  EXPECT_TRUE(start->isIPV6());
  EXPECT_TRUE(BaseDefine::IPV6CheckResult);
  auto requests = v6.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    ASSERT_NE(r.Param("ipv6"), nullptr);
    EXPECT_EQ(*r.Param("ipv6"), "1");
  }
}

TEST_F(GameStartTest, AGoodAnswerFreesTheAssetsNothingReferences) {
  engine::AssetMemory::Reset();
  auto unused = std::make_shared<engine::TextAsset>(engine::AssetKind::Text, "left", "from the last scene");
  auto held = std::make_shared<engine::TextAsset>(engine::AssetKind::Text, "held", "in use");
  engine::AssetMemory::Keep(unused);
  engine::AssetMemory::Keep(held);
  // Watches the asset without keeping it alive, and reads as empty once the asset is freed.
  engine::Ref<engine::Asset> watched(unused.get());
  // Drops the test's own reference; "held" keeps its one, and that is the only difference between
  // the two assets.
  unused.reset();
  UseAddresses({"a"});
  MakeGameStart();
  ASSERT_TRUE(StepUntilMain());  // the answer has no "autoGC": collection asked for
  driver_.Step(1);
  EXPECT_FALSE(watched);
  EXPECT_TRUE(held->alive());
  // The asset memory is shared by the process, so it is emptied for the tests that follow.
  engine::AssetMemory::Reset();
}

}  // namespace
