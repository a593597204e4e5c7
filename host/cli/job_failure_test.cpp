// Jobs that do not reach their printer, printed with the built q7host on a
// network port to a loopback printer that misbehaves in each of the ways a
// printer can: the one line that names the printer, the port, what the
// printer did, the platform's code and that the job was kept; and the
// wording of every cause as the command line writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cli/job_failure_text.h"
#include "registry/test_root.h"
#include "testing/loopback_printer.h"
#include "testing/loopback_switched_off_printer.h"
#include "testing/program_run.h"

namespace {

namespace fs = std::filesystem;
using host::cli::JobFailure;
using host::cli::JobFailureCause;
using host::testing::LoopbackPrinter;

TEST(JobFailureText, SaysWhoWhatAndWhetherTheJobWasKept) {
  struct Case {
    JobFailureCause cause;
    std::string address, detail;
    DWORD code;
    bool kept;
    const char* says;
  } cases[] = {
      {JobFailureCause::kNotListening, "127.0.0.9", "", 6, true,
       "printer 'P' (port NET): the printer at 127.0.0.9 is not listening [error 6]; the job was kept"},
      {JobFailureCause::kRefused, "127.0.0.9", "", 6, false,
       "printer 'P' (port NET): the printer at 127.0.0.9 refused the connection [error 6]; the job was not kept"},
      {JobFailureCause::kDropped, "127.0.0.9", "", 87, true,
       "printer 'P' (port NET): the printer at 127.0.0.9 dropped the connection [error 87]; the job was kept"},
      {JobFailureCause::kNoStatusAnswer, "127.0.0.9", "", 87, true,
       "printer 'P' (port NET): the printer at 127.0.0.9 did not answer a status request [error 87]; the job was kept"},
      {JobFailureCause::kPrinterError, "127.0.0.9", "Head Up", 87, true,
       "printer 'P' (port NET): the printer at 127.0.0.9 reports an error: Head Up [error 87]; the job was kept"},
      {JobFailureCause::kNoDevice, "/r/devices/LPT1", "", 2, true,
       "printer 'P' (port NET): no device is defined for the port (the host root has no /r/devices/LPT1) [error 2]; "
       "the job was kept"},
      {JobFailureCause::kFileFailed, "", "", 123, true,
       "printer 'P' (port NET): the port writes to the file a job names, and the job named none [error 123]; the job "
       "was kept"},
      {JobFailureCause::kOther, "", "", 0, false, "printer 'P' (port NET): the port did not take the job; the job was not kept"},
  };
  for (const Case& c : cases) {
    JobFailure f;
    f.printer = "P";
    f.port = "NET";
    f.cause = c.cause;
    f.address = c.address;
    f.detail = c.detail;
    f.code = c.code;
    f.kept = c.kept;
    EXPECT_EQ(host::cli::JobFailureText(f), c.says);
  }
}

// The printer the job goes to, set up to fail in one way.
struct Printer {
  std::unique_ptr<LoopbackPrinter> loopback;
  std::unique_ptr<host::testing::SwitchedOffPrinter> off;
};

struct PortFailure {
  const char* what;
  const char* address;
  double clockScale;  // the host clock of q7host, so that its long waits take milliseconds
  std::function<void(const std::string& address, const std::string& root, Printer*)> setUp;
  const char* says;  // after "printer 'P' (port Q7Fail): "; "[error *]" stands for any code
};

void PrintTo(const PortFailure& c, std::ostream* os) { *os << c.what; }

class JobFailureOnThePort : public ::testing::TestWithParam<PortFailure> {
 protected:
  host::testing::ProgramOutcome Host(std::vector<std::string> args, double scale = 1) {
    args.insert(args.begin(), {"--root", root_});
    return host::testing::RunProgram(Q7HOST_PATH, args, tmp_.path(),
                                     "Q7_CLOCK_SCALE=" + std::to_string(scale));
  }
  host::testing::TempRoot tmp_;
  std::string root_ = tmp_.path() + "/root";
};

LoopbackPrinter* Started(const std::string& address, Printer* p) {
  p->loopback = std::make_unique<LoopbackPrinter>(address);
  std::string error;
  EXPECT_TRUE(p->loopback->Start(&error)) << error;
  return p->loopback.get();
}

TEST_P(JobFailureOnThePort, IsOneLineThatNamesTheCause) {
  const PortFailure& c = GetParam();
  ASSERT_EQ(Host({"add-port", "Q7Fail", "--address", c.address}).status, 0);
  ASSERT_EQ(Host({"install", "P", "--model", "Q-7700-12", "--port", "Q7Fail"}).status, 0);
  std::ofstream(tmp_.path() + "/label.q7s") << "rect 1mm 1mm 20mm 10mm\n";
  Printer printer;
  c.setUp(c.address, root_, &printer);

  const host::testing::ProgramOutcome r = Host({"print", "P", "--script", "label.q7s"}, c.clockScale);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty()) << r.out;
  const std::string line = std::regex_replace(r.err, std::regex("\\[error [0-9]+\\]"), "[error *]");
  const std::string expected = std::string("q7host: printer 'P' (port Q7Fail): ") + c.says + "\n";
  if (std::string(c.says).find("[error *]") != std::string::npos) {
    EXPECT_EQ(line, expected);
  } else {
    EXPECT_EQ(r.err, expected);
  }
  // The job is kept in the spool folder, whole.
  size_t kept = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root_ + "/spool", ec)) kept += e.path().extension() == ".spl";
  EXPECT_EQ(kept, 1u);
}


