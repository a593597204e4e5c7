// The Ports control-panel applet, "ports.cpl", served by the host: its
// CPlApplet records each call (windows/ui_record.h, kind Applet) and offers
// one applet, whose window the headless host has no way to show.
#include "plat/control_panel.h"
#include "windows/ui_record.h"

extern "C" __attribute__((visibility("default"))) LONG CPlApplet(HWND owner, UINT message, LPARAM lParam1,
                                                                 LPARAM /*lParam2*/) {
  host::windows::UiEvent e(host::windows::UiEvent::Kind::Applet);
  e.owner = owner;
  e.type = message;
  e.data = ULONG_PTR(lParam1);
  e.text = u"ports.cpl";
  host::windows::RecordEvent(std::move(e));
  switch (message) {
    case CPL_INIT: return 1;  // the applet can run
    case CPL_GETCOUNT: return 1;
    default: return 0;
  }
}
