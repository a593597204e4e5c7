// For crash-safety tests: a program (the built q7host) started as a child
// process and killed with SIGKILL after a given time, as a machine that loses
// its power or a host process that is killed would stop it.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace host::testing {

// Starts `program` with `args` (stdout to /dev/null, stderr to `errorFile`);
// -1 when it cannot start.
inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& errorFile = "/dev/null") {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The child's exit status, or -1 when a signal ended it (or it is no child).
inline int WaitProgram(pid_t pid) {
  int raw = 0;
  for (;;) {
    if (waitpid(pid, &raw, 0) == pid) break;
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Runs the program to its end; how long it took.
inline std::chrono::microseconds TimeProgram(const std::string& program, const std::vector<std::string>& args,
                                             int* status) {
  const auto began = std::chrono::steady_clock::now();
  pid_t pid = StartProgram(program, args);
  *status = pid < 0 ? -1 : WaitProgram(pid);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
}

// Starts the program and kills it `after` later (unless it ended first).
// True when it was killed, false when it had ended by itself.
inline bool KillProgramAfter(const std::string& program, const std::vector<std::string>& args,
                             std::chrono::microseconds after) {
  pid_t pid = StartProgram(program, args);
  if (pid < 0) return false;
  std::this_thread::sleep_for(after);
  // A child that ended by itself is reaped by this look already.
  const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
  if (running) {
    kill(pid, SIGKILL);
    WaitProgram(pid);
  }
  return running;
}

}  // namespace host::testing