INSTANTIATE_TEST_SUITE_P(
    CommandLine, JobFailureOnThePort,
    ::testing::Values(
        PortFailure{"nothing_listens", "127.0.89.60", 20, [](auto&, auto&, Printer*) {},
                    "the printer at 127.0.89.60 is not listening [error 6]; the job was kept"},
        PortFailure{"switched_off", "127.0.89.61", 200,
                    [](const std::string& a, auto&, Printer* p) {
                      p->off = std::make_unique<host::testing::SwitchedOffPrinter>(a);
                      ASSERT_TRUE(p->off->ready());
                    },
                    "the printer at 127.0.89.61 is not listening [error 6]; the job was kept"},
        // A refusal that comes after the port monitor's short wait for it is
        // seen by the start gate instead: the code is either.
        PortFailure{"refused", "127.0.89.62", 1,
                    [](const std::string& a, auto&, Printer* p) {
                      Started(a, p)->SetConnectScript(host::testing::ConnectScript{uint8_t{0x15}, 0});
                    },
                    "the printer at 127.0.89.62 refused the connection [error *]; the job was kept"},
        PortFailure{"dropped", "127.0.89.63", 20,
                    // Message 1 is the job's start bytes, 2 the start gate's status request.
                    [](const std::string& a, auto&, Printer* p) { Started(a, p)->DropAfterMessage(2); },
                    "the printer at 127.0.89.63 dropped the connection [error 87]; the job was kept"},
        PortFailure{"no_status_answer", "127.0.89.64", 2000,
                    [](const std::string& a, auto&, Printer* p) {
                      host::testing::AnswerScript silent;
                      silent.withhold = true;
                      Started(a, p)->SetAnswerScript(silent);
                    },
                    "the printer at 127.0.89.64 did not answer a status request [error 87]; the job was kept"},
        PortFailure{"printer_error", "127.0.89.65", 20,
                    [](const std::string& a, const std::string& root, Printer* p) {
                      fs::create_directories(root + "/windows");
                      std::ofstream(root + "/windows/TWZRN.INI") << "[Time]\r\nStartGateLimit=1500\r\n";
                      host::testing::StatusBytes headUp{};
                      headUp[1] = 0x04;
                      Started(a, p)->SetStatus(headUp);
                    },
                    "the printer at 127.0.89.65 reports an error: Head Up [error 87]; the job was kept"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
