// Printer data: named values of a printer, kept in the registry store under
// the printer's key. Reads need only a handle; writes need the right to
// administer the printer, as on the platform.
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "spooler/printer_data_log.h"
#include "spooler/printer_handles.h"
#include "spooler/printer_keys.h"
#include "spooler/printer_store.h"
#include "spooler/reg_key.h"

namespace host::spooler {
namespace {

// The printer's data key, made on first write. A printer deleted while the
// handle was open makes the handle stale: ERROR_INVALID_HANDLE.
DWORD OpenDataKey(const PrinterHandle& h, bool forWriting, RegKey* key) {
  RegKey printer;
  DWORD rc = printer.Open(HKEY_LOCAL_MACHINE, PrinterKeyPath(h.printer), forWriting ? KEY_ALL_ACCESS : KEY_READ);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_INVALID_HANDLE;
  if (rc != ERROR_SUCCESS) return rc;
  return forWriting ? key->Create(printer.get(), kPrinterDataSubkey, KEY_ALL_ACCESS)
                    : key->Open(printer.get(), kPrinterDataSubkey, KEY_READ);
}

}  // namespace
}  // namespace host::spooler

using namespace host::spooler;

DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return ERROR_INVALID_HANDLE;
  if (!valueName || !needed) return ERROR_INVALID_PARAMETER;
  RegKey key;
  if (DWORD rc = OpenDataKey(*handle, false, &key)) return rc;
  DWORD valueType = 0;
  DWORD valueSize = 0;
  DWORD rc = DWORD(RegQueryValueExW(key.get(), valueName, nullptr, &valueType, nullptr, &valueSize));
  if (rc != ERROR_SUCCESS) return rc;
  *needed = valueSize;
  if (type) *type = valueType;
  if (size < valueSize || (!data && valueSize != 0)) return ERROR_MORE_DATA;
  DWORD got = size;
  rc = DWORD(RegQueryValueExW(key.get(), valueName, nullptr, &valueType, data, &got));
  if (rc == ERROR_SUCCESS) *needed = got;
  return rc;
}

DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return ERROR_INVALID_HANDLE;
  if (!(handle->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  if (!valueName || (!data && size)) return ERROR_INVALID_PARAMETER;
  RegKey key;
  if (DWORD rc = OpenDataKey(*handle, true, &key)) return rc;
  DWORD rc = DWORD(RegSetValueExW(key.get(), valueName, 0, type, data, size));
  if (rc == ERROR_SUCCESS) RecordPrinterDataWrite(handle->printer, valueName);
  return rc;
}

DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return ERROR_INVALID_HANDLE;
  if (!(handle->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  if (!valueName) return ERROR_INVALID_PARAMETER;
  RegKey key;
  if (DWORD rc = OpenDataKey(*handle, true, &key)) return rc;
  return DWORD(RegDeleteValueW(key.get(), valueName));
}
