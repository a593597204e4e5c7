// SetPortW level 3: the port status a language monitor reports, stored per
// port so the command line shows it from any process, and recorded for tests.
#include "spooler/langmon_port_status.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "plat/errors.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "kernel/paths.h"
#include "kernel/text.h"

namespace host::spooler {
namespace {

// Takes port statuses from SetPortW, logs each accepted call in memory and keeps the current
// status of a port as a binary registry value. SetPortW checks its arguments, appends to the log,
// and then goes to the registry only if the status differs from the last one this process stored
// for that root and port. GetPortStatus and AllPortStatuses read the registry, so they also see
// what other processes stored, while PortStatusCalls and LastPortStatusCall answer from this
// process's log. One mutex guards the log and the cache of stored values.
std::mutex g_mutex;
// Repeats and clearing calls are logged too, and the list grows until ClearPortStatusCalls.
std::vector<std::pair<std::u16string, PortStatus>> g_calls;
// Last value this process stored per (root, port), so a poll that repeats the
// same status a hundred times a second does not rewrite the store each time.
std::map<std::pair<std::string, std::u16string>, std::optional<PortStatus>> g_stored;

void PutLE32(std::vector<BYTE>& out, DWORD v) {
  // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

DWORD GetLE32(const BYTE* p) {
  // Each byte is widened to DWORD before its shift, so a high top byte does not land in the sign
  // bit of an int.
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

enum class KeyUse { Read, Change, Create };

// The caller must close the key it gets; nullptr stands for any failure to open or create it.
HKEY OpenStatusKey(KeyUse use) {
  HKEY key = nullptr;
  const std::u16string path(kPortStatusKey);
  LSTATUS r = use == KeyUse::Create
                  ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr)
                  : RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, use == KeyUse::Read ? KEY_READ : KEY_ALL_ACCESS,
                                  &key);
  return r == ERROR_SUCCESS ? key : nullptr;
}

DWORD Store(const std::u16string& port, const std::optional<PortStatus>& status) {
  // Clearing a port that never had a status finds no key, and that is fine.
  HKEY key = OpenStatusKey(status.has_value() ? KeyUse::Create : KeyUse::Change);
  if (key == nullptr) return status.has_value() ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
  LSTATUS r;
  if (status) {
    const auto bytes = EncodePortStatus(*status);
    r = RegSetValueExW(key, port.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  } else {
    r = RegDeleteValueW(key, port.c_str());
    // A value that is already absent counts as cleared.
    if (r == ERROR_FILE_NOT_FOUND) r = ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return static_cast<DWORD>(r);
}

std::optional<PortStatus> Load(HKEY key, const std::u16string& port) {
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only learns the type and size. If the value grows before
  // the second query, that one fails and the port reads as having no status.
  if (RegQueryValueExW(key, port.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY)
    return std::nullopt;
  std::vector<BYTE> data(size);
  if (RegQueryValueExW(key, port.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return std::nullopt;
  return DecodePortStatus(data.data(), size);
}

}  // namespace

// Status 1, severity 2 and the text "AB" give 16 bytes: three words of 4 bytes, then 41 00 42 00.
// The flag keeps an empty text apart from no text, which would otherwise look the same.
std::vector<BYTE> EncodePortStatus(const PortStatus& status) {
  std::vector<BYTE> out;
  PutLE32(out, status.status);
  PutLE32(out, status.severity);
  PutLE32(out, status.hasText ? 1 : 0);
  for (char16_t c : status.text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

std::optional<PortStatus> DecodePortStatus(const BYTE* data, size_t size) {
  // The test for 12 comes first because size is unsigned and a smaller one would wrap in size -
  // 12. After the header only whole two-byte units are accepted: 14 bytes pass, 13 do not.
  if (data == nullptr || size < 12 || (size - 12) % 2 != 0) return std::nullopt;
  PortStatus s;
  s.status = GetLE32(data);
  s.severity = GetLE32(data + 4);
  const DWORD flag = GetLE32(data + 8);
  if (flag > 1) return std::nullopt;
  s.hasText = flag == 1;
  for (size_t i = 12; i + 1 < size; i += 2) s.text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  // Text units behind a flag of 0 contradict each other, so the value is refused as a whole.
  if (!s.hasText && !s.text.empty()) return std::nullopt;
  return s;
}

std::optional<PortStatus> GetPortStatus(std::u16string_view portName) {
  HKEY key = OpenStatusKey(KeyUse::Read);
  if (key == nullptr) return std::nullopt;
  auto s = Load(key, std::u16string(portName));
  RegCloseKey(key);
  return s;
}

std::vector<std::pair<std::u16string, PortStatus>> AllPortStatuses() {
  std::vector<std::pair<std::u16string, PortStatus>> out;
  HKEY key = OpenStatusKey(KeyUse::Read);
  if (key == nullptr) return out;
  for (DWORD i = 0;; ++i) {
    WCHAR name[1024];
    // The length goes in as the buffer's capacity and comes back as the name's length, so it must
    // be set anew on every pass.
    DWORD length = 1024;
    if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::u16string port(name, length);
    // Values that do not decode to a status are left out without ending the listing.
    if (auto s = Load(key, port)) out.emplace_back(port, *s);
  }
  RegCloseKey(key);
  // Names are ordered by UTF-16 code unit, so "Z" sorts before "a".
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

std::vector<std::pair<std::u16string, PortStatus>> PortStatusCalls() {
  std::lock_guard lock(g_mutex);
  return g_calls;
}

std::optional<PortStatus> LastPortStatusCall(std::u16string_view portName) {
  std::lock_guard lock(g_mutex);
  // The search runs from the newest call back, and the first match decides: if that call cleared
  // the port, older statuses are not considered.
  for (auto it = g_calls.rbegin(); it != g_calls.rend(); ++it) {
    if (!EqualsNoCase(it->first, portName)) continue;
    if (it->second.status == 0 && !it->second.hasText) return std::nullopt;
    return it->second;
  }
  return std::nullopt;
}

void ClearPortStatusCalls() {
  std::lock_guard lock(g_mutex);
  g_calls.clear();
  // With the cache emptied, the next SetPortW goes to the registry even for an unchanged status.
  // The stored values themselves stay.
  g_stored.clear();
}

}  // namespace host::spooler

using host::spooler::PortStatus;

BOOL SetPortW(LPWSTR serverName, LPWSTR portName, DWORD level, LPBYTE portInfo) {
  if (serverName != nullptr && serverName[0] != 0) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  if (portName == nullptr || portName[0] == 0 || portInfo == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (level != 3) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  const auto* info = reinterpret_cast<const PORT_INFO_3W*>(portInfo);
  PortStatus s;
  s.status = info->dwStatus;
  s.severity = info->dwSeverity;
  // A null text and an empty one differ: code 0 with an empty text is still a status and gets
  // stored.
  s.hasText = info->pszStatus != nullptr;
  if (s.hasText) s.text = info->pszStatus;
  const std::u16string port(portName);
  // Code 0 without text clears the port's status.
  std::optional<PortStatus> value;
  // Severity plays no part here, so code 0 without text clears the port even when a severity is
  // given.
  if (s.status != 0 || s.hasText) value = s;

  // The mutex stays held through Store, so threads of this process change the registry and the
  // cache in the same order.
  std::lock_guard lock(host::spooler::g_mutex);
  host::spooler::g_calls.emplace_back(port, s);
  // The root is part of the key, so a status stored under one root does not suppress the write
  // under another.
  const auto cacheKey = std::make_pair(host::RootDirectory(), port);
  auto it = host::spooler::g_stored.find(cacheKey);
  // A cleared port is cached as an empty optional, so repeated clears are skipped like repeated
  // statuses.
  if (it != host::spooler::g_stored.end() && it->second == value) return TRUE;
  const DWORD r = host::spooler::Store(port, value);
  if (r != ERROR_SUCCESS) {
    SetLastError(r);
    return FALSE;
  }
  // The cache changes only after a successful store, so the same status is tried again after a
  // failure.
  host::spooler::g_stored[cacheKey] = value;
  return TRUE;
}
