// GetPrinterDriverW (level 3) and GetPrinterDriverDirectoryW (level 1): the
// installed driver of a printer's model and where the driver files live.
#include <array>
#include <optional>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "spooler/driver_paths.h"
#include "spooler/printer_handles.h"
#include "spooler/printer_store.h"
#include "spooler/record_packer.h"

namespace host::spooler {
namespace {

// Answers two driver queries in the two-call way: a caller first learns the size, then passes a
// buffer. Both functions check their arguments into one error code, run the layout on a
// RecordPacker without a buffer to measure it, let Fits report the size, and run the same layout
// again on the caller's buffer. The layout must therefore depend on nothing that changes between
// the two passes.
bool KnownEnvironment(LPCWSTR environment) {
  return !environment || !*environment || EqualsNoCase(std::u16string_view(environment), kPrinterEnvironment);
}

// The driver's name is the one the printer was installed under.
void LayOutDriver(RecordPacker& p, const ModelDriver& model, std::u16string_view driverName) {
  DRIVER_INFO_3W info{};
  info.cVersion = kPrinterDriverVersion;
  info.pName = p.String(driverName);
  info.pEnvironment = p.String(kPrinterEnvironment);
  std::u16string driverPath = ModelDriverFile(model.model, model.graphicsFile);
  info.pDriverPath = p.String(driverPath);
  // The graphics driver carries the model's description itself: it is also the data file.
  info.pDataFile = p.String(driverPath);
  info.pConfigFile = p.String(ModelDriverFile(model.model, model.interfaceFile));
  std::u16string help = ModelDriverFile(model.model, kHelpFileName);
  info.pHelpFile = p.String(help);
  std::u16string testPage = std::u16string(kPlatformSystemDir) + u"\\" + std::u16string(kTestPageLibrary) + u".DLL";
  std::array<std::u16string_view, 2> dependent{help, testPage};
  info.pDependentFiles = p.StringList(dependent);
  info.pMonitorName = p.String(kLanguageMonitorName);
  info.pDefaultDataType = p.String(u"RAW");
  p.PutRecord(info);
}

// Ends a sizing call: FALSE with 122 when the buffer is missing or too small.
bool Fits(LPBYTE buffer, DWORD size, size_t needed, LPDWORD neededOut) {
  *neededOut = DWORD(needed);
  // A missing buffer counts as too small whatever size says; a size equal to needed is enough. The
  // needed size is reported on success too.
  if (!buffer || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  return true;
}

}  // namespace
}  // namespace host::spooler

using namespace host::spooler;

BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return FALSE;
  DWORD rc = ERROR_SUCCESS;
  const ModelDriver* model = nullptr;
  std::optional<PrinterRecord> record;
  if (!needed) rc = ERROR_INVALID_PARAMETER;
  else if (!KnownEnvironment(environment)) rc = ERROR_INVALID_ENVIRONMENT;
  else if (level != 3) rc = ERROR_INVALID_LEVEL;
  else if (!(record = FindPrinter(handle->printer))) rc = ERROR_INVALID_PRINTER_NAME;
  else if (!(model = FindModel(record->model))) rc = ERROR_UNKNOWN_PRINTER_DRIVER;
  if (rc != ERROR_SUCCESS) {
    SetLastError(rc);
    return FALSE;
  }
  RecordPacker measure(nullptr, sizeof(DRIVER_INFO_3W));
  LayOutDriver(measure, *model, record->driverName);
  if (!Fits(buffer, size, measure.Size(), needed)) return FALSE;
  RecordPacker fill(buffer, sizeof(DRIVER_INFO_3W));
  LayOutDriver(fill, *model, record->driverName);
  return TRUE;
}

BOOL GetPrinterDriverDirectoryW(LPWSTR serverName, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                LPDWORD needed) {
  DWORD rc = ERROR_SUCCESS;
  if (!needed) rc = ERROR_INVALID_PARAMETER;
  else if (serverName && *serverName) rc = ERROR_INVALID_NAME;  // only the local machine is served
  else if (!KnownEnvironment(environment)) rc = ERROR_INVALID_ENVIRONMENT;
  else if (level != DRIVER_DIRECTORY_LEVEL) rc = ERROR_INVALID_LEVEL;
  if (rc != ERROR_SUCCESS) {
    SetLastError(rc);
    return FALSE;
  }
  // The directory exists on a real machine; make it so here too.
  host::EnsureDirectory(host::ToHostPath(kPlatformDriverDirectory));
  // The result is a bare string with no record before it, hence the record size of 0.
  RecordPacker measure(nullptr, 0);
  measure.String(kPlatformDriverDirectory);
  if (!Fits(buffer, size, measure.Size(), needed)) return FALSE;
  RecordPacker fill(buffer, 0);
  fill.String(kPlatformDriverDirectory);
  return TRUE;
}
