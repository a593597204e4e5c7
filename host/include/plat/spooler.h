// The print spooler's programming interface as the printer interface driver,
// the monitors and host tools use it: printers and their handles, printer
// information and data, the driver's files, RAW jobs, job and port status.
#pragma once

#include <cstddef>

#include "plat/devmode.h"
#include "plat/types.h"

// ---- Spooler results beyond plat/errors.h ----
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INVALID_DATATYPE = 1804;
constexpr DWORD ERROR_INVALID_ENVIRONMENT = 1805;
constexpr DWORD ERROR_INVALID_PRINTER_STATE = 1906;
constexpr DWORD ERROR_SPL_NO_STARTDOC = 3003;

// ---- Access rights of a printer handle ----
constexpr DWORD STANDARD_RIGHTS_REQUIRED = 0x000F0000;
constexpr DWORD STANDARD_RIGHTS_READ = 0x00020000;
constexpr DWORD STANDARD_RIGHTS_WRITE = 0x00020000;
constexpr DWORD STANDARD_RIGHTS_EXECUTE = 0x00020000;
constexpr DWORD SERVER_ACCESS_ADMINISTER = 0x00000001;
constexpr DWORD SERVER_ACCESS_ENUMERATE = 0x00000002;
constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr DWORD PRINTER_ACCESS_USE = 0x00000008;
constexpr DWORD PRINTER_ALL_ACCESS = STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE;
constexpr DWORD PRINTER_READ = STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE;
constexpr DWORD PRINTER_WRITE = STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE;
constexpr DWORD PRINTER_EXECUTE = STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE;
static_assert(PRINTER_ALL_ACCESS == 0x000F000C);

// Defaults of OpenPrinterW. Without defaults (or DesiredAccess 0) a handle
// gets PRINTER_ACCESS_USE: it may print and read, but not change the printer.
struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  DWORD DesiredAccess;
};
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;

// ---- Printer attributes and status ----
constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_DEVQ = 0x00000080;
constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;
constexpr DWORD PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST = 0x00000200;
constexpr DWORD PRINTER_ATTRIBUTE_WORK_OFFLINE = 0x00000400;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_BIDI = 0x00000800;
constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x00001000;
constexpr DWORD PRINTER_ATTRIBUTE_PUBLISHED = 0x00002000;

constexpr DWORD PRINTER_STATUS_PAUSED = 0x00000001;
constexpr DWORD PRINTER_STATUS_ERROR = 0x00000002;

// ---- Printer information (GetPrinterW / SetPrinterW / EngGetPrinter) ----
// The strings and the DEVMODE a record points at are packed after the record
// in the caller's buffer, as the platform does; the record is self-contained.
struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;  // the printer's stored DEVMODE (dmSize + dmDriverExtra bytes)
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PVOID pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};
struct PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};
using PPRINTER_INFO_2W = PRINTER_INFO_2W*;
using PPRINTER_INFO_4W = PRINTER_INFO_4W*;
using PPRINTER_INFO_5W = PRINTER_INFO_5W*;
// Field order is the platform's; pointers are native, so the sizes differ from
// the 32-bit platform's (84 / 12 / 20 bytes) but the order of fields does not.
static_assert(offsetof(PRINTER_INFO_2W, pDevMode) == 7 * sizeof(void*));
static_assert(offsetof(PRINTER_INFO_2W, Attributes) == 13 * sizeof(void*));
static_assert(sizeof(PRINTER_INFO_2W) == 13 * sizeof(void*) + 8 * sizeof(DWORD));
static_assert(offsetof(PRINTER_INFO_4W, Attributes) == 2 * sizeof(void*));
static_assert(offsetof(PRINTER_INFO_5W, Attributes) == 2 * sizeof(void*));

// SetPrinterW commands (level 0); level 2 with command 0 changes the printer.
constexpr DWORD PRINTER_CONTROL_PAUSE = 1;
constexpr DWORD PRINTER_CONTROL_RESUME = 2;
constexpr DWORD PRINTER_CONTROL_PURGE = 3;
constexpr DWORD PRINTER_CONTROL_SET_STATUS = 4;

