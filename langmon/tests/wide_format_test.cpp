// The log's wide formatter: the conversions the log and trace lines use, and the cut.
#include <gtest/gtest.h>

#include "langmon/wide_format.h"

namespace {

// The buffer starts full of # signs, so the check at index n passes only if the formatter itself
// wrote the terminator there. The returned count must also stay below the buffer size.
std::u16string Format(size_t units, const WCHAR* fmt, auto... args) {
  std::u16string buf(units, u'#');
  const int n = RtcSPrintfW(buf.data(), units, fmt, args...);
  EXPECT_EQ(buf[static_cast<size_t>(n)], u'\0');
  return buf.substr(0, static_cast<size_t>(n));
}

TEST(WideFormat, LogHeaderConversions) {
  EXPECT_EQ(Format(256, u"[%d/%02d/%02d %02d:%02d:%02d.%03d]  %s, %d  %s\r\n", 2024, 3, 7, 9, 5, 1, 42, u"COM1:", 17,
                   u" SetEvent "),
            u"[2024/03/07 09:05:01.042]  COM1:, 17   SetEvent \r\n");
  EXPECT_EQ(Format(16, u"%02x%02x", 0x0Au, 0xFFu), u"0aff");
  EXPECT_EQ(Format(16, u"%d %u %d", -5, 4294967295u, 0), u"-5 4294967295 0");
  // The width counts the sign: -42 in five places is the sign, two zeros and two digits. The minus
  // flag moves the padding behind the number.
  EXPECT_EQ(Format(16, u"%05d|%-3d|", -42, 7), u"-0042|7  |");
  EXPECT_EQ(Format(16, u"100%%"), u"100%");
}

TEST(WideFormat, OutputIsCutToTheBufferAndTerminated) {
  EXPECT_EQ(Format(5, u"%s", u"abcdefgh"), u"abcd");
  EXPECT_EQ(Format(1, u"abc"), u"");
  WCHAR none[1] = {u'x'};
  // With zero units there is no room even for a terminator, so the buffer must stay untouched.
  EXPECT_EQ(RtcSPrintfW(none, 0, u"abc"), 0);
  EXPECT_EQ(none[0], u'x');
}

}  // namespace
