// OpenPrinterW and ClosePrinter: the table of printer handles. A handle is
// looked up in the table before it is used, so a closed or foreign handle
// is refused with ERROR_INVALID_HANDLE instead of being followed.
#include "spooler/printer_handles.h"

#include <map>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "spooler/monitor_port_admin.h"
#include "spooler/printer_store.h"
#include "spooler/spool_jobs.h"

namespace host::spooler {
namespace {

std::mutex g_lock;
std::map<HANDLE, std::shared_ptr<PrinterHandle>>& Table() {
  static auto* table = new std::map<HANDLE, std::shared_ptr<PrinterHandle>>;
  return *table;
}

// What a handle may do: the rights asked for, widened to the platform's
// meaning (administering includes using), and at least the right to use.
DWORD GrantedAccess(const PRINTER_DEFAULTSW* defaults) {
  DWORD asked = defaults ? defaults->DesiredAccess : 0;
  DWORD granted = PRINTER_ACCESS_USE;
  if (asked & PRINTER_ACCESS_ADMINISTER) granted |= PRINTER_ACCESS_ADMINISTER;
  granted |= asked & STANDARD_RIGHTS_REQUIRED;
  return granted;
}

// Rights only an administrator of the machine is given: administering the
// printer, and deleting it or changing its security.
constexpr DWORD kAdministratorRights = PRINTER_ACCESS_ADMINISTER | 0x00010000 /* DELETE */ |
                                       0x00040000 /* WRITE_DAC */ | 0x00080000 /* WRITE_OWNER */;

thread_local int t_spoolerSelf = 0;

}  // namespace

SpoolerSelf::SpoolerSelf() { ++t_spoolerSelf; }
SpoolerSelf::~SpoolerSelf() { --t_spoolerSelf; }
bool InSpoolerSelf() { return t_spoolerSelf > 0; }

std::shared_ptr<PrinterHandle> LookupPrinterHandle(HANDLE handle) {
  std::lock_guard guard(g_lock);
  auto it = Table().find(handle);
  if (it == Table().end() || it->second->signature != kPrinterHandleSignature) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

DWORD OpenJobCount(std::u16string_view printer) {
  std::vector<std::shared_ptr<PrinterHandle>> handles;
  {
    std::lock_guard guard(g_lock);
    for (auto& [h, record] : Table())
      if (EqualsNoCase(record->printer, printer)) handles.push_back(record);
  }
  DWORD count = 0;
  for (auto& record : handles)
    if (record->jobId != 0) ++count;
  return count;
}

DWORD HandleAccess(HANDLE printer) {
  auto record = LookupPrinterHandle(printer);
  return record ? record->access : 0;
}

std::u16string HandlePrinterName(HANDLE printer) {
  auto record = LookupPrinterHandle(printer);
  return record ? record->printer : std::u16string();
}

std::u16string HandlePortName(HANDLE printer) {
  auto record = LookupPrinterHandle(printer);
  if (!record) return {};
  auto printerRecord = FindPrinter(record->printer);
  return printerRecord ? printerRecord->port : std::u16string();
}

}  // namespace host::spooler

using namespace host::spooler;

BOOL OpenPrinterW(LPWSTR printerName, PHANDLE printer, LPPRINTER_DEFAULTSW defaults) {
  if (!printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *printer = nullptr;
  if (!printerName || !*printerName) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  if (defaults && defaults->pDatatype && *defaults->pDatatype &&
      !host::EqualsNoCase(std::u16string_view(defaults->pDatatype), u"RAW")) {
    SetLastError(ERROR_INVALID_DATATYPE);
    return FALSE;
  }
  auto installed = FindPrinter(std::u16string_view(printerName));
  if (!installed) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  // An ordinary user who asks for more than use is refused, as the platform
  // refuses rights the printer's security does not grant; one who asks for
  // use gets it.
  if (defaults && (defaults->DesiredAccess & kAdministratorRights) && !CallerIsAdministrator() && !InSpoolerSelf()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto record = std::make_shared<PrinterHandle>();
  record->printer = installed->name;
  record->access = GrantedAccess(defaults);
  HANDLE handle = record.get();
  {
    std::lock_guard guard(g_lock);
    Table()[handle] = std::move(record);
  }
  *printer = handle;
  return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
  std::shared_ptr<PrinterHandle> record;
  {
    std::lock_guard guard(g_lock);
    auto it = Table().find(printer);
    if (it == Table().end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    record = std::move(it->second);
    Table().erase(it);
  }
  // A job the caller never ended is dropped, not printed: half a label job
  // would only waste labels.
  AbandonJob(*record);
  record->signature = 0;
  return TRUE;
}
