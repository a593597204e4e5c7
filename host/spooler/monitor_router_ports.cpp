// EnumPortsW of the spooler router over every port monitor, with the platform's
// two-step sizing and its buffer layout (records first, strings from the end).
// Also exported under its plain name, for monitors that look it up in
// "SPOOLSS.DLL" by GetProcAddress.
#include "spooler/monitor_router_ports.h"

#include <cstring>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "spooler/monitor_loader.h"

namespace host::spooler {
namespace {

std::u16string Text(LPCWSTR s) { return s ? std::u16string(s, WideLength(s)) : std::u16string(); }

// Asks twice: the call without a buffer is expected to fail and report the size in needed, and the
// second call fills a buffer of that size. A first call that succeeds or asks for zero bytes means
// there is nothing to list, and a monitor whose second call fails adds no ports, so the other
// monitors' ports are still listed.
void AppendMonitorPorts(const LoadedMonitor& m, std::vector<RouterPort>& out) {
  DWORD needed = 0;
  DWORD returned = 0;
  if (m.calls().pfnEnumPorts(nullptr, 2, nullptr, 0, &needed, &returned) || needed == 0) return;
  std::vector<BYTE> buffer(needed);
  if (!m.calls().pfnEnumPorts(nullptr, 2, buffer.data(), needed, &needed, &returned)) return;
  for (DWORD i = 0; i < returned; ++i) {
    PORT_INFO_2W info;
    std::memcpy(&info, buffer.data() + i * sizeof info, sizeof info);
    // The record's pointers may lead into buffer, which is gone on return, so the texts are
    // copied; a null one becomes an empty string.
    out.push_back({Text(info.pPortName), Text(info.pMonitorName), Text(info.pDescription), info.fPortType});
  }
}

// Counts the terminator too: "COM1:" takes (5 + 1) * 2 = 12 bytes.
DWORD TextBytes(const std::u16string& s) { return static_cast<DWORD>((s.size() + 1) * sizeof(WCHAR)); }

// Puts the string just below end and its address into the record's field. The returned start is
// the end for the next string, so calls must be chained.
LPBYTE Place(const std::u16string& s, LPBYTE end, LPBYTE field) {
  end -= TextBytes(s);
  std::memcpy(end, s.c_str(), TextBytes(s));
  LPWSTR p = reinterpret_cast<LPWSTR>(end);
  std::memcpy(field, &p, sizeof p);
  return end;
}

}  // namespace

const std::vector<std::u16string>& LocalPortNames() {
  static const std::vector<std::u16string> names = {u"FILE:", u"COM1:", u"COM2:", u"COM3:", u"COM4:",
                                                    u"LPT1:", u"LPT2:", u"LPT3:"};
  return names;
}

std::vector<RouterPort> AllPorts() {
  std::vector<RouterPort> ports;
  for (const std::u16string& name : LocalPortNames()) {
    DWORD type = name == u"FILE:" ? PORT_TYPE_WRITE : (PORT_TYPE_WRITE | PORT_TYPE_READ);
    ports.push_back({name, std::u16string(kLocalPortMonitorName), std::u16string(kLocalPortMonitorName), type});
  }
  for (const LoadedMonitor* m : Monitors())
    if (m->IsPortMonitor()) AppendMonitorPorts(*m, ports);
  return ports;
}

}  // namespace host::spooler

using namespace host::spooler;

BOOL EnumPortsW(LPWSTR /*serverName*/, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
  if (needed == nullptr || returned == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *returned = 0;
  if (level != 1 && level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  // One list serves both the sizing and the filling, so the total checked below is the total
  // written.
  std::vector<RouterPort> ports = AllPorts();
  DWORD record = level == 1 ? sizeof(PORT_INFO_1W) : sizeof(PORT_INFO_2W);
  DWORD total = 0;
  for (const auto& p : ports) {
    total += record + TextBytes(p.name);
    if (level == 2) total += TextBytes(p.monitorName) + TextBytes(p.description);
  }
  *needed = total;
  // The needed size is already stored here, so a caller can allocate it and call again.
  if (total > size || (buffer == nullptr && total > 0)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  LPBYTE entry = buffer;
  // Strings start at even offsets: a size of 101 is filled from offset 100 downwards. The dropped
  // byte is never needed, because total is even.
  LPBYTE end = buffer + (size & ~DWORD{1});
  // Records grow upwards while strings grow downwards; total covers both, so they cannot meet.
  for (const auto& p : ports) {
    if (level == 1) {
      end = Place(p.name, end, entry + offsetof(PORT_INFO_1W, pName));
    } else {
      end = Place(p.name, end, entry + offsetof(PORT_INFO_2W, pPortName));
      end = Place(p.monitorName, end, entry + offsetof(PORT_INFO_2W, pMonitorName));
      end = Place(p.description, end, entry + offsetof(PORT_INFO_2W, pDescription));
      DWORD reserved = 0;
      std::memcpy(entry + offsetof(PORT_INFO_2W, fPortType), &p.portType, sizeof(DWORD));
      std::memcpy(entry + offsetof(PORT_INFO_2W, Reserved), &reserved, sizeof(DWORD));
    }
    entry += record;
    ++*returned;
  }
  return TRUE;
}

// The same function under its plain C name: GetProcAddress(spoolss, "EnumPortsW").
extern "C" Q7_PLATFORM_API BOOL SpoolssEnumPortsW(LPWSTR serverName, DWORD level, LPBYTE buffer, DWORD size,
                                                  LPDWORD needed, LPDWORD returned) __asm__("EnumPortsW");
extern "C" BOOL SpoolssEnumPortsW(LPWSTR serverName, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                                  LPDWORD returned) {
  return EnumPortsW(serverName, level, buffer, size, needed, returned);
}
