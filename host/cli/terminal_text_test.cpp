// Text on its way to the terminal: UTF-8 by its own rules, and what is shown
// escaped, checked against bytes written out by hand.
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::cli::FirstControlCharacter;
using host::cli::IsUtf8;
using host::cli::TerminalText;

TEST(TerminalText, KeepsTextAndEscapesWhatIsNotText) {
  struct Case {
    std::string text, shown;
    bool utf8;
  } cases[] = {
      {"Label \xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB \xE2\x80\xA6", "Label \xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB \xE2\x80\xA6", true},
      {"a\\b", "a\\b", true},
      {"bell\x07", "bell\\x07", true},
      {"\x1b[2Jclear", "\\x1b[2Jclear", true},
      {"del\x7f", "del\\x7f", true},
      {"c1 \xC2\x85", "c1 \\u0085", true},                 // NEL, a C1 control
      {"cut \xE3\x83", "cut \\xe3\\x83", false},          // a character cut short
      {"overlong \xC0\xAF", "overlong \\xc0\\xaf", false},  // '/' in two bytes
      {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80", false},
      {"past the end \xF4\x90\x80\x80", "past the end \\xf4\\x90\\x80\\x80", false},
      {"latin-1 \xE9t\xE9", "latin-1 \\xe9t\\xe9", false},
      {"four bytes \xF0\x9F\x96\xA8", "four bytes \xF0\x9F\x96\xA8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(TerminalText(c.text), c.shown);
    EXPECT_EQ(IsUtf8(c.text), c.utf8);
    EXPECT_TRUE(IsUtf8(TerminalText(c.text)));
    EXPECT_LT(FirstControlCharacter(TerminalText(c.text)), 0);
  }
  EXPECT_EQ(FirstControlCharacter("ok\x01\x02"), 1);
  EXPECT_EQ(FirstControlCharacter("\xC2\x9B"), 0x9B);
}

}  // namespace
