// How add-port and config-port work a port monitor's dialog as a user: the
// dialog shown as text when it comes up, the --do actions performed in order
// (a dialog they leave open is closed by Cancel), and every message box,
// dialog and applet call printed as it happens.
#pragma once

#include <string>
#include <vector>

#include "cli/sheet_actions.h"
#include "spooler/monitor_port_admin.h"

namespace host::cli {

// Parses --do texts; false with the reason for one that is no dialog action.
bool ParseDialogActions(const std::vector<std::string>& texts, std::vector<SheetAction>* out, std::string* error);

// Prints the user interface's events while it lives.
class UiEventPrinter {
 public:
  UiEventPrinter();
  ~UiEventPrinter();
  UiEventPrinter(const UiEventPrinter&) = delete;
  UiEventPrinter& operator=(const UiEventPrinter&) = delete;
};

// The script of a user who performs `actions` on the dialog; the first
// action that cannot be done stops the user (its reason in *failure).
spooler::PortDialogScript ActionScript(std::vector<SheetAction> actions, std::shared_ptr<std::string> failure);

}  // namespace host::cli
