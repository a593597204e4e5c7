// INI parsing as the platform's profile functions read files: sections in
// brackets, "key=value" lines, ';' comment lines, names compared without case,
// the first of duplicate sections or keys winning; nothing is ever refused.
#include "kernel/ini_document.h"

#include "kernel/text.h"

namespace host {
namespace {

bool Blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

// The result is a view into the caller's text, so it lives only as long as that text.
std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// Well-formed UTF-8 only (no overlong forms, no surrogates, nothing past
// U+10FFFF): anything else is read as Latin-1, so that writing the file back
// keeps every byte of the lines that were not changed.
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    // C0 and C1 could only start overlong two-byte forms, so they fall through to the refusal
    // below, as do stray continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      // The second byte's range rules out the bad three-byte forms: E0 80 AF would be an overlong
      // '/', and ED A0 80 would be the surrogate U+D800.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the input is malformed. This check must precede the reads
    // of the following bytes.
    if (i + n > s.size()) return false;
    auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < lo || second > hi) return false;
    for (size_t k = 2; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

// The section name of a header line ("[name]", text after ']' ignored), or nothing.
std::optional<std::u16string_view> HeaderName(std::u16string_view line) {
  // "[Port] x" gives "Port", and an unclosed "[Port" gives the same. "[]" gives an empty name,
  // which is still a header and ends the section before it.
  std::u16string_view t = Trim(line);
  if (t.empty() || t.front() != u'[') return std::nullopt;
  t.remove_prefix(1);
  size_t close = t.find(u']');
  return Trim(close == std::u16string_view::npos ? t : t.substr(0, close));
}

struct KeyLine {
  std::u16string_view key;
  std::u16string_view value;
};
// Splits at the first '=', so "a = b=c" gives key "a" and value "b=c". Both are views into the
// line and must be copied before that line is changed or erased.
std::optional<KeyLine> ParseKey(std::u16string_view line) {
  std::u16string_view t = Trim(line);
  if (t.empty() || t.front() == u';' || t.front() == u'[') return std::nullopt;
  size_t eq = t.find(u'=');
  if (eq == std::u16string_view::npos) return KeyLine{t, {}};
  return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Writes each code unit as two bytes: U+20AC becomes AC 20 in little-endian order and 20 AC in
// big-endian order.
void AppendUtf16(std::string& out, std::u16string_view s, bool bigEndian) {
  for (char16_t c : s) {
    char lo = char(c & 0xFF), hi = char(c >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
}

}  // namespace

// The byte-order marks are tested before the content. The UTF-8 mark is itself well-formed UTF-8,
// so ValidUtf8 alone could not tell the two UTF-8 encodings apart.
IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  std::u16string text;
  auto u8 = [](std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); };
  if (bytes.size() >= 2 && ((u8(bytes, 0) == 0xFF && u8(bytes, 1) == 0xFE) || (u8(bytes, 0) == 0xFE && u8(bytes, 1) == 0xFF))) {
    bool be = u8(bytes, 0) == 0xFE;
    doc.encoding_ = be ? Encoding::Utf16Be : Encoding::Utf16Le;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)  // an odd last byte is dropped
      text += be ? char16_t(u8(bytes, i) << 8 | u8(bytes, i + 1)) : char16_t(u8(bytes, i + 1) << 8 | u8(bytes, i));
  } else if (bytes.size() >= 3 && u8(bytes, 0) == 0xEF && u8(bytes, 1) == 0xBB && u8(bytes, 2) == 0xBF) {
    doc.encoding_ = Encoding::Utf8Bom;
    text = Utf8ToUtf16(bytes.substr(3));
  } else if (ValidUtf8(bytes)) {
    // Plain ASCII and empty input end up here too.
    doc.encoding_ = Encoding::Utf8;
    text = Utf8ToUtf16(bytes);
  } else {
    doc.encoding_ = Encoding::Latin1;
    // Each byte becomes the code unit of the same value, which Serialize can turn back into the
    // same byte.
    for (char c : bytes) text += char16_t(static_cast<unsigned char>(c));
  }
  bool endSeen = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n' && text[i] != u'\r') continue;
    // "\r\n" counts as one line end; a lone '\r' or '\n' also ends a line.
    bool crlf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
    if (!endSeen) {
      // The first line end found is the one Serialize puts after every line. Text without any
      // keeps the "\r\n" default.
      doc.lineEnd_ = crlf ? u"\r\n" : std::u16string(1, text[i]);
      endSeen = true;
    }
    doc.lines_.push_back(text.substr(start, i - start));
    if (crlf) ++i;
    start = i + 1;
  }
  // Only a last line without a line end is left over here; text that ends in one gets no extra
  // empty line.
  if (start < text.size()) doc.lines_.push_back(text.substr(start));
  return doc;
}

