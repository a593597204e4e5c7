// The user's side of a port monitor's dialog on the command line.
#include "cli/port_dialog_session.h"

#include <cstdio>

#include "cli/properties_view.h"
#include "plat/control_panel.h"
#include "kernel/text.h"
#include "windows/ui_record.h"
#include "windows/user_actions.h"

namespace host::cli {
namespace {

// The table is indexed by the message number, with an empty entry for 0 because the CPL messages
// start at 1, so 5 gives "CPL_DBLCLK". A number above CPL_EXIT has no entry and is printed as
// digits.
std::string AppletLine(const windows::UiEvent& e) {
  const char* names[] = {"", "CPL_INIT", "CPL_GETCOUNT", "CPL_INQUIRE", "CPL_SELECT", "CPL_DBLCLK", "CPL_STOP",
                         "CPL_EXIT"};
  std::string message = e.type <= CPL_EXIT ? names[e.type] : std::to_string(e.type);
  return "Ports applet (ports.cpl): " + message;
}

}  // namespace

// Appends to *out without clearing it and stops at the first bad text, so after a false return
// *out still holds the actions parsed before it.
bool ParseDialogActions(const std::vector<std::string>& texts, std::vector<SheetAction>* out, std::string* error) {
  using K = SheetAction::Kind;
  for (const std::string& text : texts) {
    SheetAction a;
    if (!ParseSheetAction(text, &a, error)) return false;
    if (a.kind != K::Text && a.kind != K::Click && a.kind != K::Answer && a.kind != K::Select &&
        a.kind != K::Check) {
      *error = "'" + text + "' is not an action on a dialog (text:ID=TEXT, click:ID, answer:BUTTON, select:ID=ROW, "
               "check:ID=0|1)";
      return false;
    }
    out->push_back(a);
  }
  return true;
}

UiEventPrinter::UiEventPrinter() {
  windows::ClearMessageBoxAnswers();
  windows::SetUiEventListener([](const windows::UiEvent& e) {
    std::string line = e.kind == windows::UiEvent::Kind::Applet ? AppletLine(e) : UiEventLine(e);
    if (!line.empty()) std::printf("%s\n", line.c_str());
  });
}

UiEventPrinter::~UiEventPrinter() {
  // Clears whatever listener is set and restores no earlier one, so the lifetimes of two printers
  // must not overlap.
  windows::SetUiEventListener(nullptr);
  std::fflush(stdout);
}

spooler::PortDialogScript ActionScript(std::vector<SheetAction> actions, std::shared_ptr<std::string> failure) {
  return [actions = std::move(actions), failure](HWND dialog) {
    WCHAR caption[128] = {};
    GetWindowTextW(dialog, caption, 128);
    std::printf("dialog \"%s\"\n", Utf16ToUtf8(caption).c_str());
    PrintDialogControls(dialog);
    for (const SheetAction& a : actions) {
      // Asked before each action because the one before may have closed the dialog; the action
      // that comes too late is then named in *failure.
      if (windows::DialogEnded(dialog)) {
        *failure = a.text + ": the dialog is already closed";
        return;
      }
      if (std::string why = PerformDialogAction(dialog, a); !why.empty()) {
        *failure = a.text + ": " + why;
        return;
      }
    }
    // Reached only when no action failed. The line just reports the state; the script itself does
    // not close the dialog.
    if (!windows::DialogEnded(dialog)) std::printf("the dialog is left open: Cancel\n");
  };
}

}  // namespace host::cli
