// EnumPorts of the monitor over its port list, under SpoolerSection.
#include "portmon/enum_ports.h"

#include <cstddef>
#include <cstring>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "portmon/monitor_texts.h"

namespace portmon {
namespace {

// Reports the monitor's ports by walking the list twice under one SplSemLock. The first walk adds
// up GetPortSize for the level and gives the caller the total; the second lets CopyIniPortToPort
// write the records upwards from the buffer's start while PackStrings places their strings
// downwards from its end. The size check between the walks keeps the two from meeting, so
// GetPortSize must count exactly the strings that CopyIniPortToPort packs.
constexpr DWORD kEndOfOffsets = static_cast<DWORD>(-1);
constexpr DWORD PortInfo1Strings[] = {offsetof(PORT_INFO_1W, pName), kEndOfOffsets};
constexpr DWORD PortInfo2Strings[] = {offsetof(PORT_INFO_2W, pPortName), offsetof(PORT_INFO_2W, pMonitorName),
                                      offsetof(PORT_INFO_2W, pDescription), kEndOfOffsets};

// Includes the NUL: a two-character text takes (2 + 1) * 2 = 6 bytes.
DWORD TextBytes(LPCWSTR text) { return (static_cast<DWORD>(lstrlenW(text)) + 1) * sizeof(WCHAR); }

}  // namespace

DWORD GetPortSize(const IniPort* port, DWORD level) {
  switch (level) {
    case 1: return sizeof(PORT_INFO_1W) + TextBytes(port->Name);
    case 2:
      return sizeof(PORT_INFO_2W) + TextBytes(port->Name) + TextBytes(kMonitorName) + TextBytes(kPortTypeName);
    default: return 0;
  }
}

// strings and offsets run in parallel and only offsets marks the end, so both need the same order.
// The caller must already have checked that there is room.
LPBYTE PackStrings(const LPCWSTR* strings, LPBYTE entry, const DWORD* offsets, LPBYTE end) {
  for (size_t i = 0; offsets[i] != kEndOfOffsets; ++i) {
    LPWSTR placed = nullptr;
    if (strings[i] != nullptr) {
      DWORD bytes = TextBytes(strings[i]);
      end -= bytes;
      std::memcpy(end, strings[i], bytes);
      placed = reinterpret_cast<LPWSTR>(end);
    }
    // The caller's buffer need not be aligned for pointers.
    std::memcpy(entry + offsets[i], &placed, sizeof placed);
  }
  return end;
}

LPBYTE CopyIniPortToPort(const IniPort* port, DWORD level, LPBYTE entry, LPBYTE end) {
  if (level == 1) {
    PORT_INFO_1W info{};
    std::memcpy(entry, &info, sizeof info);
    LPCWSTR strings[] = {port->Name};
    return PackStrings(strings, entry, PortInfo1Strings, end);
  }
  if (level == 2) {
    PORT_INFO_2W info{};
    info.fPortType = PORT_TYPE_WRITE;
    info.Reserved = 0;
    std::memcpy(entry, &info, sizeof info);
    LPCWSTR strings[] = {port->Name, kMonitorName, kPortTypeName};
    return PackStrings(strings, entry, PortInfo2Strings, end);
  }
  return nullptr;
}

BOOL EnumPortsW(LPWSTR /*name*/, DWORD level, LPBYTE ports, DWORD size, LPDWORD needed, LPDWORD returned) {
  SplSemLock lock;
  DWORD total = 0;
  size_t count = 0;
  for (const IniPort* port = pIniFirstPort; port != nullptr; port = port->Next, ++count)
    total += GetPortSize(port, level);
  // Stored before the size check, so a caller can ask with size 0 and call again with a large
  // enough buffer.
  if (needed != nullptr) *needed = total;
  if (total > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (returned != nullptr) *returned = 0;
  // Another level has a total of 0 and so passes the size check; it is turned away here unless the
  // list is empty.
  if (level != 1 && level != 2) {
    if (count == 0) return TRUE;
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  if (ports == nullptr) return count == 0;  // nothing to fill, nothing to fill it with
  DWORD entrySize = level == 1 ? sizeof(PORT_INFO_1W) : sizeof(PORT_INFO_2W);
  LPBYTE entry = ports;
  // Strings stay on even addresses, as the wide characters need.
  LPBYTE end = ports + (size & ~DWORD{1});
  for (const IniPort* port = pIniFirstPort; port != nullptr; port = port->Next) {
    end = CopyIniPortToPort(port, level, entry, end);
    if (end == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    entry += entrySize;
    if (returned != nullptr) ++*returned;
  }
  return TRUE;
}

}  // namespace portmon
