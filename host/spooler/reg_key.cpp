// Typed registry access for the spooler's printer records.
#include "spooler/reg_key.h"

#include <cstring>

namespace host::spooler {

// Closes the current handle first, so one RegKey can move from key to key without leaking. The
// path is copied because a string_view need not end in NUL, which the call requires.
DWORD RegKey::Open(HKEY parent, std::u16string_view path, REGSAM access) {
  Close();
  std::u16string p(path);
  return DWORD(RegOpenKeyExW(parent, p.c_str(), 0, access, &key_));
}

// Opens the key when it already exists, so callers need not test for it first.
DWORD RegKey::Create(HKEY parent, std::u16string_view path, REGSAM access) {
  Close();
  std::u16string p(path);
  return DWORD(RegCreateKeyExW(parent, p.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key_,
                               nullptr));
}

void RegKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

// Asks for the size with no buffer, then reads into one of that size. When the first query fails,
// `out` is left as it was.
DWORD RegKey::ReadBinary(std::u16string_view name, std::vector<unsigned char>* out) const {
  std::u16string n(name);
  DWORD type = 0, size = 0;
  DWORD rc = DWORD(RegQueryValueExW(key_, n.c_str(), nullptr, &type, nullptr, &size));
  if (rc != ERROR_SUCCESS) return rc;
  out->assign(size, 0);
  rc = DWORD(RegQueryValueExW(key_, n.c_str(), nullptr, &type, out->data(), &size));
  // The second query reports the bytes it delivered, so a value that became shorter in between
  // loses the zero padding.
  if (rc == ERROR_SUCCESS) out->resize(size);
  return rc;
}

DWORD RegKey::ReadString(std::u16string_view name, std::u16string* out) const {
  std::vector<unsigned char> bytes;
  DWORD rc = ReadBinary(name, &bytes);
  if (rc != ERROR_SUCCESS) return rc;
  // Counts whole UTF-16 units, so an odd last byte is dropped: 5 bytes give 2 units.
  std::u16string s(bytes.size() / 2, u'\0');
  if (!s.empty()) std::memcpy(s.data(), bytes.data(), s.size() * 2);
  while (!s.empty() && s.back() == u'\0') s.pop_back();
  *out = std::move(s);
  return ERROR_SUCCESS;
}

DWORD RegKey::ReadDword(std::u16string_view name, DWORD* out) const {
  std::vector<unsigned char> bytes;
  DWORD rc = ReadBinary(name, &bytes);
  if (rc != ERROR_SUCCESS) return rc;
  // The size is checked before the copy, so a value of another length leaves `out` unchanged.
  if (bytes.size() != 4) return ERROR_INVALID_DATA;
  std::memcpy(out, bytes.data(), 4);
  return ERROR_SUCCESS;
}

// The stored size includes the terminator: u"RAW" takes (3 + 1) * 2 = 8 bytes. ReadString strips
// it again.
DWORD RegKey::WriteString(std::u16string_view name, std::u16string_view value) const {
  std::u16string n(name), v(value);
  return DWORD(RegSetValueExW(key_, n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                              DWORD((v.size() + 1) * 2)));
}

DWORD RegKey::WriteDword(std::u16string_view name, DWORD value) const {
  std::u16string n(name);
  return DWORD(RegSetValueExW(key_, n.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4));
}

DWORD RegKey::WriteBinary(std::u16string_view name, const void* data, size_t size) const {
  std::u16string n(name);
  return DWORD(RegSetValueExW(key_, n.c_str(), 0, REG_BINARY, static_cast<const BYTE*>(data), DWORD(size)));
}

}  // namespace host::spooler
