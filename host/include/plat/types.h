// Basic platform types, calling conventions and result codes as the package
// sees them. Sizes match the 32-bit platform the package was written for
// (LONG and DWORD are 32 bits, WCHAR is a UTF-16 unit); pointers are native.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using INT = int32_t;
using UINT = uint32_t;
using FLONG = uint32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using CHAR = char;
using WCHAR = char16_t;
using BOOLEAN = uint8_t;
using ULONG_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using LRESULT = LONG_PTR;
using WPARAM = uintptr_t;
using LPARAM = LONG_PTR;

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using PBYTE = BYTE*;
using LPBYTE = BYTE*;
using PDWORD = DWORD*;
using LPDWORD = DWORD*;
using PULONG = ULONG*;
using PLONG = LONG*;
using LPSTR = char*;
using LPCSTR = const char*;
using PWSTR = WCHAR*;
using LPWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using LPCWSTR = const WCHAR*;

using HANDLE = void*;
using PHANDLE = HANDLE*;
using HMODULE = HANDLE;
using HINSTANCE = HANDLE;
using HWND = HANDLE;
using HDC = HANDLE;
using HKEY = HANDLE;
using HGLOBAL = HANDLE;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// Calling conventions of the 32-bit platform have no meaning here.
#define WINAPI
#define APIENTRY
#define CALLBACK

// Marks a function that a deliverable exports to the platform (looked up by
// name when the host loads the shared library, as the platform does with a DLL).
#define Q7_EXPORT extern "C" __attribute__((visibility("default")))

// Marks a host function that the package may call (the platform's own API).
#if defined(Q7_BUILDING_HOST)
#define Q7_PLATFORM_API __attribute__((visibility("default")))
#else
#define Q7_PLATFORM_API
#endif

struct POINTL {
  LONG x;
  LONG y;
};
struct SIZEL {
  LONG cx;
  LONG cy;
};
struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
struct POINT {
  LONG x;
  LONG y;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using PPOINTL = POINTL*;
using PRECTL = RECTL*;
using PSIZEL = SIZEL*;

static_assert(sizeof(POINTL) == 8 && sizeof(RECTL) == 16 && sizeof(SIZEL) == 8);
