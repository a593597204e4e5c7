// Kernel objects as the package sees them: handles, critical sections, events,
// mutexes, threads, waits, file mappings, the tick clock and multimedia timers,
// modules, debug output, system information and the wide-string helpers.
#pragma once

#include <cstdarg>

#include "plat/errors.h"
#include "plat/types.h"

// ---------------------------------------------------------------------------
// Security. Named objects live in POSIX shared memory of the host root's own
// namespace. With no SECURITY_ATTRIBUTES (or no descriptor, or a descriptor
// with a DACL) a new named object can be opened by processes of the creating
// user only (mode 0600); a descriptor whose DACL is present and NULL opens it to
// every user of the machine (mode 0666). An object that exists already keeps
// the access it was created with. bInheritHandle is accepted and has no effect.
// ---------------------------------------------------------------------------
struct ACL;
using PACL = ACL*;

struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  PVOID Owner;
  PVOID Group;
  PACL Sacl;
  PACL Dacl;
};
using PSECURITY_DESCRIPTOR = PVOID;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using PSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr WORD SE_DACL_PRESENT = 0x0004;
constexpr WORD SE_DACL_DEFAULTED = 0x0008;

Q7_PLATFORM_API BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
Q7_PLATFORM_API BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL daclPresent, PACL dacl,
                                               BOOL daclDefaulted);

// Access rights (what a handle may do; Create* handles carry all of them).
constexpr DWORD DELETE = 0x00010000;
constexpr DWORD READ_CONTROL = 0x00020000;
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x000F0000 | SYNCHRONIZE | 0x3;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x000F0000 | SYNCHRONIZE | 0x1;
constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F0000 | 0x001F;

// Error codes of this area that plat/errors.h does not carry.
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_NOT_OWNER = 288;
constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;
constexpr DWORD ERROR_INVALID_ACCESS = 12;
constexpr DWORD ERROR_TOO_MANY_POSTS = 298;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;  // an object name longer than 512 units

// ---------------------------------------------------------------------------
// Handles: one table for kernel objects and files. A wrong, closed or foreign
// handle fails with ERROR_INVALID_HANDLE; it never crashes.
// ---------------------------------------------------------------------------
Q7_PLATFORM_API BOOL CloseHandle(HANDLE object);

// ---------------------------------------------------------------------------
// Critical sections: process-local, recursive (the owning thread may enter
// again; it leaves as often as it entered). The structure is the caller's.
// ---------------------------------------------------------------------------
struct CRITICAL_SECTION {
  alignas(16) unsigned char HostLock[64];  // the host's recursive lock lives here
  LONG RecursionCount;
  DWORD OwningThread;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
using PCRITICAL_SECTION = CRITICAL_SECTION*;

Q7_PLATFORM_API void InitializeCriticalSection(LPCRITICAL_SECTION section);
Q7_PLATFORM_API BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
Q7_PLATFORM_API void EnterCriticalSection(LPCRITICAL_SECTION section);
Q7_PLATFORM_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
Q7_PLATFORM_API void LeaveCriticalSection(LPCRITICAL_SECTION section);
Q7_PLATFORM_API void DeleteCriticalSection(LPCRITICAL_SECTION section);

// ---------------------------------------------------------------------------
// Events and mutexes. A name (case-sensitive, any characters) makes the
// object visible to every process of the same host root; creating a name that
// exists returns the existing object (its own flags hold) with last error
// ERROR_ALREADY_EXISTS; a name held by another kind of object fails with
// ERROR_INVALID_HANDLE. Open* of an absent name fails with ERROR_FILE_NOT_FOUND.
// A mutex belongs to the thread that acquired it; it may acquire it again
// (recursive) and must release it as often. A mutex whose owner thread or
// process ended is acquired with WAIT_ABANDONED.
// ---------------------------------------------------------------------------
Q7_PLATFORM_API HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                                    LPCWSTR name);
Q7_PLATFORM_API HANDLE OpenEventW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
Q7_PLATFORM_API BOOL SetEvent(HANDLE event);
Q7_PLATFORM_API BOOL ResetEvent(HANDLE event);
// Releases the threads waiting now (one for an auto-reset event) and leaves the event reset.
Q7_PLATFORM_API BOOL PulseEvent(HANDLE event);

