// Names of a port's shared objects: ordinary names unchanged, everything that
// could reach another namespace or collide encoded, nothing ever cut.
#include <gtest/gtest.h>

#include <set>

#include "twzrn/published_status.h"

namespace {

using namespace langmon;

TEST(ObjectNames, OrdinaryPortNamesStayAsTheyAre) {
  EXPECT_EQ(StatusMutexName(u"COM1:"), u"COM1:_MUTEX");
  EXPECT_EQ(StatusMappingName(u"USB001"), u"USB001_MAP");
  // The dots of an address stay as they are; the job number follows in decimal.
  EXPECT_EQ(JobEventName(u"IP_127.0.0.1", 42), u"IP_127.0.0.1_JOBEVENT_42");
  EXPECT_EQ(JobEventName(u"LPT1:", 0), u"LPT1:_JOBEVENT_0");
  // The largest 32-bit job number must print unsigned; read as signed it would come out as -1.
  EXPECT_EQ(JobEventName(u"LPT1:", 4294967295u), u"LPT1:_JOBEVENT_4294967295");
}

TEST(ObjectNames, NamespaceAndPathCharactersAreEncoded) {
  EXPECT_EQ(EncodePortNameForObject(u"Global\\x"), u"Global%005Cx");
  EXPECT_EQ(EncodePortNameForObject(u"../a/b"), u"..%002Fa%002Fb");
  // The escape sign is itself escaped, otherwise a port literally named a%005Cb would share its
  // objects with a\b.
  EXPECT_EQ(EncodePortNameForObject(u"50%"), u"50%0025");
  EXPECT_EQ(EncodePortNameForObject(u"\u00e9"), u"%00E9");
  // Built by count, because a literal holding only a null would convert to an empty string.
  EXPECT_EQ(EncodePortNameForObject(std::u16string(1, u'\0')), u"%0000");
}

TEST(ObjectNames, DistinctPortNamesNeverShareAName) {
  // The pairs are chosen to collide under weaker schemes: dropping separators, replacing them with
  // an underscore, leaving % alone or folding case.
  const std::u16string names[] = {u"a\\b", u"a%005Cb", u"a/b", u"a%002Fb", u"a_b", u"A_b", u"%", u"%0025"};
  std::set<std::u16string> seen;
  for (const auto& n : names) EXPECT_TRUE(seen.insert(StatusMutexName(n)).second);
}

TEST(ObjectNames, LongNamesAreKeptWhole) {
  const std::u16string port(200, u'P');
  EXPECT_EQ(StatusMutexName(port), port + u"_MUTEX");
}

}  // namespace
