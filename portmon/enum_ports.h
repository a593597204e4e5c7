// Port enumeration for the spooler, levels 1 and 2: the structures from the
// buffer's start, their strings packed from its end downwards.
#pragma once

#include "plat/spooler.h"
#include "plat/types.h"
#include "portmon/ini_port.h"

namespace portmon {

// The bytes a record needs at a level (structure and strings); 0 for another level.
DWORD GetPortSize(const IniPort* port, DWORD level);
// Fills `entry` and places its strings below `end`; the new end, or none for
// another level.
LPBYTE CopyIniPortToPort(const IniPort* port, DWORD level, LPBYTE entry, LPBYTE end);
// Copies strings[i] just below `end` and stores its address at entry + offsets[i]
// (offsets end with -1; a missing string stores none); returns the new end.
LPBYTE PackStrings(const LPCWSTR* strings, LPBYTE entry, const DWORD* offsets, LPBYTE end);

BOOL EnumPortsW(LPWSTR name, DWORD level, LPBYTE ports, DWORD size, LPDWORD needed, LPDWORD returned);

}  // namespace portmon
