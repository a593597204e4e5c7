// For tests: a program (the built q7host, mostly) run as a separate process
// through the shell, with its exit status and what it wrote to stdout and
// stderr; and the small file and quoting helpers that go with it.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace host::testing {

struct ProgramOutcome {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string out;
  std::string err;
};

// The file's bytes ("" when it cannot be read).
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `s` as one word of the shell, whatever it holds.
inline std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A listing's text with every run of blanks between columns as two blanks
// (and none at the ends of lines), so a test can match a row whatever the
// widths of the columns are.
inline std::string SqueezedColumns(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') {
      out += text[i];
      continue;
    }
    size_t end = text.find_first_not_of(' ', i);
    if (end == std::string::npos || text[end] == '\n') {
      i = (end == std::string::npos ? text.size() : end) - 1;
      continue;
    }
    out += end - i >= 2 ? "  " : " ";
    i = end - 1;
  }
  return out;
}

// Runs `program` with `args` in the folder `cwd`; `environment` ("NAME=value")
// is put before the command. The output passes through two files in `cwd`,
// removed afterwards.
inline ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& cwd, const std::string& environment = "") {
  std::string cmd = "cd " + ShellQuoted(cwd) + " && " + environment + " " + ShellQuoted(program);
  for (const auto& a : args) cmd += " " + ShellQuoted(a);
  std::string out = cwd + "/.stdout", err = cwd + "/.stderr";
  cmd += " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
  ProgramOutcome r;
  int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadWholeFile(out);
  r.err = ReadWholeFile(err);
  std::error_code ec;
  std::filesystem::remove(out, ec);
  std::filesystem::remove(err, ec);
  return r;
}

}  // namespace host::testing
