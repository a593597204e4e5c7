// q7host testpage NAME [--apply]: opens the printer's properties the way the
// spooler does (the interface driver's printer sheet through the common UI),
// goes to its Information page and presses "印刷ﾃｽﾄ" (with --apply
// "印刷張付けﾃｽﾄ", which only the ZK models have), as a user would; then says
// where the test sheet went (the printer's port, or kept when the port did
// not take it) and shows any message box the driver raised.
#include <cstdio>
#include <string>

#include "cli/command.h"
#include "cli/job_watch.h"
#include "cli/job_failure_cause.h"
#include "compstui/common_sheet.h"
#include "kernel/text.h"
#include "plat/compstui.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "spooler/interface_driver.h"
#include "spooler/printer_store.h"
#include "windows/ui_record.h"
#include "windows/user_actions.h"

namespace host::cli {
namespace {

constexpr INT kPrintTestButton = 1038;
constexpr INT kPrintApplyTestButton = 1039;
// The Information page's templates: with the ZK option, and without.
constexpr WORD kInformationTemplates[] = {118, 117};

bool InformationTemplate(WORD id) {
  for (WORD t : kInformationTemplates)
    if (t == id) return true;
  return false;
}

// Presses the button on the sheet's Information page; why not, or "".
std::string PressOnInformationPage(compstui::CommonSheet& sheet, INT button) {
  for (size_t page = 0; page < sheet.PageCount(); ++page) {
    if (sheet.IsTreePage(page) || !InformationTemplate(sheet.PageTemplate(page))) continue;
    if (std::string error = sheet.Activate(page); !error.empty()) return error;
    HWND window = sheet.PageWindow(page);
    if (!GetDlgItem(window, button))
      return button == kPrintApplyTestButton ? "the print-and-apply test is on the ZK models only"
                                             : "the Information page has no print test";
    return windows::ClickControl(window, button);
  }
  return "the printer's properties show no Information page";
}

int TestPage(const std::vector<std::string>& args) {
  JobWatch watch;  // before anything that starts a thread
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, {}, {"apply"}, &parsed, &error)) return Fail(error);
  if (parsed.positional.size() != 1) return Fail("usage: testpage NAME [--apply]");
  const std::string& name = parsed.positional[0];
  const auto record = spooler::FindPrinter(Utf8ToUtf16(name));
  if (!record) return Fail("no printer named " + name);
  std::u16string printerName = record->name;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(printerName.data(), &printer, &all)) return Fail("cannot open printer " + name);
  const auto driver = spooler::InterfaceDriver::ForHandle(printer);
  const auto sheets = driver ? driver->Export<PFNPROPSHEETUI>("DrvDevicePropertySheets") : nullptr;
  int rc = kExitOk;
  if (!sheets) {
    rc = Fail("the printer's interface driver cannot be loaded (error " + std::to_string(GetLastError()) + ")");
  } else {
    const INT button = parsed.Get("apply") ? kPrintApplyTestButton : kPrintTestButton;
    std::string pressed = "the printer's properties were not shown";
    compstui::PushSheetScript([&](compstui::CommonSheet& sheet) {
      pressed = PressOnInformationPage(sheet, button);
      sheet.PressCancel();
    });
    DEVICEPROPERTYHEADER header{sizeof(DEVICEPROPERTYHEADER), 0, printer, printerName.data()};
    DWORD result = 0;
    windows::ClearUiEvents();
    const JobSnapshot before = SnapshotBeforeJob();
    CommonPropertySheetUIW(nullptr, sheets, reinterpret_cast<LPARAM>(&header), &result);
    compstui::ClearSheetScripts();
    for (const windows::UiEvent& e : windows::UiEvents())
      if (e.kind == windows::UiEvent::Kind::MessageBox)
        std::printf("message box \"%s\": %s\n", Utf16ToUtf8(e.caption).c_str(), Utf16ToUtf8(e.text).c_str());
    const DWORD kept = KeptSince(before);
    if (!pressed.empty()) rc = Fail(pressed);
    else if (kept)
      rc = Fail("the test sheet did not reach the printer: " + JobFailureMessage(record->name, record->port, kept, before));
    else
      std::printf("%s on '%s' (%s); the job went to port %s\n",
                  button == kPrintTestButton ? "print test" : "print-and-apply test", name.c_str(),
                  Utf16ToUtf8(record->model).c_str(), Utf16ToUtf8(record->port).c_str());
  }
  ClosePrinter(printer);
  return rc;
}

const Registrar kTestPage{{"testpage", "testpage NAME [--apply]",
                           "press the Information page's print test (--apply: the print-and-apply test, ZK models)",
                           TestPage}};

}  // namespace
}  // namespace host::cli
