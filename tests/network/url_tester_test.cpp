/*
 * Runs NetworkUrlTester against a scripted resolver and a hand-stepped clock, so that lookups and
 * timeouts happen in a fixed order. Init() hands over an IPv4 and an IPv6 address, a preference
 * and a setter. DoTest() then either chooses at once or asks the resolver about the preferred
 * host, and TestUpdate() in later frames picks up the answer or the timeout. The setter's choices
 * collect in `chosen` and the end callbacks count up in `completions`, and the tests read both
 * along with the log.
 */
#include <gtest/gtest.h>

#include "core/logger.h"
#include "network/network_url_tester.h"
#include "platform/core/time.h"
#include "support/game_server_resolver.h"
#include "support/log_capture.h"

namespace {

class UrlTesterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clock and debug switch are global state, so TearDown() sets both back before another test
    // runs.
    engine::Time::Reset();
    engine::Time::UseManualRealtime(true);
    Logger::SetDebug(true);
    resolver->SetAddresses("v4.game.test", {"127.0.0.1"});
    resolver->SetAddresses("v6.game.test", {"::1"});
  }
  void TearDown() override {
    Logger::SetDebug(false);
    engine::Time::Reset();
  }
  void Init(const std::string& v4, const std::string& v6, bool preferV6) {
    // `chosen` grows across repeated Init() calls, so a test with several rounds clears it or
    // expects every choice in order.
    tester.Init(v4, v6, preferV6, [this](const std::string& url) { chosen.push_back(url); });
  }
  void Test() {
    tester.DoTest([this] { ++completions; });
  }
  // Steps frames of `dt` seconds until the test ends, at most `frames` of them.
  void StepFrames(int frames, double dt) {
    // Testing() is asked before each frame, so a generous frame count costs nothing: once the test
    // has ended no more time passes.
    for (int i = 0; i < frames && tester.Testing(); ++i) {
      // The frame has to begin first, because TestUpdate() measures its timeout with the time of
      // the current frame.
      engine::Time::BeginFrame(dt);
      tester.TestUpdate();
    }
  }

  testsupport::LogCapture log;
  std::shared_ptr<testsupport::ScriptedResolver> resolver = std::make_shared<testsupport::ScriptedResolver>();
  // Members are built in declaration order, so `resolver` must stay above `tester`, which takes it
  // in its initialiser.
  NetworkUrlTester tester{resolver};
  std::vector<std::string> chosen;
  int completions = 0;
};

TEST(UrlCandidate, HostPartAndValidity) {
  struct Case {
    const char* url;
    const char* address;
    bool valid;
  } cases[] = {
      {"game.test:9000", "game.test", true},
      {"game.test", "game.test", true},  // no colon: the whole text
      {":9000", ":9000", true},          // a leading colon is not a separator
      {"a:b:9000", "a:b", true},         // up to the last colon
      {"", "", false},
  };
  for (const auto& c : cases) {
    NetworkUrlTester::UrlCandidate candidate;
    candidate.SetUrl(c.url);
    EXPECT_EQ(candidate.Address(), c.address) << c.url;
    EXPECT_EQ(candidate.IsValid(), c.valid) << c.url;
  }
}

TEST_F(UrlTesterTest, PreferredFamilyThatResolvesIsChosenAndKept) {
  Init("v4.game.test:9000", "v6.game.test:9001", true);
  EXPECT_TRUE(log.contains("NetworkUrlTester init. Valid = True."));
  Test();
  EXPECT_TRUE(tester.Testing());
  resolver->Settle();
  StepFrames(1, 0.016);
  EXPECT_EQ(chosen, std::vector<std::string>{"v6.game.test:9001"});
  EXPECT_TRUE(tester.PreferV6());
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tester.Testing());
  // Just the preferred host is looked up; the other address is held back as the fallback and never
  // resolved here.
  EXPECT_EQ(resolver->asked(), std::vector<std::string>{"v6.game.test"});
  EXPECT_TRUE(log.contains("NetworkUrlTester start test v6.game.test"));
  EXPECT_TRUE(log.contains("NetworkUrlTester test resolve success."));
}

TEST_F(UrlTesterTest, EmptyAnswerOrFailureTakesTheOtherAddressAndFlipsPreference) {
  resolver->SetAddresses("empty.test", {});
  resolver->SetFailure("broken.test", "no such host");
  for (const char* host : {"empty.test", "broken.test"}) {
    chosen.clear();
    // Each round asks for IPv6 again, because the round before left the preference on IPv4.
    Init("v4.game.test:9000", std::string(host) + ":9001", true);
    Test();
    resolver->Settle();
    StepFrames(1, 0.016);
    EXPECT_EQ(chosen, std::vector<std::string>{"v4.game.test:9000"}) << host;
    EXPECT_FALSE(tester.PreferV6()) << host;
  }
  EXPECT_TRUE(log.contains("NetworkUrlTester test resolve fail."));
  EXPECT_TRUE(log.contains("NetworkUrlTester get list fail."));
  // The next test starts from the flipped preference.
  chosen.clear();
  Init("v4.game.test:9000", "v6.game.test:9001", false);
  Test();
  resolver->Settle();
  StepFrames(1, 0.016);
  EXPECT_EQ(chosen, std::vector<std::string>{"v4.game.test:9000"});
  // Two rounds of the loop and the last test make three completions; `completions` is not cleared
  // in between.
  EXPECT_EQ(completions, 3);
}