Q7_PLATFORM_API HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
Q7_PLATFORM_API HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
Q7_PLATFORM_API BOOL ReleaseMutex(HANDLE mutex);

// ---------------------------------------------------------------------------
// Waits on events, mutexes and threads. Time-outs are in milliseconds of the
// host clock (see GetTickCount).
// ---------------------------------------------------------------------------
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_ABANDONED_0 = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;

Q7_PLATFORM_API DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// bWaitAll FALSE: the first signalled object in array order wins (WAIT_OBJECT_0 + i,
// WAIT_ABANDONED_0 + i). TRUE: all of them are acquired together, or none.
Q7_PLATFORM_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// ---------------------------------------------------------------------------
// Threads. A thread handle is signalled when the thread has returned.
// ---------------------------------------------------------------------------
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;  // not supported: the call fails with ERROR_INVALID_PARAMETER
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

Q7_PLATFORM_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
Q7_PLATFORM_API BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);  // STILL_ACTIVE while it runs
Q7_PLATFORM_API DWORD GetCurrentThreadId();
Q7_PLATFORM_API DWORD GetCurrentProcessId();

// ---------------------------------------------------------------------------
// File mappings backed by the paging file (hFile INVALID_HANDLE_VALUE only),
// named ones shared between processes. A second create of an existing name
// returns the existing mapping (of its own size) with ERROR_ALREADY_EXISTS.
// ---------------------------------------------------------------------------
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

Q7_PLATFORM_API HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);
Q7_PLATFORM_API HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
// bytesToMap 0 maps from the offset to the mapping's end. The view keeps the
// mapping alive after its handle is closed, until UnmapViewOfFile.
Q7_PLATFORM_API LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                                     SIZE_T bytesToMap);
Q7_PLATFORM_API BOOL UnmapViewOfFile(LPCVOID baseAddress);
// Shared memory needs no write-back; checks that the range lies inside a view.
Q7_PLATFORM_API BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T bytesToFlush);

// What a view address belongs to. RegionSize is the bytes of the mapping from
// that address to the mapping's end (the mapping's exact size, not rounded to pages).
struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};
using PMEMORY_BASIC_INFORMATION = MEMORY_BASIC_INFORMATION*;
constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_MAPPED = 0x40000;
// Answers for views of file mappings only; 0 (ERROR_INVALID_PARAMETER) for other addresses.
Q7_PLATFORM_API SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);

// ---------------------------------------------------------------------------
// The host clock. GetTickCount, Sleep, every timed wait and the multimedia
// timers run on one clock, which tests may run faster than real time.
// ---------------------------------------------------------------------------
Q7_PLATFORM_API DWORD GetTickCount();
Q7_PLATFORM_API ULONGLONG GetTickCount64();
Q7_PLATFORM_API void Sleep(DWORD milliseconds);

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;
static_assert(sizeof(SYSTEMTIME) == 16);
// 100-ns intervals since 1601-01-01 UTC.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;
using PFILETIME = FILETIME*;
Q7_PLATFORM_API void GetLocalTime(LPSYSTEMTIME time);  // wall clock, not the host clock
Q7_PLATFORM_API void GetSystemTime(LPSYSTEMTIME time);  // UTC
Q7_PLATFORM_API void GetSystemTimeAsFileTime(LPFILETIME time);

