// What the end-to-end tests share: a fresh host root per test (the spooler
// loads the built q7monnt from it, as the platform loads a monitor), the
// built q7host run on that root, and helpers for loopback printers.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net/net_control.h"
#include "registry/test_root.h"
#include "spooler/monitor_job_controls.h"
#include "spooler/monitor_loader.h"
#include "testing/loopback_printer.h"

namespace portmon::e2e {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::net::SetLoopbackOnly(true);
    root_ = std::make_unique<host::testing::TempRoot>();
    work_ = root_->path() + "/work";
    std::filesystem::create_directories(work_);
    host::spooler::UnloadMonitors();
    host::spooler::ClearJobControls();
  }
  void TearDown() override {
    host::spooler::UnloadMonitors();
    root_.reset();
  }

  // Runs the built q7host on this test's root, in its work folder; `environment`
  // is put before the command ("Q7_USER=user").
  Outcome Host(const std::vector<std::string>& args, const std::string& environment = "") {
    std::string cmd = "cd " + Quote(work_) + " && " + environment + " " + Quote(Q7HOST_PATH) + " --root " +
                      Quote(root_->path());
    for (const auto& a : args) cmd += " " + Quote(a);
    std::string out = work_ + "/.stdout", err = work_ + "/.stderr";
    cmd += " >" + Quote(out) + " 2>" + Quote(err);
    Outcome r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }

  std::unique_ptr<host::testing::TempRoot> root_;
  std::string work_;
};

}  // namespace portmon::e2e
