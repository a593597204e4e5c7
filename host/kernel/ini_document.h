// An INI file as lines, read from any bytes (UTF-16 with a byte-order mark,
// UTF-8, anything else as Latin-1) and written back with every line that was
// not changed kept as it was, in the encoding it came in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class IniDocument {
 public:
  static IniDocument Parse(std::string_view bytes);

  // The key's value with surrounding blanks removed, or nothing. A key line without '=' has "".
  std::optional<std::u16string> Get(std::u16string_view section, std::u16string_view key) const;
  std::vector<std::u16string> Sections() const;
  std::vector<std::u16string> Keys(std::u16string_view section) const;

  void Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void RemoveKey(std::u16string_view section, std::u16string_view key);
  void RemoveSection(std::u16string_view section);

  std::string Serialize() const;

 private:
  enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Latin1 };
  // [first line of the section's body, end) of the first section of that name, or nothing.
  std::optional<std::pair<size_t, size_t>> Find(std::u16string_view section) const;

  std::vector<std::u16string> lines_;
  Encoding encoding_ = Encoding::Utf8;
  std::u16string lineEnd_ = u"\r\n";
};

}  // namespace host
