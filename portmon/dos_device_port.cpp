// The device check of OpenPort. The device is opened through a private name,
// "NONSPOOLED_" + the port name less its colon, that points at the device's
// real target, so the spooler's own redirection of the device name does not
// send the job back to the spooler.
#include "portmon/dos_device_port.h"

#include <string>
#include <vector>

#include "plat/errors.h"
#include "plat/files.h"
#include "plat/profile.h"
#include "plat/spooler.h"
#include "portmon/monitor_log.h"
#include "portmon/port_admin.h"

namespace portmon {
namespace {

constexpr UINT kDefaultRetrySeconds = 45;
// A larger value would wrap the 32-bit time-out in milliseconds.
constexpr UINT kMaxRetrySeconds = 999999;
constexpr DWORD kModeUnits = 20;  // 19 characters of the mode text
constexpr DWORD kMaxTargetUnits = 1 << 16;

std::u16string DeviceName(const IniPort* port) {
  std::u16string name = port->Name;
  if (!name.empty() && name.back() == u':') name.pop_back();
  return name;
}

std::u16string PrivateName(const IniPort* port) { return u"NONSPOOLED_" + DeviceName(port); }

DWORD WriteTimeoutMs() {
  UINT seconds = GetProfileIntW(u"windows", u"TransmissionRetryTimeout", kDefaultRetrySeconds);
  if (seconds > kMaxRetrySeconds) seconds = kMaxRetrySeconds;
  return seconds * 1000;
}

// The device's targets, newest first; empty when the name is no device.
std::vector<std::u16string> DeviceTargets(const std::u16string& name) {
  std::vector<WCHAR> buffer(1024);
  for (;;) {
    DWORD units = QueryDosDeviceW(name.c_str(), buffer.data(), DWORD(buffer.size()));
    if (units != 0) break;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= kMaxTargetUnits) return {};
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::u16string> targets;
  for (size_t at = 0; at < buffer.size() && buffer[at] != 0;) {
    std::u16string target(buffer.data() + at);
    at += target.size() + 1;
    targets.push_back(std::move(target));
  }
  return targets;
}

// Sets up a COM or LPT device; true when it is to be held.
bool ConfigureDevice(const IniPort* port, HANDLE device) {
  COMMTIMEOUTS timeouts{};
  if (IsCOMPort(port->Name)) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(device, &dcb) || !GetCommTimeouts(device, &timeouts)) return false;
    GetIniCommValues(port->Name, &dcb, &timeouts);
    SetCommState(device, &dcb);
    SetCommTimeouts(device, &timeouts);
    return true;
  }
  if (IsLPTPort(port->Name)) {
    if (!GetCommTimeouts(device, &timeouts)) return false;
    timeouts.WriteTotalTimeoutConstant = WriteTimeoutMs();
    SetCommTimeouts(device, &timeouts);
    return true;
  }
  return false;
}

}  // namespace

void RemoveColon(LPWSTR text) {
  if (text == nullptr) return;
  INT length = lstrlenW(text);
  if (length > 0 && text[length - 1] == u':') text[length - 1] = 0;
}

BOOL GetIniCommValues(LPCWSTR portName, DCB* dcb, COMMTIMEOUTS* timeouts) {
  WCHAR mode[kModeUnits] = {};
  GetProfileStringW(u"Q7xPorts", portName, u"", mode, kModeUnits);
  BuildCommDCBW(mode, dcb);
  timeouts->WriteTotalTimeoutConstant = WriteTimeoutMs();
  return TRUE;
}

void RemoveDosDeviceDefinition(const IniPort* port) {
  std::u16string name = PrivateName(port);
  DefineDosDeviceW(DDD_REMOVE_DEFINITION, name.c_str(), nullptr);
}

void ReleaseDosDevice(IniPort* port) {
  if ((port->Flags & kPortDeviceOpen) == 0) return;
  if (port->DeviceHandle != INVALID_HANDLE_VALUE) CloseHandle(port->DeviceHandle);
  port->DeviceHandle = INVALID_HANDLE_VALUE;
  RemoveDosDeviceDefinition(port);
  port->Flags &= ~(kPortDeviceOpen | kPortDeviceHeld);
}

BOOL ValidateDosDevicePort(IniPort* port) {
  std::u16string device = DeviceName(port);
  std::vector<std::u16string> targets = DeviceTargets(device);
  if (targets.empty()) return TRUE;
  std::u16string target = targets[0];
  std::u16string redirected = u"\\Device\\NamedPipe\\Spooler\\" + device;
  if (lstrcmpiW(target.c_str(), redirected.c_str()) == 0 && targets.size() > 1) target = targets[1];
  LPWSTR copy = AllocSplStr(target.c_str());
  if (copy == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // A port opened again while it holds its device gives up its earlier name
  // first, so the names do not pile up.
  {
    SplSemLock state(&PortStateSection);
    ReleaseDosDevice(port);
  }

  std::u16string name = PrivateName(port);
  HANDLE token = RevertToPrinterSelf();
  DefineDosDeviceW(DDD_RAW_TARGET_PATH, name.c_str(), copy);
  if (!ImpersonatePrinterClient(token)) {
    // Going on would open the device with the spooler's own rights.
    DWORD error = GetLastError();
    DefineDosDeviceW(DDD_REMOVE_DEFINITION, name.c_str(), nullptr);
    FreeSplStr(copy);
    SetLastError(error);
    return FALSE;
  }
  std::u16string path = u"\\\\.\\" + name;
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    RemoveDosDeviceDefinition(port);
    FreeSplStr(copy);
    SetLastError(error);
    return FALSE;
  }
  SetEndOfFile(handle);
  bool held = ConfigureDevice(port, handle);
  {
    SplSemLock state(&PortStateSection);
    port->DeviceHandle = handle;
    port->Flags |= kPortDeviceOpen | (held ? kPortDeviceHeld : 0);
    FreeSplStr(port->DeviceTarget);
    port->DeviceTarget = copy;
  }
  write_log(u"q7monnt", (target + u"\r\n").c_str());
  return TRUE;
}

}  // namespace portmon
