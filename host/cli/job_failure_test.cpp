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
#include "tests/support/q7host_process.h"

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
      {JobFailureCause::kUnknownName, "q7-nowhere", "", 6, true,
       "printer 'P' (port NET): the printer's name q7-nowhere has no address [error 6]; the job was kept"},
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
      {JobFailureCause::kNotSpooled, "", "", 112, false,
       "printer 'P' (port NET): the job could not be spooled whole, so nothing was sent [error 112]; the job was not kept"},
      {JobFailureCause::kInterrupted, "", "", 1223, true, "printer 'P' (port NET): the user stopped the job [error 1223]; the job was kept"},
      {JobFailureCause::kFileFailed, "/dev/full", "cannot write /dev/full: No space left on device", 112, true,
       "printer 'P' (port NET): cannot write /dev/full: No space left on device [error 112]; the job was kept"},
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
  // A kept job with its id: how to resend or delete it.
  JobFailure f;
  f.printer = "P";
  f.port = "NET";
  f.kept = true;
  f.jobId = 12;
  EXPECT_EQ(host::cli::JobFailureText(f),
            "printer 'P' (port NET): the port did not take the job; it is kept as job 12: resend it with 'q7host jobs "
            "--resend 12' or delete it with 'q7host jobs --delete 12'");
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
    return q7::testing::RunQ7Host(args, tmp_.path(), "Q7_CLOCK_SCALE=" + std::to_string(scale));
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
  // The last line is the failure (a wait that lasts is shown before it, a
  // line per change); the kept job's id, and for a refusal the code, stand as N and *.
  const size_t last = r.err.rfind('\n', r.err.size() >= 2 ? r.err.size() - 2 : 0);
  const std::string failure = last == std::string::npos ? r.err : r.err.substr(last + 1);
  std::string line = std::regex_replace(failure, std::regex("(job |--resend |--delete )[0-9]+"), "$1N");
  if (std::string(c.says).find("[error *]") != std::string::npos)
    line = std::regex_replace(line, std::regex("\\[error [0-9]+\\]"), "[error *]");
  EXPECT_EQ(line, std::string("q7host: printer 'P' (port Q7Fail): ") + c.says + "\n");
  // `q7host jobs` lists the kept job with the same words.
  const std::string cause = std::string(c.says).substr(0, std::string(c.says).find("; it is kept"));
  const std::string listed = std::regex_replace(Host({"jobs"}).out, std::regex("\\[error [0-9]+\\]"), "[error *]");
  EXPECT_NE(listed.find("failed: " + std::regex_replace(cause, std::regex("\\[error [0-9]+\\]"), "[error *]")),
            std::string::npos)
      << listed;
  // The job is kept in the spool folder, whole.
  size_t kept = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root_ + "/spool", ec)) kept += e.path().extension() == ".spl";
  EXPECT_EQ(kept, 1u);
}


INSTANTIATE_TEST_SUITE_P(
    CommandLine, JobFailureOnThePort,
    ::testing::Values(
        PortFailure{"nothing_listens", "127.0.121.60", 20, [](auto&, auto&, Printer*) {},
                    "the printer at 127.0.121.60 is not listening [error 6]; it is kept as job N: resend it with 'q7host jobs --resend N' or delete it with 'q7host jobs --delete N'"},
        PortFailure{"switched_off", "127.0.121.61", 200,
                    [](const std::string& a, auto&, Printer* p) {
                      p->off = std::make_unique<host::testing::SwitchedOffPrinter>(a);
                      ASSERT_TRUE(p->off->ready());
                    },
                    "the printer at 127.0.121.61 is not listening [error 6]; it is kept as job N: resend it with 'q7host jobs --resend N' or delete it with 'q7host jobs --delete N'"},
        // A refusal that comes after the port monitor's short wait for it is
        // seen by the start gate instead: the code is either.
        PortFailure{"refused", "127.0.121.62", 1,
                    [](const std::string& a, auto&, Printer* p) {
                      Started(a, p)->SetConnectScript(host::testing::ConnectScript{uint8_t{0x15}, 0});
                    },
                    "the printer at 127.0.121.62 refused the connection [error *]; it is kept as job N: resend it with 'q7host jobs --resend N' or delete it with 'q7host jobs --delete N'"},
        PortFailure{"dropped", "127.0.121.63", 20,
                    // Message 1 is the job's start bytes, 2 the start gate's status request.
                    [](const std::string& a, auto&, Printer* p) { Started(a, p)->DropAfterMessage(2); },
                    "the printer at 127.0.121.63 dropped the connection [error 87]; it is kept as job N: resend it with 'q7host jobs --resend N' or delete it with 'q7host jobs --delete N'"},
        PortFailure{"no_status_answer", "127.0.121.64", 2000,
                    [](const std::string& a, auto&, Printer* p) {
                      host::testing::AnswerScript silent;
                      silent.withhold = true;
                      Started(a, p)->SetAnswerScript(silent);
                    },
                    "the printer at 127.0.121.64 did not answer a status request [error 87]; it is kept as job N: resend it with 'q7host jobs --resend N' or delete it with 'q7host jobs --delete N'"},
        PortFailure{"printer_error", "127.0.121.65", 20,
                    [](const std::string& a, const std::string& root, Printer* p) {
                      fs::create_directories(root + "/windows");
                      std::ofstream(root + "/windows/TWZRN.INI") << "[Time]\r\nStartGateLimit=1500\r\n";
                      host::testing::StatusBytes headUp{};
                      headUp[1] = 0x04;
                      Started(a, p)->SetStatus(headUp);
                    },
                    "the printer at 127.0.121.65 reports an error: Head Up [error 87]; it is kept as job N: resend it with 'q7host jobs --resend N' or delete it with 'q7host jobs --delete N'"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
