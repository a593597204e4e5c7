// q7host properties NAME [--printer] [--do ACTION]... [--cancel] [--dump FILE]:
// opens the printer's document-defaults sheet (or its printer sheet) through
// its interface driver, shows the pages, performs the actions in order and
// ends with OK (or Cancel); then says what was stored.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/properties_view.h"
#include "cli/sheet_actions.h"
#include "cli/whole_file.h"
#include "compstui/common_sheet.h"
#include "kernel/text.h"
#include "registry/store.h"
#include "spooler/printer_data_log.h"
#include "spooler/printer_store.h"
#include "spooler/property_sheets.h"
#include "windows/ui_record.h"

namespace host::cli {
namespace {

constexpr const char* kUsage = "properties NAME [--printer] [--do ACTION]... [--cancel] [--dump FILE]";

// The user's part: the pages shown as they come up, the actions in order;
// the first action that cannot be done cancels the sheet.
struct Session {
  std::vector<SheetAction> actions;
  bool cancel = false;
  std::string failure;

  void Run(compstui::CommonSheet& sheet) {
    std::printf("sheet \"%s\", %zu page(s)\n", Utf16ToUtf8(sheet.Title()).c_str(), sheet.PageCount());
    PrintSheetPage(sheet, sheet.ActiveIndex());
    for (const SheetAction& a : actions) {
      std::string error = PerformSheetAction(sheet, a);
      // A failed step in a dialog fails the action that opened the dialog.
      if (error.empty()) error = DialogActionFailure(false);
      if (!error.empty()) {
        failure = a.text + ": " + error;
        sheet.PressCancel();
        return;
      }
      if (a.kind == SheetAction::Kind::Page) PrintSheetPage(sheet, sheet.ActiveIndex());
    }
    if (std::string error = DialogActionFailure(true); !error.empty()) {
      failure = error;
      sheet.PressCancel();
      return;
    }
    if (cancel) {
      sheet.PressCancel();
      std::printf("Cancel\n");
      return;
    }
    if (std::string error = sheet.PressOk(); !error.empty()) {
      failure = "OK: " + error;
      sheet.PressCancel();
      return;
    }
    std::printf("OK\n");
  }
};

int Properties(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"do...", "dump"}, {"printer", "cancel"}, &a, &error)) return Fail(error);
  if (a.positional.size() != 1) return Fail(std::string("usage: ") + kUsage);
  bool printerSheet = a.Get("printer") != nullptr;
  const std::string* dump = a.Get("dump");
  if (dump && printerSheet) return Fail("--dump writes a document sheet's DEVMODE; the printer sheet returns none");
  Session session;
  session.cancel = a.Get("cancel") != nullptr;
  for (const std::string& text : a.GetAll("do")) {
    SheetAction action;
    if (!ParseSheetAction(text, &action, &error)) return Fail(error);
    session.actions.push_back(action);
  }
  std::u16string name = Utf8ToUtf16(a.positional[0]);
  // The settings the sheet reads and what its OK stores are one change of
  // the store, so a change another q7host makes meanwhile is not lost.
  registry::Transaction change;
  if (!change.Active()) return Fail(StoreError(change.Error()));
  if (!spooler::FindPrinter(name)) return Fail("no printer named '" + a.positional[0] + "'");

  windows::ClearMessageBoxAnswers();
  windows::SetUiEventListener([](const windows::UiEvent& e) {
    std::string line = UiEventLine(e);
    if (!line.empty()) std::printf("%s\n", line.c_str());
  });
  spooler::ClearPrinterDataWrites();
  compstui::PushSheetScript([&session](compstui::CommonSheet& sheet) { session.Run(sheet); });
  spooler::SheetOutcome outcome =
      printerSheet ? spooler::OpenPrinterSheet(name) : spooler::OpenDocumentDefaults(name);
  compstui::ClearSheetScripts();
  DialogActionFailure(true);  // forgets the dialog actions of a sheet that failed early
  windows::SetUiEventListener(nullptr);
  std::fflush(stdout);

  if (!session.failure.empty()) return Fail(session.failure + " (nothing stored)");
  if (!change.Commit()) return Fail(StoreError(0));
  if (outcome.result < 0)
    return Fail("the driver of '" + a.positional[0] + "' did not open its sheet (error " +
                std::to_string(outcome.error) + ")");
  if (outcome.readOnly) std::printf("read-only: this user may not change the printer\n");
  for (const spooler::PrinterDataWrite& w : spooler::PrinterDataWrites())
    std::printf("stored printer data \"%s\"\n", Utf16ToUtf8(w.value).c_str());
  if (outcome.stored) std::printf("stored the printer's DEVMODE (%zu bytes)\n", outcome.devmode.size());
  if (dump) {
    if (outcome.devmode.empty()) return Fail("the sheet returned no DEVMODE; " + *dump + " not written");
    if (!WriteFileWhole(*dump, outcome.devmode, &error)) return Fail(error);
    std::printf("wrote %zu bytes to %s\n", outcome.devmode.size(), dump->c_str());
  }
  return kExitOk;
}

Registrar g_properties({"properties", kUsage,
                        "open the document-defaults (or printer) sheet, act on it and end with OK or Cancel",
                        Properties});

}  // namespace
}  // namespace host::cli
