// Lays out a platform record with its strings and blobs after it in the
// caller's buffer, the way the spooler returns information. The same layout
// code runs twice: once to measure (no buffer), once to fill.
#pragma once

#include <cstring>
#include <string_view>

#include "plat/types.h"

namespace host::spooler {

class RecordPacker {
 public:
  // Measures when base is nullptr; fills `base` otherwise.
  RecordPacker(BYTE* base, size_t recordSize) : base_(base), used_(recordSize) {}

  // A NUL-terminated copy of `s`; nullptr while measuring.
  WCHAR* String(std::u16string_view s) {
    Align(alignof(WCHAR));
    WCHAR* out = base_ ? reinterpret_cast<WCHAR*>(base_ + used_) : nullptr;
    if (out) {
      if (!s.empty()) std::memcpy(out, s.data(), s.size() * sizeof(WCHAR));
      out[s.size()] = 0;
    }
    used_ += (s.size() + 1) * sizeof(WCHAR);
    return out;
  }
  // A list of NUL-terminated strings, ended by an empty one.
  template <typename List>
  WCHAR* StringList(const List& items) {
    WCHAR* first = nullptr;
    bool any = false;
    for (std::u16string_view s : items) {
      WCHAR* p = String(s);
      if (!any) first = p;
      any = true;
    }
    WCHAR* end = String(u"");
    return any ? first : end;
  }
  // A copy of `size` bytes, aligned for the structures a blob holds.
  void* Bytes(const void* data, size_t size) {
    Align(8);
    BYTE* out = base_ ? base_ + used_ : nullptr;
    if (out && size) std::memcpy(out, data, size);
    used_ += size;
    return out;
  }
  // Writes the record itself at the start of the buffer.
  template <typename Record>
  void PutRecord(const Record& record) {
    if (base_) std::memcpy(base_, &record, sizeof(Record));
  }
  size_t Size() const { return used_; }

 private:
  void Align(size_t a) { used_ = (used_ + a - 1) / a * a; }
  BYTE* base_;
  size_t used_;
};

}  // namespace host::spooler
