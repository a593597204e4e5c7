// The status query by the port's kind and its reduction: serial and parallel
// ports get an ENQ through write and read, network ports a status request
// (control code 1), USB ports a printing-class vendor request.
#include <atomic>
#include <cstring>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "langmon/monitor_frame.h"
#include "langmon/monitor_log.h"
#include "langmon/status_query.h"

namespace {

// Counts the ENQs successfully written, over all ports together; atomic because queries on
// different ports may run on different threads.
std::atomic<DWORD> out_enq_counter{0};

// Expects *received to be 0 on entry, which GetPrinterInfo sees to, and adds to it as pieces
// arrive. TRUE means that all size bytes came in; a failed or late read gives FALSE.
BOOL QueryByEnq(PortObj* port, BYTE command, BYTE* answer, DWORD size, DWORD* received) {
  if (port->PortMonitor.pfnWritePort == nullptr || port->PortMonitor.pfnReadPort == nullptr) return FALSE;
  BYTE enq = command;
  DWORD written = 0;
  if (!port->PortMonitor.pfnWritePort(port->PortHandle, &enq, 1, &written)) {
    Write_Log(port, nullptr, 0, kLogWritePortError);
    return FALSE;
  }
  RtcDBWinW(u"output ENQ = %d \n", static_cast<int>(++out_enq_counter));
  const DWORD sent = GetTickCount();
  // An answer may come in several pieces, each read placed behind the last. A read that succeeds
  // with no bytes just goes round again until the time limit ends the loop.
  while (*received < size) {
    DWORD got = 0;
    if (!port->PortMonitor.pfnReadPort(port->PortHandle, answer + *received, size - *received, &got)) {
      Write_Log(port, nullptr, 0, kLogReadPortError);
      return FALSE;
    }
    // Checked after each read returns, so it does not interrupt a read that blocks, and it rejects
    // even a last piece that comes too late. The unsigned difference survives the tick counter's
    // wrap: 0x10 - 0xFFFFFFF0 is 0x20, 32 ms.
    if (GetTickCount() - sent > kSerialAnswerLimit) return FALSE;
    // A port monitor that claims more than was asked for must not move us past the buffer.
    *received += got < size - *received ? got : size - *received;
  }
  RtcDBWinW(u"len= %d dwRead= %d, rlen= %d\n", 0, static_cast<int>(*received), 0);
  return TRUE;
}

// The answer arrives in one call and may be shorter than size, which still counts as success. The
// casts only satisfy the LPWSTR parameters; the data and both sizes are bytes.
BOOL QueryByControl(PortObj* port, DWORD control, BYTE* input, DWORD inputSize, BYTE* answer, DWORD size,
                    DWORD* received) {
  if (port->PortMonitor.pfnGetPrinterDataFromPort == nullptr) return FALSE;
  DWORD returned = 0;
  const BOOL ok = port->PortMonitor.pfnGetPrinterDataFromPort(
      port->PortHandle, control, nullptr, reinterpret_cast<LPWSTR>(input), inputSize,
      reinterpret_cast<LPWSTR>(answer), size, &returned);
  if (!ok) return FALSE;
  *received = returned < size ? returned : size;
  return TRUE;
}

}  // namespace

DWORD OutEnqCounter() { return out_enq_counter.load(); }

BOOL GetPrinterInfo(PortObj* port, BYTE command, BYTE* answer, DWORD size, DWORD* received) {
  *received = 0;
  // Clearing first means that a short answer is followed by zeros, not by leftovers of the
  // caller's buffer.
  std::memset(answer, 0, size);
  BOOL ok = FALSE;
  switch (port->PortKind) {
    case kPortKindSerial:
    case kPortKindParallel:
      ok = QueryByEnq(port, command, answer, size, received);
      break;
    case kPortKindNetwork:
      ok = QueryByControl(port, kNetworkStatusControl, nullptr, 0, answer, size, received);
      break;
    case kPortKindUsb: {
      BYTE request = command;
      ok = QueryByControl(port, kUsbVendorGetCommand, &request, 1, answer, size, received);
      break;
    }
    default:
      // A port whose kind is not set yet is not asked: success with *received at 0, which
      // GetPrinterStatus takes as nothing to report.
      return TRUE;
  }
  if (!ok) {
    *received = 0;
    return FALSE;
  }
  Write_Log(port, answer, *received, nullptr);
  if (*received > 0 && answer[0] == 0x40) RtcDBWinW(u"status[0] = %02x\n", static_cast<unsigned>(answer[0]));
  return TRUE;
}

// *result is written only when an answer arrived; on FALSE, and on TRUE without any bytes, it
// keeps the caller's value, so callers should set it beforehand.
BOOL GetPrinterStatus(PortObj* port, StatusMessageEntry* result, BYTE* copy64) {
  PrinterStatusBytes status;
  DWORD received = 0;
  if (!GetPrinterInfo(port, kEnq, status.Bytes.data(), kStatusByteCount, &received)) {
    // An incomplete answer keeps what had arrived; the serial path reads in place.
    status.Bytes[kMarkByte] = kMarkQueryFailed;
    // A failed query is published only while a job is open or starting; otherwise the viewer keeps
    // the last block.
    if ((port->Flags & kPortFlagJobOpen) || port->JobStarting) SendStatusToLMonitor(port, status);
    return FALSE;
  }
  if (received == 0) return TRUE;
  // Copied before byte 6 is marked, so the caller gets the printer's own bytes; the reduction
  // below also sees them unmarked.
  if (copy64 != nullptr) std::memcpy(copy64, status.Bytes.data(), kStatusByteCount);
  *result = ReduceStatus(std::span<const BYTE>(status.Bytes.data(), kStatusByteCount));
  // The mark is ORed in and keeps the printer's bits, 0x40 becoming 0x42, whereas a failed query
  // replaces the whole byte. It needs the severity, so it follows the reduction.
  if (port->JobStarting && result->Severity != kSeverityError) status.Bytes[kMarkByte] |= kMarkJobStarting;
  SendStatusToLMonitor(port, status);
  return TRUE;
}
