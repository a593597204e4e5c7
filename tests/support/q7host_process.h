// The command line (the built q7host, Q7HOST_PATH) as a process of its own,
// the one way every end-to-end test runs it: RunQ7Host waits for it and
// returns its exit status and output; Q7HostProcess runs it beside the test
// (a loopback printer, a status viewer), its standard output coming back
// through a pipe.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/program_run.h"

extern char** environ;

namespace q7::testing {

inline constexpr const char* kQ7HostPath = Q7HOST_PATH;

// Runs q7host with `args` in the folder `cwd` and waits for it; `environment`
// ("NAME=value ...") is put before the command.
inline host::testing::ProgramOutcome RunQ7Host(const std::vector<std::string>& args, const std::string& cwd,
                                               const std::string& environment = "") {
  return host::testing::RunProgram(kQ7HostPath, args, cwd, environment);
}

class Q7HostProcess {
 public:
  // q7host with `args`, started at once.
  explicit Q7HostProcess(const std::vector<std::string>& args) { Start(args); }
  // q7host on the machine in `root` with `command`.
  Q7HostProcess(const std::string& root, const std::vector<std::string>& command) {
    std::vector<std::string> args = {"--root", root};
    args.insert(args.end(), command.begin(), command.end());
    Start(args);
  }
  ~Q7HostProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  Q7HostProcess(const Q7HostProcess&) = delete;
  Q7HostProcess& operator=(const Q7HostProcess&) = delete;

  bool Started() const { return pid_ > 0; }

  // Reads output until `text` has appeared or `ms` of real time have passed.
  bool WaitFor(const std::string& text, int ms) {
    for (int waited = 0; output_.find(text) == std::string::npos && waited < ms; waited += 10) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n > 0) output_.append(buf, static_cast<size_t>(n));
        if (n == 0) break;
      }
    }
    return output_.find(text) != std::string::npos;
  }

  // Asks the command to stop, as an interrupt from the terminal does, and
  // waits for its exit status.
  int Interrupt() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    return Finish();
  }

  int Finish() {
    WaitFor("\x01never", 20000);  // drain until the command closes its output
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& Output() const { return output_; }

 private:
  void Start(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> all = {kQ7HostPath};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, kQ7HostPath, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

}  // namespace q7::testing
