// The spooler's side of the property sheets: a handle with the caller's
// rights, the header the driver's sheet function expects, the host's common
// UI, and what the spooler does with a document-defaults sheet's result.
#include "spooler/property_sheets.h"

#include <cstring>
#include <memory>

#include "plat/compstui.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "plat/windows.h"
#include "registry/store.h"
#include "spooler/interface_driver.h"

namespace host::spooler {
namespace {

// A handle that administers the printer when the caller may, else one that uses it.
struct Handle {
  HANDLE h = nullptr;
  bool administer = false;
  explicit Handle(std::u16string_view printer) {
    std::u16string name(printer);
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(name.data(), &h, &all)) {
      administer = true;
      return;
    }
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(name.data(), &h, &use)) h = nullptr;
  }
  ~Handle() {
    if (h) ClosePrinter(h);
  }
};

// The printer's stored DEVMODE (empty when it has none).
std::vector<BYTE> StoredDevMode(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> record(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, record.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
  if (!info->pDevMode) return {};
  const BYTE* dm = reinterpret_cast<const BYTE*>(info->pDevMode);
  return std::vector<BYTE>(dm, dm + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
}

SheetOutcome Failed(DWORD error) {
  SheetOutcome o;
  o.error = error ? error : ERROR_INVALID_PARAMETER;
  return o;
}

// The document sheet of `mode` over `in`, its result in `out`.
LONG DocumentSheet(const InterfaceDriver& driver, HANDLE printer, std::u16string name, DEVMODEW* in, DEVMODEW* out,
                   DWORD outSize, DWORD mode) {
  auto sheets = driver.Export<PFNPROPSHEETUI>("DrvDocumentPropertySheets");
  if (!sheets) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return -1;
  }
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = name.data();
  header.pdmIn = in;
  header.pdmOut = out;
  header.cbOut = outSize;
  header.fMode = mode | (in ? DM_IN_BUFFER : 0);
  DWORD result = 0;
  LONG rc = CommonPropertySheetUIW(nullptr, sheets, reinterpret_cast<LPARAM>(&header), &result);
  return rc < 0 ? rc : LONG(result);
}

// The size of the driver's DEVMODE, asked through its no-UI form.
DWORD DevModeSize(const InterfaceDriver& driver, HANDLE printer, std::u16string name) {
  auto sheets = driver.Export<PFNPROPSHEETUI>("DrvDocumentPropertySheets");
  if (!sheets) return 0;
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = name.data();
  LONG size = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
  return size > 0 ? DWORD(size) : 0;
}

// The document-defaults sheet (see OpenDocumentDefaults) inside its caller's change.
SheetOutcome DocumentDefaultsSheet(std::u16string_view printer) {
  Handle handle(printer);
  if (!handle.h) return Failed(GetLastError());
  auto driver = InterfaceDriver::ForHandle(handle.h);
  if (!driver) return Failed(GetLastError());
  std::u16string name(printer);
  DWORD size = DevModeSize(*driver, handle.h, name);
  if (size == 0) return Failed(GetLastError());
  SheetOutcome o;
  o.readOnly = !handle.administer;
  std::vector<BYTE> in = StoredDevMode(handle.h);
  std::vector<BYTE> out(size);
  DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT | (o.readOnly ? DM_NOPERMISSION : 0);
  o.result = DocumentSheet(*driver, handle.h, name, in.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in.data()),
                           reinterpret_cast<DEVMODEW*>(out.data()), size, mode);
  if (o.result < 0) {
    o.error = GetLastError();
    return o;
  }
  if (o.result == CPSUI_OK) {
    o.devmode = out;
    if (!o.readOnly) {
      PRINTER_INFO_2W info{};
      info.pDevMode = reinterpret_cast<DEVMODEW*>(out.data());
      o.stored = SetPrinterW(handle.h, 2, reinterpret_cast<LPBYTE>(&info), 0) != FALSE;
      if (o.stored) SendMessageW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
  }
  return o;
}

// The printer sheet (see OpenPrinterSheet) inside its caller's change.
SheetOutcome PrinterSheet(std::u16string_view printer) {
  Handle handle(printer);
  if (!handle.h) return Failed(GetLastError());
  auto driver = InterfaceDriver::ForHandle(handle.h);
  if (!driver) return Failed(GetLastError());
  auto sheets = driver->Export<PFNPROPSHEETUI>("DrvDevicePropertySheets");
  if (!sheets) return Failed(ERROR_PROC_NOT_FOUND);
  SheetOutcome o;
  o.readOnly = !handle.administer;
  std::u16string name(printer);
  DEVICEPROPERTYHEADER header{sizeof(DEVICEPROPERTYHEADER), WORD(o.readOnly ? DPS_NOPERMISSION : 0), handle.h,
                              name.data()};
  DWORD result = 0;
  LONG rc = CommonPropertySheetUIW(nullptr, sheets, reinterpret_cast<LPARAM>(&header), &result);
  o.result = rc < 0 ? rc : LONG(result);
  if (rc < 0) o.error = GetLastError();
  return o;
}


}  // namespace

SheetOutcome OpenDocumentDefaults(std::u16string_view printer) {
  // The stored DEVMODE the sheet starts from and the one OK stores are one
  // change of the store: another process's change waits rather than being
  // overwritten with what the sheet read before it.
  registry::Transaction change;
  if (!change.Active()) return Failed(change.Error());
  SheetOutcome o = DocumentDefaultsSheet(printer);
  if (!change.Commit() && o.stored) {
    o.stored = false;
    o.error = ERROR_WRITE_FAULT;
  }
  return o;
}

LONG OpenDocumentSheet(HANDLE printer, const DEVMODEW* in, DEVMODEW* out, DWORD outSize) {
  auto driver = InterfaceDriver::ForHandle(printer);
  if (!driver) return -1;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> record(needed);
  std::u16string name;
  if (needed && GetPrinterW(printer, 2, record.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
    if (info->pPrinterName) name = info->pPrinterName;
  }
  // The driver reads the application's DEVMODE and never writes it.
  return DocumentSheet(*driver, printer, name, const_cast<DEVMODEW*>(in), out, outSize,
                       DM_IN_PROMPT | (out ? DM_OUT_BUFFER : 0));
}

SheetOutcome OpenPrinterSheet(std::u16string_view printer) {
  // What the sheet reads of the printer's data and what OK stores there are
  // one change of the store.
  registry::Transaction change;
  if (!change.Active()) return Failed(change.Error());
  SheetOutcome o = PrinterSheet(printer);
  if (!change.Commit() && o.result >= 0) o.error = ERROR_WRITE_FAULT;
  return o;
}

}  // namespace host::spooler
