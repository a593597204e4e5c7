// The monitor's settings from TWZRN.INI in the Windows directory, read at
// every port open: the end-poll interval and the bounds of the start gate
// and the end poll.
#include "plat/kernel.h"
#include "plat/profile.h"
#include "langmon/monitor_frame.h"

namespace {

constexpr DWORD kLongestPollInterval = 60000;

}  // namespace

void ReadMonitorSettings(PortObj* port) {
  WCHAR ini[32];
  wsprintfW(ini, u"%s.INI", u"TWZRN");
  const UINT interval = GetPrivateProfileIntW(u"Time", u"StatusCheck", kDefaultPollInterval, ini);
  // A zero interval would spin on the printer; a huge one would hold a job end for days.
  port->PollInterval = (interval >= 1 && interval <= kLongestPollInterval) ? interval : kDefaultPollInterval;
  port->StartGateLimit = GetPrivateProfileIntW(u"Time", u"StartGateLimit", kDefaultWaitLimit, ini);
  port->EndPollLimit = GetPrivateProfileIntW(u"Time", u"EndPollLimit", kDefaultWaitLimit, ini);
}
