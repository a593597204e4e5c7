// GetPrinterW and SetPrinterW: the printer's record at levels 2, 4 and 5,
// laid out with its strings and stored DEVMODE after it; and the changes a
// handle with the right to administer the printer may make at level 2.
#include <optional>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "registry/store.h"
#include "spooler/printer_handles.h"
#include "spooler/printer_keys.h"
#include "spooler/printer_store.h"
#include "spooler/record_packer.h"
#include "spooler/reg_key.h"

namespace host::spooler {
namespace {

// The platform's defaults for the two time-outs of level 5, in milliseconds.
constexpr DWORD kDeviceNotSelectedTimeout = 15000;
constexpr DWORD kTransmissionRetryTimeout = 45000;

WCHAR* OptionalString(RecordPacker& p, const std::u16string& s) { return s.empty() ? nullptr : p.String(s); }

void LayOut(RecordPacker& p, DWORD level, const PrinterRecord& r, DWORD jobs) {
  switch (level) {
    case 2: {
      PRINTER_INFO_2W info{};
      // Blobs first: the DEVMODE wants 8-byte alignment, strings only 2.
      if (!r.devMode.empty()) info.pDevMode = static_cast<LPDEVMODEW>(p.Bytes(r.devMode.data(), r.devMode.size()));
      info.pServerName = OptionalString(p, r.serverName);
      info.pPrinterName = p.String(r.name);
      info.pShareName = p.String(r.shareName);
      info.pPortName = p.String(r.port);
      info.pDriverName = p.String(r.driverName);
      info.pComment = p.String(r.comment);
      info.pLocation = p.String(r.location);
      info.pSepFile = p.String(u"");
      info.pPrintProcessor = p.String(r.printProcessor);
      info.pDatatype = p.String(r.datatype);
      info.pParameters = p.String(u"");
      info.pSecurityDescriptor = nullptr;
      info.Attributes = DWORD(r.attributes);
      info.Priority = 1;
      info.DefaultPriority = 0;
      info.StartTime = 0;
      info.UntilTime = 0;
      info.Status = 0;
      info.cJobs = jobs;
      info.AveragePPM = 0;
      p.PutRecord(info);
      break;
    }
    case 4: {
      PRINTER_INFO_4W info{};
      info.pPrinterName = p.String(r.name);
      info.pServerName = OptionalString(p, r.serverName);
      info.Attributes = DWORD(r.attributes);
      p.PutRecord(info);
      break;
    }
    case 5: {
      PRINTER_INFO_5W info{};
      info.pPrinterName = p.String(r.name);
      info.pPortName = p.String(r.port);
      info.Attributes = DWORD(r.attributes);
      info.DeviceNotSelectedTimeout = kDeviceNotSelectedTimeout;
      info.TransmissionRetryTimeout = kTransmissionRetryTimeout;
      p.PutRecord(info);
      break;
    }
  }
}

size_t RecordSize(DWORD level) {
  switch (level) {
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    default: return 0;
  }
}

// The stored size of a caller's DEVMODE: its public and private parts. A
// record too small to hold the fields up to dmFields, or claiming a public
// part larger than the platform's, is refused.
std::optional<size_t> DevModeSize(const DEVMODEW* dm) {
  if (dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || dm->dmSize > sizeof(DEVMODEW)) return std::nullopt;
  return size_t(dm->dmSize) + dm->dmDriverExtra;
}

}  // namespace
}  // namespace host::spooler

using namespace host::spooler;

BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return FALSE;
  if (!needed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t recordSize = RecordSize(level);
  if (recordSize == 0) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  auto record = FindPrinter(handle->printer);
  if (!record) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);  // deleted while the handle was open
    return FALSE;
  }
  DWORD jobs = OpenJobCount(record->name);
  RecordPacker measure(nullptr, recordSize);
  LayOut(measure, level, *record, jobs);
  *needed = DWORD(measure.Size());
  if (!buffer || size < measure.Size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  RecordPacker fill(buffer, recordSize);
  LayOut(fill, level, *record, jobs);
  return TRUE;
}

BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return FALSE;
  DWORD rc = ERROR_SUCCESS;
  std::optional<size_t> devModeSize;
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info);
  if (!(handle->access & PRINTER_ACCESS_ADMINISTER)) rc = ERROR_ACCESS_DENIED;
  else if (level != 2) rc = ERROR_INVALID_LEVEL;
  else if (!info || command != 0) rc = ERROR_INVALID_PARAMETER;
  else if (p2->pPortName && !*p2->pPortName) rc = ERROR_UNKNOWN_PORT;
  else if (p2->pDevMode && !(devModeSize = DevModeSize(p2->pDevMode))) rc = ERROR_INVALID_PARAMETER;
  if (rc == ERROR_SUCCESS) {
    // All fields change together or none does.
    host::registry::Transaction change;
    RegKey key;
    rc = change.Active() ? key.Open(HKEY_LOCAL_MACHINE, PrinterKeyPath(handle->printer), KEY_ALL_ACCESS)
                         : ERROR_ACCESS_DENIED;
    if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_INVALID_PRINTER_NAME;
    auto put = [&](DWORD result) {
      if (rc == ERROR_SUCCESS) rc = result;
    };
    if (p2->pDevMode) put(key.WriteBinary(kValueDevMode, p2->pDevMode, *devModeSize));
    if (p2->pPortName) put(key.WriteString(kValuePort, p2->pPortName));
    if (p2->pComment) put(key.WriteString(kValueComment, p2->pComment));
    if (p2->pLocation) put(key.WriteString(kValueLocation, p2->pLocation));
    if (p2->pShareName) put(key.WriteString(kValueShareName, p2->pShareName));
    put(key.WriteDword(kValueAttributes, p2->Attributes | PRINTER_ATTRIBUTE_LOCAL));
    if (rc == ERROR_SUCCESS && !change.Commit()) rc = ERROR_WRITE_FAULT;
  }
  if (rc != ERROR_SUCCESS) {
    SetLastError(rc);
    return FALSE;
  }
  return TRUE;
}
