// The iconv converters behind ConvertCharacter: one per code page and
// direction for the process, opened on first use and kept; an iconv_t keeps
// shift state, so each conversion holds the lock from reset to flush.
#include "kernel/char_converter.h"

#include <iconv.h>

#include <map>
#include <mutex>
#include <utility>

namespace host {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

struct Converters {
  std::mutex lock;
  std::map<std::pair<std::string, bool>, iconv_t> open;  // (code page, to-wide)
};

Converters& TheConverters() {
  static Converters* c = new Converters;  // lives until exit: conversions may run in late destructors
  return *c;
}

// The converter for the code page and direction; the caller holds the lock.
iconv_t ConverterLocked(Converters& c, const char* iconvName, bool toWide) {
  auto key = std::make_pair(std::string(iconvName), toWide);
  auto it = c.open.find(key);
  if (it == c.open.end()) {
    iconv_t cd = toWide ? iconv_open("UTF-16LE", iconvName) : iconv_open(iconvName, "UTF-16LE");
    it = c.open.emplace(key, cd).first;
  }
  return it->second;
}

}  // namespace

bool CanConvertCharacters(const char* iconvName, bool toWide) {
  Converters& c = TheConverters();
  std::lock_guard guard(c.lock);
  return ConverterLocked(c, iconvName, toWide) != kNoConverter;
}

bool ConvertCharacter(const char* iconvName, bool toWide, const void* in, size_t inBytes, std::string* out,
                      bool* approximate) {
  Converters& c = TheConverters();
  std::lock_guard guard(c.lock);
  iconv_t cd = ConverterLocked(c, iconvName, toWide);
  if (cd == kNoConverter) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Room for the longest character of any code page with its shift sequences.
  char buf[16];
  char* src = static_cast<char*>(const_cast<void*>(in));
  char* dst = buf;
  size_t inLeft = inBytes, outLeft = sizeof buf;
  size_t r = iconv(cd, &src, &inLeft, &dst, &outLeft);
  if (r == size_t(-1) || inLeft != 0) return false;
  // A code page with shift states ends the character back in its initial state.
  if (!toWide) iconv(cd, nullptr, nullptr, &dst, &outLeft);
  out->assign(buf, size_t(dst - buf));
  if (approximate) *approximate = r > 0;
  return true;
}

}  // namespace host
