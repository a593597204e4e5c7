// Code pages of the engine: the system's ANSI and OEM code pages, and
// conversion between UTF-16 and code pages 932 and 1252 one character at a
// time (kernel/char_converter.h), so that an unmappable character becomes
// '?' and a two-byte character is never cut at the end of the output.
#include <cstring>
#include <string>

#include "engine/codepage_control.h"
#include "kernel/char_converter.h"
#include "kernel/code_page_setting.h"
#include "plat/engine_services.h"

namespace host::engine {
namespace {

bool Supported(UINT cp) { return cp == 932 || cp == 1252; }

const char* IconvName(UINT cp) { return cp == 932 ? "CP932" : "CP1252"; }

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
  const char* name = IconvName(codePage);
  if (!host::CanConvertCharacters(name, false)) return -1;
  size_t units = size_t(cjWide) / 2;
  size_t out = 0;
  for (size_t i = 0; i < units;) {
    // A surrogate pair is one character.
    size_t n = 1;
    if (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < units && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
      n = 2;
    std::string bytes;
    bool approximate = false;
    if (!host::ConvertCharacter(name, false, wide + i, n * 2, &bytes, &approximate) || approximate || bytes.empty())
      bytes = "?";
    if (out + bytes.size() > size_t(cjMulti)) break;  // a character that does not fit is left out whole
    std::memcpy(multi + out, bytes.data(), bytes.size());
    out += bytes.size();
    i += n;
  }
  return INT(out);
}

INT EngMultiByteToWideChar(UINT codePage, LPWSTR wide, INT cjWide, LPSTR multi, INT cjMulti) {
  if (!Supported(codePage) || cjWide < 0 || cjMulti < 0 || (cjWide > 1 && !wide) || (cjMulti > 0 && !multi))
    return -1;
  const char* name = IconvName(codePage);
  if (!host::CanConvertCharacters(name, true)) return -1;
  size_t capacity = size_t(cjWide) / 2;
  size_t out = 0;
  size_t size = size_t(cjMulti);
  for (size_t i = 0; i < size;) {
    auto b = static_cast<unsigned char>(multi[i]);
    size_t n = codePage == 932 && IsLeadByte932(b) ? 2 : 1;
    std::string units;  // UTF-16LE bytes
    bool approximate = false;
    bool ok = i + n <= size && host::ConvertCharacter(name, true, multi + i, n, &units, &approximate) &&
              !approximate && !units.empty();
    if (!ok) {
      units.assign("?\0", 2);
      if (i + n > size) n = size - i;  // a lead byte with its trail byte missing
    }
    size_t count = units.size() / 2;
    if (out + count > capacity) break;
    std::memcpy(wide + out, units.data(), count * 2);
    out += count;
    i += n;
  }
  return INT(out * 2);
}