// ---- Printer driver information ----
struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // a list: each name NUL-terminated, the list ends in an empty name
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};
using PDRIVER_INFO_3W = DRIVER_INFO_3W*;
static_assert(offsetof(DRIVER_INFO_3W, pName) == sizeof(void*));  // cVersion padded to a pointer
static_assert(sizeof(DRIVER_INFO_3W) == 10 * sizeof(void*));

// Level 1 of GetPrinterDriverDirectoryW is the directory path itself (WCHARs).
constexpr DWORD DRIVER_DIRECTORY_LEVEL = 1;

// The environment of every driver here, and the version subdirectory of its files.
inline constexpr const WCHAR* kPrinterEnvironment = u"Windows NT x86";
constexpr DWORD kPrinterDriverVersion = 3;

// ---- Printer data ----
// (REG_SZ, REG_BINARY, REG_DWORD ... are in plat/registry.h; the spooler uses the same codes.)
// One value of the printer's data. ERROR_SUCCESS with *needed = bytes
// delivered; ERROR_MORE_DATA (234) with *needed = the value's size when the
// buffer is too small; ERROR_FILE_NOT_FOUND (2) when there is no such value;
// ERROR_INVALID_HANDLE (6) for a bad handle.
Q7_PLATFORM_API DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                                      LPDWORD needed);
// Writes one value; ERROR_ACCESS_DENIED (5) for a handle without PRINTER_ACCESS_ADMINISTER.
Q7_PLATFORM_API DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size);
Q7_PLATFORM_API DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName);

// ---- Printers and handles ----
// FALSE with ERROR_INVALID_PRINTER_NAME (1801) for an unknown printer. The
// printer name compares without regard to case.
Q7_PLATFORM_API BOOL OpenPrinterW(LPWSTR printerName, PHANDLE printer, LPPRINTER_DEFAULTSW defaults);
Q7_PLATFORM_API BOOL ClosePrinter(HANDLE printer);
// Levels 2, 4, 5. Two-step sizing: a buffer too small (or none) gives FALSE,
// ERROR_INSUFFICIENT_BUFFER (122) and *needed; then the record with its strings.
Q7_PLATFORM_API BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
// Level 2 (command 0): changes pDevMode (when not NULL: the new stored DEVMODE,
// dmSize + dmDriverExtra bytes), pPortName, pComment, pLocation, pShareName and
// Attributes. Needs PRINTER_ACCESS_ADMINISTER (else ERROR_ACCESS_DENIED).
Q7_PLATFORM_API BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command);
// Level 3 for environment NULL or "Windows NT x86"; two-step sizing as above.
Q7_PLATFORM_API BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                       LPDWORD needed);
// Level 1 for the local machine (server name NULL or empty): the driver
// directory without a trailing backslash; two-step sizing as above.
Q7_PLATFORM_API BOOL GetPrinterDriverDirectoryW(LPWSTR serverName, LPWSTR environment, DWORD level, LPBYTE buffer,
                                                DWORD size, LPDWORD needed);

// ---- RAW jobs ----
struct DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;  // NULL or empty: the printer's port
  LPWSTR pDatatype;    // NULL or "RAW"
};
using PDOC_INFO_1W = DOC_INFO_1W*;

// The job id (> 0), or 0 with the last error. One job at a time per handle.
Q7_PLATFORM_API DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo);
Q7_PLATFORM_API BOOL StartPagePrinter(HANDLE printer);
// Passes `size` bytes to the job; *written = the bytes taken.
Q7_PLATFORM_API BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD size, LPDWORD written);
Q7_PLATFORM_API BOOL EndPagePrinter(HANDLE printer);
// Ends the job and sends it to the port; FALSE when the port did not take it
// (the job then stays in the spool folder).
Q7_PLATFORM_API BOOL EndDocPrinter(HANDLE printer);
// Drops the handle's open job without sending it.
Q7_PLATFORM_API BOOL AbortPrinter(HANDLE printer);

