// q7host: the user's desk of the host machine. Takes the machine's root
// folder (--root DIR, else $Q7_ROOT, else ./q7root) and runs one command.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/versions.h"
#include "kernel/paths.h"
#include "spooler/root_build.h"

namespace {

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: q7host [--root DIR] <command> [arguments]\n"
               "       q7host --version | --help | <command> --help\n\ncommands:\n");
  for (const host::cli::Command* c : host::cli::AllCommands())
    std::fprintf(out, "  %-52s %s\n", c->usage.c_str(), c->summary.c_str());
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  std::string root;
  bool rootGiven = false;
  while (i < args.size() && args[i].compare(0, 1, "-") == 0) {
    const std::string& a = args[i];
    if (IsHelp(a)) {
      PrintUsage(stdout);
      return host::cli::kExitOk;
    }
    if (a == "--version") return host::cli::PrintVersions();
    std::string value;
    if (a == "--root") {
      if (i + 1 >= args.size()) return host::cli::Fail("option --root needs a value");
      value = args[i + 1];
      i += 2;
    } else if (a.compare(0, 7, "--root=") == 0) {
      value = a.substr(7);
      ++i;
    } else {
      return host::cli::Fail("unknown option " + a);
    }
    if (rootGiven) return host::cli::Fail("option --root is given twice");
    if (value.empty()) return host::cli::Fail("option --root needs a folder, not an empty text");
    root = value;
    rootGiven = true;
  }
  if (i >= args.size()) {
    PrintUsage(stderr);
    return host::cli::kExitError;
  }
  if (args[i] == "help") {
    PrintUsage(stdout);
    return host::cli::kExitOk;
  }
  const host::cli::Command* command = host::cli::FindCommand(args[i]);
  if (!command) return host::cli::Fail("unknown command '" + args[i] + "' (see q7host --help)");
  // A command's help is asked for anywhere among its arguments (before a "--"),
  // and is given without touching the root.
  for (size_t k = i + 1; k < args.size() && args[k] != "--"; ++k) {
    if (!IsHelp(args[k])) continue;
    host::cli::PrintCommandHelp(*command);
    return host::cli::kExitOk;
  }
  if (rootGiven) host::SetRootDirectory(root);
  if (!host::EnsureDirectory(host::RootDirectory()))
    return host::cli::Fail("cannot create the root folder " + host::RootDirectory());
  // A root another build set up has its links pointed at this build's
  // deliverables before anything loads them.
  std::string setUpBy;
  if (DWORD rc = host::spooler::AdoptRootForThisBuild(&setUpBy))
    return host::cli::Fail("the root " + host::RootDirectory() + " was set up by " +
                           (setUpBy.empty() ? std::string("another build") : "the build in " + setUpBy) +
                           " and its driver links cannot be pointed at this build's (error " + std::to_string(rc) +
                           "): run that build's q7host, or install the printers again in a new root");
  return command->run(std::vector<std::string>(args.begin() + long(i) + 1, args.end()));
}
