// INI files with byte sequences that only look like UTF-8: a change to one
// key must write every other line back byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "kernel/ini_document.h"

namespace {

using host::IniDocument;

TEST(IniDocumentBytes, MalformedUtf8LinesSurviveAChange) {
  struct Case {
    const char* what;
    std::string line;
  };
  const Case cases[] = {
      {"lead byte past U+10FFFF", "name=\xF6\x87\x87\x87"},
      {"F4 beyond the last plane", "name=\xF4\x90\x80\x80"},
      {"encoded surrogate", "name=\xED\xA0\x80"},
      {"overlong NUL", "name=\xC0\x80"},
      {"overlong three-byte slash", "name=\xE0\x80\xAF"},
      {"overlong four-byte", "name=\xF0\x80\x80\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = "[Port]\r\n" + c.line + "\r\nTimeout=5\r\n";
    IniDocument doc = IniDocument::Parse(file);
    doc.Set(u"Port", u"Timeout", u"9");
    EXPECT_EQ(doc.Serialize(), "[Port]\r\n" + c.line + "\r\nTimeout=9\r\n");
  }
}

TEST(IniDocumentBytes, WellFormedUtf8StaysUtf8) {
  // U+00E9, U+20AC and U+1F600: two, three and four bytes.
  const std::string file = "[S]\nk=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n";
  IniDocument doc = IniDocument::Parse(file);
  EXPECT_EQ(doc.Get(u"S", u"k"), std::u16string(u"\u00E9\u20AC\U0001F600"));
  doc.Set(u"S", u"j", u"1");
  EXPECT_EQ(doc.Serialize(), "[S]\nk=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\nj=1\n");
}

}  // namespace