// ---- Job and port status (reported by the monitors on the road of a job) ----
constexpr DWORD JOB_CONTROL_PAUSE = 1;
constexpr DWORD JOB_CONTROL_RESUME = 2;
constexpr DWORD JOB_CONTROL_CANCEL = 3;
constexpr DWORD JOB_CONTROL_RESTART = 4;
constexpr DWORD JOB_CONTROL_DELETE = 5;
constexpr DWORD JOB_CONTROL_SENT_TO_PRINTER = 6;
constexpr DWORD JOB_CONTROL_LAST_PAGE_EJECTED = 7;
Q7_PLATFORM_API BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE jobInfo, DWORD command);

struct PORT_INFO_1W {
  LPWSTR pName;
};
struct PORT_INFO_2W {
  LPWSTR pPortName;
  LPWSTR pMonitorName;
  LPWSTR pDescription;
  DWORD fPortType;
  DWORD Reserved;
};
struct PORT_INFO_3W {
  DWORD dwStatus;
  LPWSTR pszStatus;
  DWORD dwSeverity;
};
using PPORT_INFO_1W = PORT_INFO_1W*;
using PPORT_INFO_2W = PORT_INFO_2W*;
using PPORT_INFO_3W = PORT_INFO_3W*;
static_assert(offsetof(PORT_INFO_2W, pMonitorName) == sizeof(void*));
static_assert(offsetof(PORT_INFO_2W, pDescription) == 2 * sizeof(void*));
static_assert(offsetof(PORT_INFO_2W, fPortType) == 3 * sizeof(void*));

constexpr DWORD PORT_TYPE_WRITE = 0x0001;
constexpr DWORD PORT_TYPE_READ = 0x0002;
constexpr DWORD PORT_TYPE_REDIRECTED = 0x0004;
constexpr DWORD PORT_TYPE_NET_ATTACHED = 0x0008;

// PORT_INFO_3W status codes (0 with no text clears the port's status) and severities.
constexpr DWORD PORT_STATUS_OFFLINE = 1;
constexpr DWORD PORT_STATUS_PAPER_JAM = 2;
constexpr DWORD PORT_STATUS_PAPER_OUT = 3;
constexpr DWORD PORT_STATUS_OUTPUT_BIN_FULL = 4;
constexpr DWORD PORT_STATUS_PAPER_PROBLEM = 5;
constexpr DWORD PORT_STATUS_NO_TONER = 6;
constexpr DWORD PORT_STATUS_DOOR_OPEN = 7;
constexpr DWORD PORT_STATUS_USER_INTERVENTION = 8;
constexpr DWORD PORT_STATUS_OUT_OF_MEMORY = 9;
constexpr DWORD PORT_STATUS_TONER_LOW = 10;
constexpr DWORD PORT_STATUS_WARMING_UP = 11;
constexpr DWORD PORT_STATUS_POWER_SAVE = 12;
constexpr DWORD PORT_STATUS_TYPE_ERROR = 1;
constexpr DWORD PORT_STATUS_TYPE_WARNING = 2;
constexpr DWORD PORT_STATUS_TYPE_INFO = 3;

// Level 3: the port status the spooler shows for `portName`.
Q7_PLATFORM_API BOOL SetPortW(LPWSTR serverName, LPWSTR portName, DWORD level, LPBYTE portInfo);
// Levels 1 and 2: every port of the machine; two-step sizing, strings packed
// at the buffer's end.
Q7_PLATFORM_API BOOL EnumPortsW(LPWSTR serverName, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                                LPDWORD returned);
// The monitors wrap calls that act for the printing user in these two.
Q7_PLATFORM_API BOOL ImpersonatePrinterClient(HANDLE token);
Q7_PLATFORM_API HANDLE RevertToPrinterSelf();
