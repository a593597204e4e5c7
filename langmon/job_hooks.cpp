// The job hooks: a job passes to the port monitor beneath framed by the
// job-start and job-end bytes, held at its start while the printer reports an
// error (the start gate) and at its end until status bytes 0 and 1 are clear
// (the end poll), both bounded in time by the INI file.
#include <cstring>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "langmon/monitor_frame.h"
#include "langmon/monitor_log.h"
#include "langmon/status_query.h"

namespace {

constexpr BYTE kJobStartBytes[2] = {0x13, 0x31};
constexpr BYTE kJobEndBytes[2] = {0x13, 0x30};
constexpr DWORD kGatePause = 500;
constexpr DWORD kLargestWrite = 4096;
constexpr DWORD kDelayAfterStart = 30;
constexpr DWORD kDelayAfterWrite = 100;
inline constexpr const WCHAR* kFirmwareJobName = u"<<<<GetInfomation>>>>";

BOOL Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

void CopyName(WCHAR* to, size_t units, const WCHAR* from) { lstrcpynW(to, from, static_cast<INT>(units)); }

bool SameText(const WCHAR* a, const WCHAR* b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

void WriteFrameBytes(PortObj* port, const BYTE (&bytes)[2]) {
  if (port->PortMonitor.pfnWritePort == nullptr) return;
  DWORD written = 0;
  BYTE copy[2] = {bytes[0], bytes[1]};
  port->PortMonitor.pfnWritePort(port->PortHandle, copy, sizeof copy, &written);
}

void EndAtPortMonitor(PortObj* port) {
  if (port->PortMonitor.pfnEndDocPort != nullptr) port->PortMonitor.pfnEndDocPort(port->PortHandle);
}

bool Elapsed(DWORD since, DWORD limit) { return GetTickCount() - since >= limit; }

// The start gate, under the I/O lock: TRUE when the printer answered with no
// error; FALSE when it stopped answering or kept its error past the bound.
BOOL RunStartGate(PortObj* port) {
  StatusMessageEntry result{nullptr, 0, 0};
  const DWORD started = GetTickCount();
  for (;;) {
    if (!GetPrinterStatus(port, &result, nullptr)) return FALSE;
    RtpSetPortStatus(port, result.Text, result.Code, result.Severity);
    if (result.Severity != kSeverityError) return TRUE;
    if (Elapsed(started, port->StartGateLimit)) return FALSE;
    Sleep(kGatePause);
  }
}

// The end poll, under the I/O lock: TRUE when the last query succeeded (or
// the bound was reached), FALSE when the printer stopped answering.
BOOL RunEndPoll(PortObj* port) {
  StatusMessageEntry result{nullptr, 0, 0};
  BYTE copy[kStatusByteCount] = {};
  const DWORD started = GetTickCount();
  for (;;) {
    if (!GetPrinterStatus(port, &result, copy)) return FALSE;
    RtpSetPortStatus(port, result.Text, result.Code, result.Severity);
    if (copy[0] == 0 && copy[1] == 0) return TRUE;
    if (Elapsed(started, port->EndPollLimit)) return TRUE;
    Sleep(port->PollInterval);
  }
}

}  // namespace

BOOL UdpStartDocPort(PortObj* port, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo) {
  if (port->Flags & kPortFlagJobOpen) return Refuse();

  if (port->PrinterHandle != nullptr) ClosePrinter(port->PrinterHandle);
  port->PrinterHandle = nullptr;
  port->JobId = 0;
  CopyName(port->PrinterName, kPrinterNameUnits, printerName);
  const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(docInfo);
  CopyName(port->DocumentName, kDocumentNameUnits, doc != nullptr ? doc->pDocName : nullptr);

  port->JobId = jobId;
  if (jobId != 0 && printerName != nullptr && !OpenPrinterW(port->PrinterName, &port->PrinterHandle, nullptr))
    port->PrinterHandle = nullptr;
  port->PortKind = PortKindFromName(port->PortName);
  RunStatusThread(port);

  BOOL started = FALSE;
  if (port->PortMonitor.pfnStartDocPort != nullptr)
    started = port->PortMonitor.pfnStartDocPort(port->PortHandle, printerName, jobId, level, docInfo);
  const DWORD startError = GetLastError();
  WriteFrameBytes(port, kJobStartBytes);
  port->JobStarting = 1;

  if (!started) {
    StatusMessageEntry result{nullptr, 0, 0};
    GetPrinterStatus(port, &result, nullptr);
    // The caller learns why the port monitor refused, not what the query left.
    SetLastError(startError);
    return FALSE;
  }

  Write_Log(port, nullptr, 0, kLogStatusCheckStart);
  TakeIoLock(port, INFINITE);
  const BOOL answered = RunStartGate(port);
  GiveIoLock(port);
  if (!answered) {
    EndAtPortMonitor(port);
    return Refuse();
  }

  port->Flags |= kPortFlagJobOpen;
  port->EndDocDelay = kDelayAfterStart;
  if (SameText(port->DocumentName, kFirmwareJobName)) GetPrinterVersionInfo(port, printerName);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL UdpWritePort(PortObj* port, LPBYTE buffer, DWORD size, LPDWORD written) {
  if (!(port->Flags & kPortFlagJobOpen)) return Refuse();
  port->JobStarting = 0;
  // After the bound the write goes ahead: a stuck holder must not stop the job.
  const BOOL locked = TakeIoLock(port, kWriteLockWait);
  BOOL ok = FALSE;
  if (port->PortMonitor.pfnWritePort != nullptr)
    ok = port->PortMonitor.pfnWritePort(port->PortHandle, buffer, size < kLargestWrite ? size : kLargestWrite,
                                        written);
  else
    SetLastError(ERROR_NOT_SUPPORTED);
  const DWORD error = GetLastError();
  if (locked) GiveIoLock(port);
  port->EndDocDelay = kDelayAfterWrite;
  SetLastError(error);
  return ok;
}

BOOL UdpReadPort(PortObj* port, LPBYTE buffer, DWORD size, LPDWORD read) {
  if (!(port->Flags & kPortFlagJobOpen)) return Refuse();
  TakeIoLock(port, INFINITE);
  BOOL ok = FALSE;
  if (port->PortMonitor.pfnReadPort != nullptr)
    ok = port->PortMonitor.pfnReadPort(port->PortHandle, buffer, size, read);
  else
    SetLastError(ERROR_NOT_SUPPORTED);
  const DWORD error = GetLastError();
  GiveIoLock(port);
  SetLastError(error);
  return ok;
}

BOOL UdpEndDocPort(PortObj* port) {
  if (!(port->Flags & kPortFlagJobOpen)) return Refuse();
  port->JobStarting = 0;
  TakeIoLock(port, INFINITE);
  Sleep(port->EndDocDelay);
  Write_Log(port, nullptr, 0, kLogStatusCheckEnd);
  if (RunEndPoll(port)) WriteFrameBytes(port, kJobEndBytes);
  EndAtPortMonitor(port);
  port->Flags &= ~kPortFlagJobOpen;
  GiveIoLock(port);
  RtpSetPortStatus(port, nullptr, 0, 0);
  RtpSetJobStatus(port, 0);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