TEST_F(UrlTesterTest, TimeOutCountsScaledFrameTimeAndIgnoresTheLateAnswer) {
  resolver->Hold("v6.game.test");
  Init("v4.game.test:9000", "v6.game.test:9001", true);
  // With scale 0.5 a 0.1 s frame counts as 0.05 s, so 159 frames give 7.95 s. On unscaled time
  // they would be 15.9 s, and the test would have ended long before.
  engine::Time::setTimeScale(0.5);
  Test();
  StepFrames(159, 0.1);  // 7.95 s of scaled time: still waiting
  EXPECT_TRUE(tester.Testing());
  EXPECT_TRUE(chosen.empty());
  // Up to three more frames reach 8.1 s, which crosses the limit with some room for rounding in
  // the summed frame times.
  StepFrames(3, 0.1);
  EXPECT_FALSE(tester.Testing());
  EXPECT_TRUE(log.contains("NetworkUrlTester test timeout."));
  EXPECT_EQ(chosen, std::vector<std::string>{"v4.game.test:9000"});
  EXPECT_FALSE(tester.PreferV6());
  EXPECT_EQ(completions, 1);

  resolver->ReleaseHeld();  // the abandoned lookup answers now
  StepFrames(5, 0.1);
  EXPECT_EQ(chosen.size(), 1u);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(log.contains("NetworkUrlTester test respond."));
}

TEST_F(UrlTesterTest, LateAnswerOfAnEarlierTestDoesNotDecideTheNextOne) {
  resolver->Hold("v6.game.test");
  Init("v4.game.test:9000", "v6.game.test:9001", true);
  Test();
  StepFrames(100, 0.1);  // times out, IPv4 preferred now
  resolver->SetFailure("v4.game.test", "no such host");
  resolver->Hold("v4.game.test");
  Test();
  resolver->ReleaseHeld();  // the stale IPv6 success and the current IPv4 failure both arrive
  StepFrames(1, 0.016);
  // The first entry is the timeout's fallback. The second test asks for IPv4, whose failure must
  // lead to IPv6. Had the old IPv6 success been taken as the answer to this lookup, the IPv4
  // address would stand here twice.
  EXPECT_EQ(chosen, (std::vector<std::string>{"v4.game.test:9000", "v6.game.test:9001"}));
  EXPECT_EQ(completions, 2);
}

TEST_F(UrlTesterTest, OneCandidateIsTakenAtOnceWithoutLookup) {
  Init("v4.game.test:9000", "", true);
  Test();
  // No frame is stepped and no answer delivered, so the choice and the completion callback both
  // happen inside DoTest().
  EXPECT_FALSE(tester.Testing());
  EXPECT_EQ(chosen, std::vector<std::string>{"v4.game.test:9000"});
  EXPECT_TRUE(tester.PreferV6());  // unchanged
  EXPECT_TRUE(resolver->asked().empty());
  EXPECT_TRUE(log.contains("NetworkUrlTester don't have to test."));

  chosen.clear();
  Init("", "v6.game.test:9001", false);
  Test();
  EXPECT_EQ(chosen, std::vector<std::string>{"v6.game.test:9001"});
  EXPECT_EQ(completions, 2);
}

TEST_F(UrlTesterTest, NoCandidateOrNoSetterDoesNothing) {
  Init("", "", true);
  EXPECT_TRUE(log.contains("NetworkUrlTester init. Valid = False."));
  Test();
  EXPECT_FALSE(tester.Testing());
  EXPECT_EQ(completions, 0);
  // Called on the tester directly, since the fixture's Init() always supplies a setter. One usable
  // address is not enough when nobody can receive it.
  tester.Init("v4.game.test:9000", "", true, nullptr);
  Test();
  EXPECT_EQ(completions, 0);
  // A later usable address lets the next test choose.
  Init("v4.game.test:9000", "", true);
  Test();
  EXPECT_EQ(completions, 1);
}

TEST_F(UrlTesterTest, LookupThatCannotStartFallsBackAtOnce) {
  Init("v4.game.test:9000", "v6.game.test:9001", true);
  // The lookup fails while it is being started, so the fallback must come within Test() itself,
  // with neither Settle() nor a frame. It flips the preference just as a failed answer does.
  resolver->FailToStart();
  Test();
  EXPECT_FALSE(tester.Testing());
  EXPECT_EQ(chosen, std::vector<std::string>{"v4.game.test:9000"});
  EXPECT_FALSE(tester.PreferV6());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(log.messages(engine::LogType::Error).size(), 1u);
}

TEST_F(UrlTesterTest, InitWithSameAddressesKeepsCandidates) {
  Init("v4.game.test:9000", "v6.game.test:9001", true);
  Init("v4.game.test:9000", "v6.game.test:9001", true);
  EXPECT_EQ(tester.IPv4().Address(), "v4.game.test");
  EXPECT_EQ(tester.IPv6().Url(), "v6.game.test:9001");
  // An empty address replaces the earlier IPv6 candidate rather than leaving the old one in place.
  Init("v4.game.test:9000", "", true);
  EXPECT_FALSE(tester.IPv6().IsValid());
}

}  // namespace
