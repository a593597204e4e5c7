// Code-page conversions. The machine's ANSI code page is 932, as on the
// Japanese system the package was made for; conversions other than UTF-8 and
// Latin-1 go through the C library's iconv tables, one character at a time,
// so a byte or character the code page lacks becomes a replacement and the
// rest of the text still converts.
#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/char_converter.h"
#include "kernel/code_page_setting.h"
#include "kernel/text.h"
#include "plat/kernel.h"

namespace {

constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// The iconv name of a code page, "" for the ones converted here directly, nullptr when unknown.
const char* IconvName(UINT cp) {
  switch (cp) {
    case 932: return "CP932";
    case 1252: return "CP1252";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 20127:
    case 28591:
    case CP_UTF8: return "";
    default: return nullptr;
  }
}

UINT Resolve(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == 3 /* CP_THREAD_ACP */ ? host::AnsiCodePage() : cp; }

// Bytes to UTF-16; `bad` is set when some input had no character.
std::u16string Decode(UINT cp, const char* s, size_t n, bool* bad) {
  std::u16string out;
  if (cp == CP_UTF8) {
    out = host::Utf8ToUtf16(std::string_view(s, n));
    *bad = out.find(u'\xFFFD') != std::u16string::npos && host::Utf16ToUtf8(out) != std::string(s, n);
    return out;
  }
  if (cp == 28591 || cp == 20127) {
    for (size_t i = 0; i < n; ++i) {
      auto b = static_cast<unsigned char>(s[i]);
      if (cp == 20127 && b > 0x7F) *bad = true;
      out += cp == 20127 && b > 0x7F ? u'?' : char16_t(b);
    }
    return out;
  }
  const char* name = IconvName(cp);
  for (size_t i = 0; i < n;) {
    std::string wide;
    size_t used = 0;
    for (size_t len = 1; len <= 4 && i + len <= n; ++len)
      if (host::ConvertCharacter(name, true, s + i, len, &wide)) {
        used = len;
        break;
      }
    if (used == 0) {
      *bad = true;
      out += u'\xFFFD';
      ++i;
      continue;
    }
    for (size_t k = 0; k + 1 < wide.size(); k += 2)
      out += char16_t(static_cast<unsigned char>(wide[k]) | static_cast<unsigned char>(wide[k + 1]) << 8);
    i += used;
  }
  return out;
}

// UTF-16 to bytes; characters the code page lacks become `fallback`.
std::string Encode(UINT cp, const char16_t* s, size_t n, const std::string& fallback, bool* usedDefault) {
  if (cp == CP_UTF8) return host::Utf16ToUtf8(std::u16string_view(s, n));
  std::string out;
  const char* name = IconvName(cp);
  for (size_t i = 0; i < n; ++i) {
    size_t units = (s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) ? 2 : 1;
    if (cp == 28591 || cp == 20127) {
      if (units == 1 && s[i] <= (cp == 20127 ? 0x7F : 0xFF)) {
        out += char(s[i]);
      } else {
        out += fallback;
        *usedDefault = true;
      }
      i += units - 1;
      continue;
    }
    char in[4];
    for (size_t k = 0; k < units; ++k) {
      in[2 * k] = char(s[i + k] & 0xFF);
      in[2 * k + 1] = char(s[i + k] >> 8);
    }
    std::string bytes;
    if (host::ConvertCharacter(name, false, in, units * 2, &bytes)) {
      out += bytes;
    } else {
      out += fallback;
      *usedDefault = true;
    }
    i += units - 1;
  }
  return out;
}

// Hands a converted text to the caller: its length alone for a count of 0,
// else the text when it fits in `count` units (0 and ERROR_INSUFFICIENT_BUFFER
// when it does not).
template <typename Text, typename Char>
INT HandOut(const Text& text, Char* out, INT count) {
  if (count == 0) return INT(text.size());
  if (text.size() > size_t(count)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), out);
  return INT(text.size());
}

}  // namespace

UINT GetACP() { return host::AnsiCodePage(); }

INT MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, INT multiByteCount, LPWSTR wide,
                        INT wideCount) {
  UINT cp = Resolve(codePage);
  if (!multiByte || multiByteCount == 0 || multiByteCount < -1 || wideCount < 0 || (wideCount && !wide)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!IconvName(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = multiByteCount == -1 ? std::strlen(multiByte) + 1 : size_t(multiByteCount);
  bool bad = false;
  std::u16string out = Decode(cp, multiByte, n, &bad);
  if (bad && (flags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return HandOut(out, wide, wideCount);
}

INT WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, INT wideCount, LPSTR multiByte, INT multiByteCount,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
  UINT cp = Resolve(codePage);
  if (!wide || wideCount == 0 || wideCount < -1 || multiByteCount < 0 || (multiByteCount && !multiByte) ||
      !IconvName(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = wideCount == -1 ? host::WideLength(wide) + 1 : size_t(wideCount);
  bool used = false;
  std::string out = Encode(cp, wide, n, defaultChar && *defaultChar ? std::string(defaultChar, 1) : "?", &used);
  if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
  return HandOut(out, multiByte, multiByteCount);
}