// With the lines "[A]", "x=1", "[B]", looking for "a" gives {1, 2}. The header is always at first
// - 1, which RemoveSection relies on, and an empty section gives two equal numbers.
std::optional<std::pair<size_t, size_t>> IniDocument::Find(std::u16string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = HeaderName(lines_[i]);
    if (!name || !EqualsNoCase(*name, Trim(section))) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !HeaderName(lines_[end])) ++end;
    return std::pair{i + 1, end};
  }
  return std::nullopt;
}

// A missing section and a missing key both give nothing, while a key with an empty value gives "".
std::optional<std::u16string> IniDocument::Get(std::u16string_view section, std::u16string_view key) const {
  auto range = Find(section);
  if (!range) return std::nullopt;
  for (size_t i = range->first; i < range->second; ++i) {
    auto k = ParseKey(lines_[i]);
    if (k && EqualsNoCase(k->key, Trim(key))) return std::u16string(k->value);
  }
  return std::nullopt;
}

// Names come in file order, and a section that appears twice is listed twice, though Find reaches
// only the first.
std::vector<std::u16string> IniDocument::Sections() const {
  std::vector<std::u16string> out;
  for (const auto& line : lines_)
    if (auto name = HeaderName(line)) out.emplace_back(*name);
  return out;
}

// Lists only the body of the first matching section; lines without '=' count as keys, and
// duplicates are repeated.
std::vector<std::u16string> IniDocument::Keys(std::u16string_view section) const {
  std::vector<std::u16string> out;
  if (auto range = Find(section))
    for (size_t i = range->first; i < range->second; ++i)
      if (auto k = ParseKey(lines_[i])) out.emplace_back(k->key);
  return out;
}

// Replaces the first matching key line, else adds the key at the end of the section, else adds the
// section at the end of the document.
void IniDocument::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  std::u16string_view s = Trim(section), k = Trim(key);
  auto range = Find(s);
  if (!range) {
    // Sets a new section off with one blank line, unless the document is empty or already ends in
    // one.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back(u"[" + std::u16string(s) + u"]");
    lines_.push_back(std::u16string(k) + u"=" + std::u16string(value));
    return;
  }
  for (size_t i = range->first; i < range->second; ++i) {
    auto parsed = ParseKey(lines_[i]);
    if (parsed && EqualsNoCase(parsed->key, k)) {
      // Keeps the key's spelling from the file, not the caller's. The new string is complete
      // before the assignment, so the view in parsed is still valid while it is read.
      lines_[i] = std::u16string(parsed->key) + u"=" + std::u16string(value);
      return;
    }
  }
  // With a body of "a=1" and "", the new key goes between the two, so the blank line still
  // separates the sections.
  size_t at = range->second;
  while (at > range->first && Trim(lines_[at - 1]).empty()) --at;  // before the blank lines that end the section
  lines_.insert(lines_.begin() + long(at), std::u16string(k) + u"=" + std::u16string(value));
}

// Removes only the first match, so a later duplicate of the key becomes the one Get returns.
void IniDocument::RemoveKey(std::u16string_view section, std::u16string_view key) {
  auto range = Find(section);
  if (!range) return;
  for (size_t i = range->first; i < range->second; ++i) {
    auto parsed = ParseKey(lines_[i]);
    if (parsed && EqualsNoCase(parsed->key, Trim(key))) {
      lines_.erase(lines_.begin() + long(i));
      return;
    }
  }
}

void IniDocument::RemoveSection(std::u16string_view section) {
  auto range = Find(section);
  if (!range) return;
  // Starts one line before the body to take the header too. Blank lines at the section's end go
  // with it.
  lines_.erase(lines_.begin() + long(range->first - 1), lines_.begin() + long(range->second));
}

std::string IniDocument::Serialize() const {
  std::u16string text;
  for (const auto& line : lines_) text += line + lineEnd_;
  std::string out;
  switch (encoding_) {
    case Encoding::Utf16Le:
      out = "\xFF\xFE";
      AppendUtf16(out, text, false);
      break;
    case Encoding::Utf16Be:
      out = "\xFE\xFF";
      AppendUtf16(out, text, true);
      break;
    case Encoding::Latin1: {
      // One character above U+00FF, such as U+20AC, sends the whole text to UTF-8. encoding_
      // itself stays Latin1, so each call decides again from the current lines.
      bool fits = true;
      for (char16_t c : text) fits = fits && c <= 0xFF;
      if (fits) {
        for (char16_t c : text) out += char(c);
        break;
      }
      out = Utf16ToUtf8(text);  // a character Latin-1 cannot carry turns the file to UTF-8
      break;
    }
    case Encoding::Utf8Bom:
      out = "\xEF\xBB\xBF" + Utf16ToUtf8(text);
      break;
    case Encoding::Utf8:
      out = Utf16ToUtf8(text);
      break;
  }
  return out;
}

}  // namespace host
