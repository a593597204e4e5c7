// Columns for the listing commands (printers, ports): every column as wide
// as its widest cell up to a bound, a longer cell cut with an ellipsis, the
// last column never cut, cells escaped for the terminal.
#pragma once

#include <string>
#include <vector>

namespace host::cli {

struct TextColumn {
  std::string heading;
  size_t widest = 0;  // the most characters a cell shows; 0: no bound
};

// The table as lines of text ('\n' after each), the headings first.
std::string TextTable(const std::vector<TextColumn>& columns, const std::vector<std::vector<std::string>>& rows);

}  // namespace host::cli
