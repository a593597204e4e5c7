// Encoding of port names into shared-object names (see object_names.h).
#include "langmon/object_names.h"

namespace langmon {
namespace {

// Spelled-out ASCII ranges keep the answer independent of any locale, so every process that forms
// a name gets the same one.
bool KeepsAsIs(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  return c == u' ' || c == u'.' || c == u'-' || c == u'_' || c == u':' || c == u'(' || c == u')';
}

std::u16string Decimal(DWORD v) {
  std::u16string digits;
  // The body runs before the test so that 0 gives "0" and not an empty string. Digits come lowest
  // first and go to the front: 407 builds "7", "07", "407".
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
    v /= 10;
  } while (v != 0);
  return digits;
}

}  // namespace

std::u16string EncodePortNameForObject(std::u16string_view portName) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  out.reserve(portName.size());
  for (char16_t c : portName) {
    if (KeepsAsIs(c)) {
      out.push_back(c);
      continue;
    }
    out.push_back(u'%');
    // Takes the four hex digits from the highest down: a backslash, 0x005C, gives 0, 0, 5, C and
    // so "%005C". The fixed width keeps the digits apart from whatever follows them.
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
  }
  return out;
}

std::u16string StatusMappingName(std::u16string_view portName) { return EncodePortNameForObject(portName) + u"_MAP"; }

std::u16string StatusMutexName(std::u16string_view portName) { return EncodePortNameForObject(portName) + u"_MUTEX"; }

std::u16string JobEventName(std::u16string_view portName, DWORD jobId) {
  return EncodePortNameForObject(portName) + u"_JOBEVENT_" + Decimal(jobId);
}

}  // namespace langmon