// Dates and times in a locale's formats. A locale of 0x0411 (Japanese) or
// 0x0409 (US English), LOCALE_USER_DEFAULT or LOCALE_SYSTEM_DEFAULT (both the
// host's user locale, Japanese unless set otherwise). With no format picture
// the locale's short or long date (DATE_SHORTDATE, DATE_LONGDATE) or its time
// format is used; pictures take d dd ddd dddd M MM MMM MMMM y yy yyyy and
// h hh H HH m mm s ss t tt, with 'quoted' text. NULL for the time: now.
// Answers the units (or bytes) written with the terminator; a size of 0 asks
// for that count; a buffer too small fails with ERROR_INSUFFICIENT_BUFFER.
using LCID = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr DWORD DATE_SHORTDATE = 0x00000001;
constexpr DWORD DATE_LONGDATE = 0x00000002;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
constexpr DWORD TIME_NOSECONDS = 0x00000002;
constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;
Q7_PLATFORM_API LCID GetUserDefaultLCID();
Q7_PLATFORM_API INT GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out,
                                   INT size);
Q7_PLATFORM_API INT GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
                                   INT size);
// As the W forms, the result in the ANSI code page (pictures are ANSI text).
Q7_PLATFORM_API INT GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out,
                                   INT size);
Q7_PLATFORM_API INT GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out,
                                   INT size);

// Multimedia timers. Callbacks run on one timer thread that all timers of the
// process share. timeKillEvent stops a timer that has not fired; a timer that
// fired or was killed answers MMSYSERR_INVALPARAM. Called on another thread
// while the timer's callback runs, timeKillEvent returns once the callback has
// returned (so the callback's data may be freed after it); called from inside
// the callback it returns at once.
using MMRESULT = UINT;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);
constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// The timer's identifier (never 0), or 0 when no timer can be made.
Q7_PLATFORM_API MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                                      UINT eventType);
Q7_PLATFORM_API MMRESULT timeKillEvent(UINT timerId);
Q7_PLATFORM_API DWORD timeGetTime();
Q7_PLATFORM_API MMRESULT timeBeginPeriod(UINT period);
Q7_PLATFORM_API MMRESULT timeEndPeriod(UINT period);

// ---------------------------------------------------------------------------
// Modules. "C:\WINDOWS\...\X.DLL" loads the shared library ".../X.so" below
// the host root (file names compare without case); a bare name is looked up
// among the platform's own libraries ("spoolss.dll", "compstui.dll", ...,
// served by the host itself), then in the system directory. A module that
// exports DllMain, DllEntryPoint or DllInitialize (BOOL(HMODULE, DWORD, LPVOID))
// has it called with DLL_PROCESS_ATTACH and its own handle once it is loaded,
// and with DLL_PROCESS_DETACH before it is unloaded; FALSE at attach fails
// the load with ERROR_DLL_INIT_FAILED.
// ---------------------------------------------------------------------------
// void(*)() rather than the platform's INT_PTR(*)(): the one function type that
// casts to any other without a -Wcast-function-type warning.
using FARPROC = void (*)();
using PFNDLLENTRY = BOOL (*)(HMODULE module, DWORD reason, LPVOID reserved);
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;
constexpr DWORD MAX_PATH = 260;

Q7_PLATFORM_API HMODULE LoadLibraryW(LPCWSTR fileName);
Q7_PLATFORM_API HMODULE LoadLibraryA(LPCSTR fileName);
Q7_PLATFORM_API BOOL FreeLibrary(HMODULE module);
// Export by name, or by ordinal: a "name" below 0x10000 is an ordinal, looked
// up in the table the module publishes with Q7_ORDINAL_EXPORTS (a module
// without one, or without that ordinal, gives ERROR_PROC_NOT_FOUND).
Q7_PLATFORM_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))))

// A module's ordinal table, as a DLL's export directory pairs ordinals with
// names: one Q7_ORDINAL_EXPORTS({1, "First"}, {2, "Second"}) per deliverable,
// in a source linked into the library itself; each name is an export of it.
struct ModuleOrdinalExport {
  WORD ordinal;  // 1 and up
  const char* name;
};
inline constexpr const char* kOrdinalExportsSymbol = "Q7OrdinalExports";
#define Q7_ORDINAL_EXPORTS(...)                                     \
  extern "C" [[gnu::visibility("default"), gnu::used]] constinit const \
      ModuleOrdinalExport Q7OrdinalExports[] = {__VA_ARGS__, {0, nullptr}}
