// Asking the printer for its status by the port's kind, reducing the answer,
// publishing it for outside viewers, and the firmware request.
#pragma once

#include "plat/types.h"
#include "langmon/port_obj.h"
#include "langmon/status_block.h"
#include "twzrn/published_status.h"

// ---- status_query.cpp ----
constexpr BYTE kEnq = 0x05;
constexpr DWORD kSerialAnswerLimit = 30000;  // ms from the ENQ to a complete answer
constexpr DWORD kUsbVendorGetCommand = 0x22003C;
constexpr DWORD kNetworkStatusControl = 1;
BOOL GetPrinterInfo(PortObj* port, BYTE command, BYTE* answer, DWORD size, DWORD* received);
BOOL GetPrinterStatus(PortObj* port, StatusMessageEntry* result, BYTE* copy64);
// ENQ bytes written on serial and parallel ports since the module was loaded.
DWORD OutEnqCounter();

// ---- status_publish.cpp ----
void SendStatusToLMonitor(PortObj* port, const PrinterStatusBytes& status);

// ---- firmware_info.cpp ----
BOOL GetPrinterInfoEx(PortObj* port, const char* command, BYTE* reply, DWORD size, DWORD* received);
void GetPrinterVersionInfo(PortObj* port, const WCHAR* printerName);

// Longest wait for the viewer's status mutex before publishing unguarded.
constexpr DWORD kStatusMutexWait = 2000;
