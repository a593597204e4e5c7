// The command line (the built q7host) in a process of its own, for tests of
// what another process sees: its standard output comes back through a pipe.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace langmon_test {

class Q7hostProcess {
 public:
  Q7hostProcess(const std::string& root, const std::vector<std::string>& command) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {Q7HOST_PATH, "--root", root};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, Q7HOST_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Q7hostProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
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
  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

}  // namespace langmon_test