// The module's platform path ("C:\WINDOWS\system32\TWZRN.DLL"); NULL: the program's.
// Returns the units copied without the terminator; a buffer too small gets the
// path cut to size - 1 units and terminated, returns size, ERROR_INSUFFICIENT_BUFFER.
Q7_PLATFORM_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// A loaded module by its file name (with or without the directory, any case); NULL: the program.
Q7_PLATFORM_API HMODULE GetModuleHandleW(LPCWSTR moduleName);
Q7_PLATFORM_API BOOL DisableThreadLibraryCalls(HMODULE module);

// ---------------------------------------------------------------------------
// Debug output: a host channel (stderr when the environment sets Q7_DEBUG).
// ---------------------------------------------------------------------------
Q7_PLATFORM_API void OutputDebugStringW(LPCWSTR text);
Q7_PLATFORM_API void OutputDebugStringA(LPCSTR text);

// ---------------------------------------------------------------------------
// System information. The host reports Windows XP (5.1, build 2600, NT platform)
// unless it is set to stand for another version.
// ---------------------------------------------------------------------------
struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;

// dwOSVersionInfoSize must be the size of one of the two structures (else
// ERROR_INSUFFICIENT_BUFFER); a system that does not know the record answers
// FALSE with ERROR_INVALID_PARAMETER, as NT 4 before Service Pack 6 does the extended one.
Q7_PLATFORM_API BOOL GetVersionExW(LPOSVERSIONINFOW info);
// *size in: the buffer's units; out: units written without the terminator, or,
// on ERROR_BUFFER_OVERFLOW, the units needed with it.
Q7_PLATFORM_API BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);
// "C:\WINDOWS\system32" / "C:\WINDOWS": the length without the terminator, or,
// when the buffer is too small, the units needed with it (buffer untouched).
Q7_PLATFORM_API UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
Q7_PLATFORM_API UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);

// ---------------------------------------------------------------------------
// Code pages. The machine's ANSI code page is 932 (Japanese); CP_UTF8 and
// 1252 are known too. The platform's counting rules: a size of 0 asks for the
// size needed; -1 as the source length takes the text with its terminator.
// ---------------------------------------------------------------------------
constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;
Q7_PLATFORM_API UINT GetACP();
Q7_PLATFORM_API INT MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, INT multiByteCount,
                                        LPWSTR wide, INT wideCount);
Q7_PLATFORM_API INT WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, INT wideCount, LPSTR multiByte,
                                        INT multiByteCount, LPCSTR defaultChar, BOOL* usedDefaultChar);

// ---------------------------------------------------------------------------
// Wide-string helpers. NULL arguments are tolerated as the platform does
// (lstrlenW(NULL) is 0). The wsprintf family writes at most 1024 characters
// with the terminator; it knows %d %i %u %x %X %c %s %S and the h / l size
// prefixes, '-' and '0' flags, a width and, for strings, a precision.
// ---------------------------------------------------------------------------
Q7_PLATFORM_API INT lstrlenW(LPCWSTR text);
Q7_PLATFORM_API INT lstrlenA(LPCSTR text);
Q7_PLATFORM_API LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source);
// Copies at most maxLength - 1 units and always terminates (maxLength > 0).
Q7_PLATFORM_API LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, INT maxLength);
Q7_PLATFORM_API LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source);
Q7_PLATFORM_API INT lstrcmpW(LPCWSTR a, LPCWSTR b);
Q7_PLATFORM_API INT lstrcmpiW(LPCWSTR a, LPCWSTR b);
Q7_PLATFORM_API INT wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
Q7_PLATFORM_API INT wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list arguments);
Q7_PLATFORM_API INT wsprintfA(LPSTR buffer, LPCSTR format, ...);
Q7_PLATFORM_API INT wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments);
