// Profile (INI) files and win.ini. A file name without a directory is looked
// up in the Windows directory, as the platform does; win.ini is the file of
// that name there. Sections and keys compare without case.
#pragma once

#include "plat/types.h"

// The key's value read as the platform reads it: blanks skipped, an optional
// sign, then the leading digits ("0x" for hexadecimal); a value without digits
// is 0; a missing file, section, key or an empty value gives the default.
// A negative value comes back as its 32-bit pattern.
Q7_PLATFORM_API UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// Copies the value (surrounding blanks and one pair of matching quotes removed)
// or the default into the buffer, cut to size - 1 and terminated; returns the
// units copied. A NULL section lists the section names, a NULL key the keys of
// the section, each terminated, the list ending with a second terminator
// (cut to size - 2 then).
Q7_PLATFORM_API DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                               LPWSTR returned, DWORD size, LPCWSTR fileName);
// A NULL value removes the key, a NULL key the whole section. The file is
// rewritten whole through a temporary file and a rename, so a reader never
// sees half of it; a file read as UTF-16 stays UTF-16, others become UTF-8.
Q7_PLATFORM_API BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);

Q7_PLATFORM_API UINT GetProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue);
Q7_PLATFORM_API DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned,
                                        DWORD size);
Q7_PLATFORM_API BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value);
