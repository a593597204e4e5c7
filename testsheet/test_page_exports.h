// The test-page library quirn as its callers see it: the two exports, their
// ordinals and their function types, for binding them by ordinal.
#pragma once

#include "plat/types.h"

namespace testsheet {

inline constexpr WORD kPageTestOrdinal = 1;
inline constexpr WORD kGetTCPPortVersionOrdinal = 2;

// PageTest(owner window, printer name as UTF-16, version text, printer command):
// prints the test sheet on the printer; always 1.
using PageTestFunction = INT (*)(HWND owner, LPCWSTR printerName, LPCVOID versionText, LPCVOID command);
// GetTCPPortVersion(file name, output, its size in bytes, reserved): 1 with
// "TCP/IP Port Monitor Version %s" in the output, or 0 with it untouched.
using GetTCPPortVersionFunction = INT (*)(LPCVOID fileName, LPSTR output, DWORD size, LPVOID reserved);

}  // namespace testsheet

Q7_EXPORT INT PageTest(HWND owner, LPCWSTR printerName, LPCVOID versionText, LPCVOID command);
Q7_EXPORT INT GetTCPPortVersion(LPCVOID fileName, LPSTR output, DWORD size, LPVOID reserved);
