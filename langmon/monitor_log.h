// The monitor's opt-in log beside the module (written only when the file
// exists), its debug trace, and the module's own file name.
#pragma once

#include <cstddef>

#include "plat/types.h"
#include "langmon/port_obj.h"

constexpr DWORD kModuleNameBase = 1;       // only the base name
constexpr DWORD kModuleNameNoExtension = 2;  // cut the base name at its first "."
constexpr size_t kLogPieceUnits = 256;

BOOL RtcGetModuleFileNameW(WCHAR* buffer, DWORD units, DWORD flags);
void RtcDBWinW(const WCHAR* format, ...);
void RtcDBLogW(const WCHAR* format, ...);
void Write_Log(PortObj* port, const BYTE* data, DWORD length, const WCHAR* message);

// Cuts a formatted piece (its buffer one unit longer than the log's) to the
// log's 255 units; a piece that ends a line keeps its line end. The new length.
size_t FitLogPiece(WCHAR* piece, size_t length, bool endsLine);

// The messages of the log.
inline constexpr const WCHAR* kLogStatusCheckStart = u" Status check (StartDoc).  ";
inline constexpr const WCHAR* kLogStatusCheckEnd = u" Status check (EndDoc).  ";
inline constexpr const WCHAR* kLogWritePortError = u" RtpWritePort Error ";
inline constexpr const WCHAR* kLogReadPortError = u" RtpReadPort Error ";
inline constexpr const WCHAR* kLogCopyStatus = u" Copy status data to share memory.  ";
inline constexpr const WCHAR* kLogSetEvent = u" SetEvent ";
