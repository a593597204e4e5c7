// Names and addresses checked byte by byte: the text converters below would
// turn a byte that is not UTF-8 into U+FFFD, and the spooler would store that.
#include "cli/name_rules.h"

#include <cstdio>

#include "cli/terminal_text.h"

namespace host::cli {
namespace {

std::string Quoted(const std::string& s) { return "'" + TerminalText(s) + "'"; }

std::string ControlName(long c) {
  char text[16];
  std::snprintf(text, sizeof text, c < 0x80 ? "\\x%02lx" : "\\u%04lx", c);
  return text;
}

// UTF-8 without control characters.
bool CheckText(const std::string& text, const std::string& what, std::string* error) {
  if (!IsUtf8(text)) {
    *error = what + " " + Quoted(text) + " is not valid UTF-8 text";
    return false;
  }
  if (long c = FirstControlCharacter(text); c >= 0) {
    *error = what + " " + Quoted(text) + " holds a control character (" + ControlName(c) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool CheckName(const std::string& name, const std::string& what, std::string* error) {
  if (name.find_first_not_of(' ') == std::string::npos) {
    *error = "a " + what + " cannot be empty or only blanks";
    return false;
  }
  if (name.front() == ' ' || name.back() == ' ') {
    *error = what + " " + Quoted(name) + " begins or ends with a blank";
    return false;
  }
  if (!CheckText(name, what, error)) return false;
  for (char c : {'\\', ','}) {
    if (name.find(c) == std::string::npos) continue;
    *error = what + " " + Quoted(name) + " holds '" + c + "' (names have no '\\' and no ',')";
    return false;
  }
  return true;
}

}  // namespace host::cli
