// Status steps of the loopback printer's command line, read from their text.
#include <gtest/gtest.h>

#include <string>

#include "testing/loopback_status_script.h"

namespace host::testing {
namespace {

// One accepted text and the step it must give; a limit the text leaves out is expected as 0.
struct StepCase {
  const char* text;
  std::vector<std::pair<size_t, uint8_t>> bytes;  // every other byte 0
  uint32_t durationMs;
  uint32_t answers;
};

TEST(LoopbackStatusStep, ReadsBytesAndLimits) {
  // Beyond the plain forms these cover both limits together, "clear" with a limit, a one-digit
  // value and upper-case hex at the last index, 63.
  const StepCase cases[] = {
      {"clear", {}, 0, 0},
      {"1:04", {{1, 0x04}}, 0, 0},
      {"1:04/2000", {{1, 0x04}}, 2000, 0},
      {"0:80#3", {{0, 0x80}}, 0, 3},
      {"0:80#3/500", {{0, 0x80}}, 500, 3},
      {"clear#1", {}, 0, 1},
      {"0:20,1:4,63:FF", {{0, 0x20}, {1, 0x04}, {63, 0xFF}}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    StatusStep step;
    std::string error;
    ASSERT_TRUE(ParseStatusStep(c.text, &step, &error)) << error;
    StatusBytes expected{};
    for (auto [i, v] : c.bytes) expected[i] = v;
    EXPECT_EQ(step.bytes, expected);
    EXPECT_EQ(step.durationMs, c.durationMs);
    EXPECT_EQ(step.answers, c.answers);
  }
}

TEST(LoopbackStatusStep, RefusesWhatIsNotAStep) {
  // Some fail in less obvious ways: "clear" counts only as the whole byte part, "/2000" has an
  // empty byte part, and the blank in "1:04 /2000" makes the value three characters long.
  for (const char* text : {"", "1", "1:", ":04", "64:01", "1:100", "1:0g", "1:04,", "clear,1:04", "-1:04", "1:04/",
                           "1:04#x", "1:04/10/20", "1:04#1#2", "/2000", "1:04 /2000"}) {
    SCOPED_TRACE(text);
    StatusStep step;
    // A marker value that shows whether a refused text wrote to the step.
    step.answers = 77;
    std::string error;
    EXPECT_FALSE(ParseStatusStep(text, &step, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(step.answers, 77u);  // untouched
  }
}

}  // namespace
}  // namespace host::testing
