// Files on platform paths ("C:\WINDOWS\..."), mapped below the host root.
// File handles share the kernel handle table (CloseHandle closes them).
#pragma once

#include "plat/kernel.h"

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

// Overlapped I/O is not supported; the parameter exists and must be NULL.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// INVALID_HANDLE_VALUE on failure (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_FILE_EXISTS, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION). CREATE_ALWAYS
// and OPEN_ALWAYS of a file that existed succeed with ERROR_ALREADY_EXISTS.
// Share modes are enforced between the handles of this process. An existing
// file's name is matched without case when its exact spelling does not exist.
Q7_PLATFORM_API HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                                   DWORD flagsAndAttributes, HANDLE templateFile);
// Reads up to bytesToRead; *bytesRead 0 at the end of the file (still TRUE).
Q7_PLATFORM_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                              LPOVERLAPPED overlapped);
Q7_PLATFORM_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                               LPOVERLAPPED overlapped);
// The new position's low 32 bits (high ones in *distanceHigh when given), or
// INVALID_SET_FILE_POINTER with the last error set.
Q7_PLATFORM_API DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
Q7_PLATFORM_API BOOL FlushFileBuffers(HANDLE file);
Q7_PLATFORM_API DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
Q7_PLATFORM_API BOOL SetEndOfFile(HANDLE file);
Q7_PLATFORM_API BOOL DeleteFileW(LPCWSTR fileName);
Q7_PLATFORM_API DWORD GetFileAttributesW(LPCWSTR fileName);

// Directory search. The pattern's last component may hold '*' and '?' (matched
// without case); its directory is the platform path before it. A search handle
// is closed with FindClose only.
struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches.
Q7_PLATFORM_API HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
// FALSE with ERROR_NO_MORE_FILES after the last match.
Q7_PLATFORM_API BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
Q7_PLATFORM_API BOOL FindClose(HANDLE search);
constexpr DWORD ERROR_NO_MORE_FILES = 18;
