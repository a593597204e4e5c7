// A registry key handle that closes itself, with the typed reads and writes
// the spooler keeps its printers in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plat/errors.h"
#include "plat/registry.h"

namespace host::spooler {

class RegKey {
 public:
  RegKey() = default;
  ~RegKey() { Close(); }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  DWORD Open(HKEY parent, std::u16string_view path, REGSAM access);
  DWORD Create(HKEY parent, std::u16string_view path, REGSAM access);
  void Close();
  HKEY get() const { return key_; }

  DWORD ReadString(std::u16string_view name, std::u16string* out) const;
  DWORD ReadDword(std::u16string_view name, DWORD* out) const;
  DWORD ReadBinary(std::u16string_view name, std::vector<unsigned char>* out) const;
  DWORD WriteString(std::u16string_view name, std::u16string_view value) const;
  DWORD WriteDword(std::u16string_view name, DWORD value) const;
  DWORD WriteBinary(std::u16string_view name, const void* data, size_t size) const;

 private:
  HKEY key_ = nullptr;
};

}  // namespace host::spooler
