// Code pages of the engine: the system's ANSI and OEM code pages, and
// conversion between UTF-16 and code pages 932 and 1252 through glibc's
// iconv, one character at a time so that an unmappable character becomes
// '?' and a two-byte character is never cut at the end of the output.
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/codepage_control.h"
#include "kernel/code_page_setting.h"
#include "plat/engine_services.h"

namespace host::engine {
namespace {

bool Supported(UINT cp) { return cp == 932 || cp == 1252; }


// One open converter per direction and code page, per thread (iconv_t keeps
// shift state and must not be shared between threads).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts one whole character; false when the code page has no such character.
  bool One(const void* in, size_t inSize, char* out, size_t outCapacity, size_t* outSize) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = static_cast<char*>(const_cast<void*>(in));
    size_t srcLeft = inSize;
    char* dst = out;
    size_t dstLeft = outCapacity;
    size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    if (r == size_t(-1) || srcLeft != 0 || r > 0) return false;  // r > 0: replaced by iconv itself
    *outSize = outCapacity - dstLeft;
    return true;
  }

 private:
  iconv_t cd_;
};

Converter* ToCodePage(UINT cp) {
  thread_local Converter to932("CP932", "UTF-16LE");
  thread_local Converter to1252("CP1252", "UTF-16LE");
  Converter* c = cp == 932 ? &to932 : &to1252;
  return c->Ok() ? c : nullptr;
}

Converter* FromCodePage(UINT cp) {
  thread_local Converter from932("UTF-16LE", "CP932");
  thread_local Converter from1252("UTF-16LE", "CP1252");
  Converter* c = cp == 932 ? &from932 : &from1252;
  return c->Ok() ? c : nullptr;
}

bool IsLeadByte932(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

bool SetAnsiCodePage(UINT codePage) { return host::SetAnsiCodePage(codePage); }
UINT AnsiCodePage() { return host::AnsiCodePage(); }
UINT OemCodePage() { return host::OemCodePage(); }

}  // namespace host::engine

using namespace host::engine;

void EngGetCurrentCodePage(USHORT* oemCodePage, USHORT* ansiCodePage) {
  if (oemCodePage) *oemCodePage = USHORT(OemCodePage());
  if (ansiCodePage) *ansiCodePage = USHORT(AnsiCodePage());
}

INT EngWideCharToMultiByte(UINT codePage, LPWSTR wide, INT cjWide, LPSTR multi, INT cjMulti) {
  if (!Supported(codePage) || cjWide < 0 || cjMulti < 0 || (cjWide > 1 && !wide) || (cjMulti > 0 && !multi))
    return -1;
  Converter* conv = ToCodePage(codePage);
  if (!conv) return -1;
  size_t units = size_t(cjWide) / 2;
  size_t out = 0;
  for (size_t i = 0; i < units;) {
    // A surrogate pair is one character.
    size_t n = 1;
    if (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < units && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
      n = 2;
    char bytes[8];
    size_t size = 0;
    if (!conv->One(wide + i, n * 2, bytes, sizeof bytes, &size) || size == 0) {
      bytes[0] = '?';
      size = 1;
    }
    if (out + size > size_t(cjMulti)) break;  // a character that does not fit is left out whole
    std::memcpy(multi + out, bytes, size);
    out += size;
    i += n;
  }
  return INT(out);
}

INT EngMultiByteToWideChar(UINT codePage, LPWSTR wide, INT cjWide, LPSTR multi, INT cjMulti) {
  if (!Supported(codePage) || cjWide < 0 || cjMulti < 0 || (cjWide > 1 && !wide) || (cjMulti > 0 && !multi))
    return -1;
  Converter* conv = FromCodePage(codePage);
  if (!conv) return -1;
  size_t capacity = size_t(cjWide) / 2;
  size_t out = 0;
  size_t size = size_t(cjMulti);
  for (size_t i = 0; i < size;) {
    auto b = static_cast<unsigned char>(multi[i]);
    size_t n = codePage == 932 && IsLeadByte932(b) ? 2 : 1;
    char16_t units[4];
    size_t got = 0;
    bool ok = i + n <= size && conv->One(multi + i, n, reinterpret_cast<char*>(units), sizeof units, &got) && got > 0;
    if (!ok) {
      units[0] = u'?';
      got = 2;
      if (i + n > size) n = size - i;  // a lead byte with its trail byte missing
    }
    size_t count = got / 2;
    if (out + count > capacity) break;
    std::memcpy(wide + out, units, count * 2);
    out += count;
    i += n;
  }
  return INT(out * 2);
}
