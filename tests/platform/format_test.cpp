/*
 * Checks composite formatting, strict number parsing, the main-thread queue and completion
 * handlers. Format and ParseNumber report bad input through their result: Format leaves a
 * placeholder it cannot fill as it stands, ParseNumber returns an empty optional. The other two
 * differ in when callbacks run: posted actions wait for Drain, while completion handlers run on
 * Complete, or at registration if the operation is already done.
 */
#include "platform/core/format.h"

#include <gtest/gtest.h>

#include "platform/core/async_operation.h"
#include "platform/core/main_thread.h"
#include "platform/core/parse_number.h"

namespace {

TEST(Format, CompositePlaceholders) {
  struct Case {
    std::string format, expected;
  };
  // With the arguments "a" and 2, index 5 has no value and the last brace is never closed, so both
  // stay as text. The F2 number format has no effect on a string.
  for (auto& c : std::vector<Case>{{"{0} and {1}", "a and 2"},
                                   {"{1}{0}", "2a"},
                                   {"{{0}}", "{0}"},
                                   {"{5}", "{5}"},
                                   {"open {", "open {"},
                                   {"{0:F2}", "a"}}) {
    EXPECT_EQ(engine::Format(c.format, "a", 2), c.expected) << c.format;
  }
  EXPECT_EQ(engine::Format("{0}|{1}|{2}", 1.5, 20.0, true), "1.5|20|True");
}

TEST(ParseNumber, TheWholeTextInTheTypesRange) {
  using engine::ParseNumber;
  // Parsing each text as two types separates range from syntax: 65536 is a valid long but one past
  // the largest 16-bit value, while "12abc" fails for both.
  struct Case {
    const char* text;
    std::optional<long> asLong;
    std::optional<std::uint16_t> asPort;
  };
  for (const auto& c : std::vector<Case>{{"0", 0, 0},
                                         {"8080", 8080, 8080},
                                         {"65535", 65535, 65535},
                                         {"65536", 65536, std::nullopt},
                                         {"-1", -1, std::nullopt},
                                         {"", std::nullopt, std::nullopt},
                                         {"12abc", std::nullopt, std::nullopt},
                                         {" 12", std::nullopt, std::nullopt},
                                         {"12 ", std::nullopt, std::nullopt},
                                         {"+5", std::nullopt, std::nullopt},
                                         {"0x10", std::nullopt, std::nullopt},
                                         {"99999999999999999999", std::nullopt, std::nullopt}}) {
    EXPECT_EQ(ParseNumber<long>(c.text), c.asLong) << c.text;
    EXPECT_EQ(ParseNumber<std::uint16_t>(c.text), c.asPort) << c.text;
  }
  EXPECT_EQ(ParseNumber<double>("2.5"), 2.5);
  EXPECT_EQ(ParseNumber<double>("1e3"), 1000.0);
  EXPECT_FALSE(ParseNumber<double>("2.5s"));
  // A lone point has no digits, so it is not a number.
  EXPECT_FALSE(ParseNumber<double>("."));
}

TEST(MainThread, PostedActionsRunInOrderAtDrain) {
  std::vector<int> order;
  // The first action posts another while Drain is running. That one waits for the next Drain, so
  // an action that keeps posting itself could not hold one Drain forever.
  engine::MainThread::Post([&] {
    order.push_back(1);
    engine::MainThread::Post([&] { order.push_back(3); });
  });
  engine::MainThread::Post([&] { order.push_back(2); });
  engine::MainThread::Drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // Also empties the queue before the local vector that the actions refer to goes away.
  engine::MainThread::Drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(AsyncOperation, HandlersRunOnceAtCompletionOrAtOnceWhenDone) {
  engine::AsyncOperation op;
  int heard = 0;
  op.OnCompleted([&](engine::AsyncOperation&) { ++heard; });
  EXPECT_FALSE(op.isDone());
  op.Complete();
  // The second Complete must not call the handler again; the handler added afterwards runs at
  // once, so the count is 1 + 1 = 2.
  op.Complete();
  op.OnCompleted([&](engine::AsyncOperation&) { ++heard; });
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(op.progress(), 1.0f);
}

}  // namespace
