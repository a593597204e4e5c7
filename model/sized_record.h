// A platform record fetched with the two-step sizing call (ask for the size,
// then fetch into a block of that size), held in a work block of the
// settings library and released with the object.
#pragma once

#include "model/printer_services.h"
#include "model/side_services.h"
#include "plat/errors.h"
#include "plat/types.h"

class SizedRecord {
 public:
  // `fetch(buffer, size, needed)` is the platform call: FALSE with last error
  // ERROR_INSUFFICIENT_BUFFER and *needed for a buffer too small. The record
  // stays empty when the first call does not ask for more or the second fails.
  template <typename Fetch>
  explicit SizedRecord(Fetch fetch) {
    DWORD needed = 0;
    if (fetch(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return;
    auto* block = static_cast<BYTE*>(model_side::AllocBlock(needed, kPrinterInfoTag));
    if (block == nullptr) return;
    DWORD again = 0;
    if (!fetch(block, needed, &again)) {
      model_side::FreeBlock(block);
      return;
    }
    data_ = block;
    size_ = needed;
  }
  ~SizedRecord() { model_side::FreeBlock(data_); }
  SizedRecord(const SizedRecord&) = delete;
  SizedRecord& operator=(const SizedRecord&) = delete;

  const BYTE* data() const { return data_; }
  DWORD size() const { return size_; }
  // The record as the platform structure it starts with; nullptr when shorter.
  template <typename Info>
  const Info* As() const {
    return size_ >= sizeof(Info) ? reinterpret_cast<const Info*>(data_) : nullptr;
  }
  // Bytes of the record from `p` to its end; 0 when `p` lies outside it.
  DWORD BytesFrom(const void* p) const {
    auto* b = static_cast<const BYTE*>(p);
    if (data_ == nullptr || b < data_ || b >= data_ + size_) return 0;
    return DWORD(data_ + size_ - b);
  }

 private:
  BYTE* data_ = nullptr;
  DWORD size_ = 0;
};
