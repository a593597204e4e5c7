// Widths are counted in characters (UTF-8 code points), which is what a
// terminal shows for the names and paths these tables hold.
#include "cli/text_table.h"

#include <algorithm>

#include "cli/terminal_text.h"

namespace host::cli {
namespace {

// Cells go through two passes: the first escapes each row's cells and cuts them to their column's
// bound, the second measures the results and pads them, so widths count what is shown. Counting
// skips UTF-8 continuation bytes (10xxxxxx), which holds for row cells because TerminalText runs
// before any counting or cutting.
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

size_t Characters(const std::string& s) {
  return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `count` characters of `s`.
std::string Prefix(const std::string& s, size_t count) {
  // Stops on the lead byte of the character after the last one kept, so a character is never
  // split: "aéb" with count 2 stops at byte 3.
  size_t at = 0;
  for (size_t seen = 0; at < s.size(); ++at) {
    if ((static_cast<unsigned char>(s[at]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return s.substr(0, at);
}

// The ellipsis takes one of the `widest` characters: "abcdef" at 4 becomes "abc…".
std::string Fit(const std::string& cell, size_t widest) {
  if (widest == 0 || Characters(cell) <= widest) return cell;
  return Prefix(cell, widest - 1) + kEllipsis;
}

}  // namespace

std::string TextTable(const std::vector<TextColumn>& columns, const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::vector<std::string>> cells;
  std::vector<std::string> headings;
  for (const TextColumn& c : columns) headings.push_back(c.heading);
  cells.push_back(headings);
  for (const auto& row : rows) {
    std::vector<std::string> shown;
    for (size_t i = 0; i < columns.size(); ++i) {
      // A short row is filled with empty cells; cells beyond the last column are dropped.
      const std::string text = TerminalText(i < row.size() ? row[i] : std::string());
      shown.push_back(i + 1 < columns.size() ? Fit(text, columns[i].widest) : text);
    }
    cells.push_back(std::move(shown));
  }
  std::vector<size_t> width(columns.size(), 0);
  for (const auto& row : cells)
    for (size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], Characters(row[i]));
  std::string out;
  for (const auto& row : cells) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(width[i] - Characters(row[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace host::cli
