// The registry: keys under HKEY_LOCAL_MACHINE (and HKEY_CURRENT_USER), typed
// values, case-insensitive and case-preserving names. Results are the
// platform's error codes (LONG), never the thread's last error.
#pragma once

#include "plat/types.h"

// Declared by the kernel objects' header; only NULL is passed here.
struct SECURITY_ATTRIBUTES;
struct FILETIME;

using REGSAM = DWORD;
using PHKEY = HKEY*;
using LSTATUS = LONG;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))

// Registry results beyond plat/errors.h.
constexpr DWORD ERROR_BUSY_STORE = 170;          // ERROR_BUSY: another process holds the store
constexpr DWORD ERROR_REGISTRY_CORRUPT = 1015;
constexpr DWORD ERROR_KEY_DELETED = 1018;        // the key of an open handle was deleted

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights of a key handle.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// RegCreateKeyExW options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0x00000000;
constexpr DWORD REG_OPTION_VOLATILE = 0x00000001;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Longest key name and value name, in characters without the NUL.
constexpr DWORD kRegMaxKeyNameLength = 255;
constexpr DWORD kRegMaxValueNameLength = 16383;

// Opens `subKey` (a path with "\" separators; NULL or empty: the key itself).
// ERROR_FILE_NOT_FOUND (2) when it does not exist.
Q7_PLATFORM_API LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Opens or creates `subKey` with every missing key on its path.
Q7_PLATFORM_API LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                        REGSAM access, SECURITY_ATTRIBUTES* security, PHKEY result,
                                        LPDWORD disposition);
Q7_PLATFORM_API LSTATUS RegCloseKey(HKEY key);
// Reads a value (NULL or empty name: the key's default value). data NULL: only
// *type and *size. A buffer too small: ERROR_MORE_DATA (234) with *size = the
// value's size. Needs KEY_QUERY_VALUE (else ERROR_ACCESS_DENIED, 5).
Q7_PLATFORM_API LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                         LPDWORD size);
// Writes a value; needs KEY_SET_VALUE.
Q7_PLATFORM_API LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                       DWORD size);
Q7_PLATFORM_API LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
Q7_PLATFORM_API LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// The name of subkey number `index` (in name order, compared without case);
// ERROR_NO_MORE_ITEMS (259) past the last. *nameLength: in, the buffer's
// characters with the NUL; out, the name's length without it. A buffer too
// small: ERROR_MORE_DATA. Needs KEY_ENUMERATE_SUB_KEYS.
Q7_PLATFORM_API LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                                      LPWSTR keyClass, LPDWORD classLength, FILETIME* lastWriteTime);
// Value number `index` (in name order); as RegEnumKeyExW for the name and as
// RegQueryValueExW for the data. Needs KEY_QUERY_VALUE.
Q7_PLATFORM_API LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                                      LPDWORD type, LPBYTE data, LPDWORD size);
