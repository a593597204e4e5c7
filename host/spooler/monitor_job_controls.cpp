// SetJobW: level 0 with a JOB_CONTROL_* command on a job of the handle's
// printer. The spooler here keeps no queue to act on; it records the command.
#include "spooler/monitor_job_controls.h"

#include <mutex>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "spooler/printer_handles.h"

namespace host::spooler {
namespace {

std::mutex g_lock;
std::vector<JobControl>& Records() {
  static auto* records = new std::vector<JobControl>;
  return *records;
}

}  // namespace

std::vector<DWORD> JobControls(const std::u16string& printer, DWORD jobId) {
  std::lock_guard lock(g_lock);
  std::vector<DWORD> out;
  for (const auto& r : Records())
    if (r.jobId == jobId && EqualsNoCase(r.printer, printer)) out.push_back(r.command);
  return out;
}

std::vector<JobControl> AllJobControls() {
  std::lock_guard lock(g_lock);
  return Records();
}

void ClearJobControls() {
  std::lock_guard lock(g_lock);
  Records().clear();
}

}  // namespace host::spooler

using namespace host::spooler;

BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE /*jobInfo*/, DWORD command) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return FALSE;  // ERROR_INVALID_HANDLE set by the lookup
  if (level != 0) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  if (jobId == 0 || command < JOB_CONTROL_PAUSE || command > JOB_CONTROL_LAST_PAGE_EJECTED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(g_lock);
  Records().push_back({handle->printer, jobId, command});
  return TRUE;
}
