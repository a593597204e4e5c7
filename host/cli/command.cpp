// The table of q7host's commands and the argument parsing they share.
#include "cli/command.h"
#include "cli/terminal_text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

#include "kernel/paths.h"
#include "plat/registry.h"

namespace host::cli {
namespace {

// Keeps the commands in one table keyed by name and sorts argument lists into positionals and
// options. The table is made on the first call and never destroyed, so registration during static
// initialization works in whatever order the files are initialized. A command passes its option
// names to ParseArgs, reads the result through Get and GetAll, and returns what Fail gives as its
// exit code.
std::map<std::string, Command>& Table() {
  static auto* table = new std::map<std::string, Command>;
  return *table;
}

constexpr std::string_view kRepeatable = "...";

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The entry of `list` for option `name`: "name" or "name...".
const std::string* Entry(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& e : list)
    if (e == name || e == name + std::string(kRepeatable)) return &e;
  return nullptr;
}

}  // namespace

void RegisterCommand(Command command) {
  std::string name = command.name;
  // A second command with the same name replaces the first.
  Table()[name] = std::move(command);
}

const Command* FindCommand(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

std::vector<const Command*> AllCommands() {
  std::vector<const Command*> out;
  for (auto& [name, command] : Table()) out.push_back(&command);
  return out;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "q7host: %s\n", TerminalText(message).c_str());
  return kExitError;
}

void PrintCommandHelp(const Command& command) {
  std::printf("usage: q7host [--root DIR] %s\n  %s\n", command.usage.c_str(), command.summary.c_str());
}

std::string StoreError(DWORD error) {
  if (error == ERROR_BUSY_STORE)
    return "the host store in " + RootDirectory() + " is busy (another q7host is changing it); nothing was changed, try again";
  return "cannot write the host store in " + RootDirectory();
}

// The last occurrence wins. A flag is stored with an empty value, so presence is told by a
// non-null pointer, which points into options and lasts only while they are unchanged.
const std::string* ParsedArgs::Get(const std::string& name) const {
  const std::string* last = nullptr;
  for (const auto& [n, v] : options)
    if (n == name) last = &v;
  return last;
}

std::vector<std::string> ParsedArgs::GetAll(const std::string& name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : options)
    if (n == name) out.push_back(v);
  return out;
}

bool ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
               const std::vector<std::string>& flagOptions, ParsedArgs* out, std::string* error) {
  *out = {};
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Arguments such as "-" and "-x" count as positionals. The first "--" is dropped and ends the
    // options; a later "--" is kept as a positional.
    if (optionsEnded || a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (a == "--" && !optionsEnded) optionsEnded = true;
      else out->positional.push_back(a);
      continue;
    }
    size_t eq = a.find('=');
    // Only the first '=' splits: "--set=A=1" gives the name "set" and the value "A=1".
    std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const std::string* valueEntry = Entry(valueOptions, name);
    // A flag written with '=' finds no entry here and ends as an unknown option.
    const std::string* flagEntry = eq == std::string::npos ? Entry(flagOptions, name) : nullptr;
    const std::string* entry = valueEntry ? valueEntry : flagEntry;
    if (entry && !EndsWith(*entry, kRepeatable) && out->Get(name)) {
      *error = "option --" + name + " is given twice";
      return false;
    }
    if (valueEntry) {
      if (eq != std::string::npos) {
        out->options.emplace_back(name, a.substr(eq + 1));
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so "--doc --set" makes "--set" the
        // value of doc.
        out->options.emplace_back(name, args[++i]);
      } else {
        *error = "option --" + name + " needs a value";
        return false;
      }
    } else if (flagEntry) {
      out->options.emplace_back(name, "");
    } else {
      *error = "unknown option --" + name;
      return false;
    }
  }
  return true;
}

}  // namespace host::cli
