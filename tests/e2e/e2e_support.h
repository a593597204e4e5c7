// What the end-to-end tests share: a fresh host root per test (the spooler
// loads the built q7monnt from it, as the platform loads a monitor), the
// built q7host run on that root, and helpers for loopback printers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "net/net_control.h"
#include "registry/test_root.h"
#include "spooler/monitor_job_controls.h"
#include "spooler/monitor_loader.h"
#include "testing/loopback_printer.h"
#include "tests/support/q7host_process.h"
#include "testing/program_run.h"

namespace portmon::e2e {

using Outcome = host::testing::ProgramOutcome;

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
  Outcome Host(std::vector<std::string> args, const std::string& environment = "") {
    args.insert(args.begin(), {"--root", root_->path()});
    return q7::testing::RunQ7Host(args, work_, environment);
  }

  std::unique_ptr<host::testing::TempRoot> root_;
  std::string work_;
};

}  // namespace portmon::e2e
