// INI files of any bytes: the document reader, a change and its round trip,
// and the profile functions a monitor reads its settings with, at every
// buffer size. Nothing may be lost that was not changed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_root.h"
#include "kernel/ini_document.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/profile.h"

namespace {

using host::IniDocument;

bool Blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

std::u16string Trimmed(std::u16string s) {
  while (!s.empty() && Blank(s.front())) s.erase(s.begin());
  while (!s.empty() && Blank(s.back())) s.pop_back();
  return s;
}

// What a document says: every section with every key's value, in order.
struct Content {
  std::vector<std::u16string> sections;
  std::vector<std::vector<std::u16string>> keys;
  std::vector<std::vector<std::u16string>> values;
  bool operator==(const Content&) const = default;
};

Content Read(const IniDocument& doc) {
  Content c;
  c.sections = doc.Sections();
  for (const auto& s : c.sections) {
    c.keys.push_back(doc.Keys(s));
    std::vector<std::u16string> values;
    for (const auto& k : c.keys.back()) values.push_back(doc.Get(s, k).value_or(u"<missing>"));
    c.values.push_back(values);
  }
  return c;
}

std::u16string Text(FuzzedDataProvider& in, size_t max) {
  std::u16string s;
  const size_t n = in.ConsumeIntegralInRange<size_t>(0, max);
  for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
    // Mostly printable ASCII, sometimes anything.
    s += in.ConsumeBool() ? char16_t(in.ConsumeIntegralInRange<int>(0x20, 0x7E)) : char16_t(in.ConsumeIntegral<uint16_t>());
  }
  return s;
}

bool Plain(const std::u16string& s) {
  for (char16_t c : s)
    if (c == u'\r' || c == u'\n' || c == u'=' || c == u'[' || c == u']' || c == u';' || (c >= 0xD800 && c <= 0xDFFF))
      return false;
  return !Trimmed(s).empty();
}

void CheckDocument(const std::string& bytes, FuzzedDataProvider& in) {
  IniDocument doc = IniDocument::Parse(bytes);
  const Content before = Read(doc);
  // Written back unchanged, the file says the same.
  if (Read(IniDocument::Parse(doc.Serialize())) != before) std::abort();

  // One value set: it reads back, and every other section keeps what it held.
  std::u16string section = Text(in, 12), key = Text(in, 12), value = Text(in, 24);
  for (char16_t& c : value)
    if (c == u'\r' || c == u'\n' || (c >= 0xD800 && c <= 0xDFFF)) c = u'.';
  if (!Plain(section) || !Plain(key)) return;
  doc.Set(section, key, value);
  IniDocument again = IniDocument::Parse(doc.Serialize());
  auto got = again.Get(section, key);
  if (!got || Trimmed(*got) != Trimmed(value)) std::abort();
  const Content after = Read(again);
  for (size_t i = 0; i < before.sections.size(); ++i) {
    const bool changedSection = host::EqualsNoCase(Trimmed(before.sections[i]), Trimmed(section));
    // A later section of the same name as an earlier one is never read; skip those too.
    bool shadowed = false;
    for (size_t j = 0; j < i; ++j) shadowed = shadowed || host::EqualsNoCase(before.sections[j], before.sections[i]);
    if (shadowed) continue;
    for (size_t k = 0; k < before.keys[i].size(); ++k) {
      if (changedSection && host::EqualsNoCase(Trimmed(before.keys[i][k]), Trimmed(key))) continue;
      auto v = again.Get(before.sections[i], before.keys[i][k]);
      if (!v || *v != doc.Get(before.sections[i], before.keys[i][k]).value_or(u"")) std::abort();
    }
  }
  (void)after;
}

// A caller's buffer of `size` units must hold the result and its terminator.
void CheckProfileCalls(const std::string& bytes, FuzzedDataProvider& in) {
  static const std::string path = q7fuzz::FuzzRoot() + "/windows/FUZZ.INI";
  static bool made = host::EnsureDirectory(q7fuzz::FuzzRoot() + "/windows");
  (void)made;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  IniDocument doc = IniDocument::Parse(bytes);
  auto sections = doc.Sections();
  std::u16string section = sections.empty() || in.ConsumeBool() ? Text(in, 8) : sections[in.ConsumeIntegralInRange<size_t>(0, sections.size() - 1)];
  auto keys = doc.Keys(section);
  std::u16string key = keys.empty() || in.ConsumeBool() ? Text(in, 8) : keys[in.ConsumeIntegralInRange<size_t>(0, keys.size() - 1)];

  const DWORD size = in.ConsumeIntegralInRange<DWORD>(1, 80);
  std::vector<char16_t> buffer(size + 8, u'#');
  for (int mode = 0; mode < 3; ++mode) {
    std::fill(buffer.begin(), buffer.end(), u'#');
    DWORD n = GetPrivateProfileStringW(mode == 0 ? nullptr : section.c_str(), mode == 1 ? nullptr : key.c_str(), u"dflt",
                                       buffer.data(), size, u"FUZZ.INI");
    if (n >= size) std::abort();
    if (buffer[n] != 0) std::abort();
    for (DWORD i = size; i < buffer.size(); ++i)
      if (buffer[i] != u'#') std::abort();
  }
  GetPrivateProfileIntW(section.c_str(), key.c_str(), -7, u"FUZZ.INI");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // The file's bytes come first and take most of the input; the rest steers.
  const size_t fileSize = in.ConsumeIntegralInRange<size_t>(0, in.remaining_bytes());
  std::string bytes = in.ConsumeBytesAsString(fileSize);
  if (in.ConsumeBool())
    CheckDocument(bytes, in);
  else
    CheckProfileCalls(bytes, in);
  return 0;
}
