// The commands of q7host. Each command lives in a cmd_<name>.cpp file of its
// own and registers itself with a static Registrar, so adding a command is
// adding a file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plat/types.h"

namespace host::cli {

// Exit status of a command: 0 done, 2 bad input or a failure (nothing changed).
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 2;

struct Command {
  std::string name;     // "install"
  std::string usage;    // "install NAME --model MODEL --port PORT"
  std::string summary;  // one line for the help text
  // Runs with the arguments after the command's name. The host root is set.
  std::function<int(const std::vector<std::string>& args)> run;
};

void RegisterCommand(Command command);
const Command* FindCommand(const std::string& name);
std::vector<const Command*> AllCommands();  // in name order

struct Registrar {
  explicit Registrar(Command command) { RegisterCommand(std::move(command)); }
};

// Reports a failure the way every command does: "q7host: <message>" on one
// line of stderr, its control characters and bytes that are not UTF-8
// escaped (TerminalText); returns kExitError.
int Fail(const std::string& message);

// The usage and the summary of a command, for its -h / --help.
void PrintCommandHelp(const Command& command);

// The one line for a change of the host store that could not be begun or made
// durable (`error` from registry::Transaction::Error, 0 for a failed commit).
std::string StoreError(DWORD error);

// Option parsing shared by the commands: takes "--name VALUE" (or
// "--name=VALUE") out of args; positional arguments stay in order.
struct ParsedArgs {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // in order, repeats kept
  // The last value of an option, or nullptr.
  const std::string* Get(const std::string& name) const;
  std::vector<std::string> GetAll(const std::string& name) const;
};
// Options in `valueOptions` take a value, those in `flagOptions` none; any
// other "--x" is an error (error text in *error, false returned). An option
// may be given once, unless its name in the list ends in "..." ("set...").
bool ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
               const std::vector<std::string>& flagOptions, ParsedArgs* out, std::string* error);

}  // namespace host::cli
