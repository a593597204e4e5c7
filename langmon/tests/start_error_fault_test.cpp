// A job the port monitor beneath refuses to start: the monitor still asks the
// printer for its status once, but the caller must learn the port monitor's
// reason, not whatever that status query left behind.
#include "monitor_fixture.h"

namespace langmon_test {
namespace {

class RefusedStart : public MonitorTest, public testing::WithParamInterface<const char16_t*> {};

TEST_P(RefusedStart, TheCallerGetsThePortMonitorsError) {
  const std::u16string port = GetParam();
  InstallPrinter(port);
  PortObj* p = Open(port);
  ASSERT_NE(p, nullptr);
  fake_.FailStartDocPort(true);
  fake_.SetStatusScript({FakeStatusStep{StatusAnswer{}, 0, true}});  // and the printer does not answer either
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(StartJob(p, 21));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_WRITE_FAULT));  // what the fake port monitor says for a refused start
}

INSTANTIATE_TEST_SUITE_P(EveryPortKind, RefusedStart, testing::Values(u"IP_REFUSED", u"COM7:", u"LPT3:", u"USB007"),
                         [](const auto& info) {
                           std::string n;
                           for (char16_t c : std::u16string(info.param))
                             if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) n += char(c);
                           return n;
                         });

}  // namespace
}  // namespace langmon_test
