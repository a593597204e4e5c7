// Jobs at their ports as a user meets them from the command line: file ports
// that are links, FIFOs and devices; many processes printing to one network
// port at once; kept jobs listed, resent and deleted; a job held at its port
// that shows what it waits for and is stopped by an interrupt; and a port in
// use that cannot be deleted.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "registry/test_root.h"
#include "testing/killed_run.h"
#include "testing/loopback_printer.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

namespace fs = std::filesystem;
using host::testing::LoopbackPrinter;
using host::testing::MessageKind;
using host::testing::ReadWholeFile;
using host::testing::StatusBytes;
using Outcome = host::testing::ProgramOutcome;

// The status a printer with its head up answers: the job is held at its start.
StatusBytes HeadUp() {
  StatusBytes bytes{};
  bytes[1] = 0x04;
  return bytes;
}

class PortJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = tmp_.path() + "/work";
    root_ = tmp_.path() + "/root";
    fs::create_directories(work_);
    image_ = work_ + "/label.pbm";
    // A 1-bit label: a frame and stripes.
    const int width = 96, height = 64;
    std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width / 8; ++x)
        pbm += static_cast<char>((y < 2 || y >= height - 2 || x == 0) ? 0xFF : ((y / 4) % 2 ? 0xAA : 0x00));
    std::ofstream(image_, std::ios::binary) << pbm;
  }
  void TearDown() override {
    if (printer_) printer_->Stop();
  }

  std::vector<std::string> Rooted(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--root", root_});
    return args;
  }
  Outcome Host(const std::vector<std::string>& args) {
    return q7::testing::RunQ7Host(Rooted(args), work_);
  }

  // The bytes a printer of `model` is sent for the label (what a file port holds).
  std::string Reference(const std::string& model) {
    const std::string name = "Reference " + model;
    const std::string file = work_ + "/reference-" + model + ".prn";
    EXPECT_EQ(Host({"install", name, "--model", model, "--port", file}).status, 0);
    Outcome printed = Host({"print", name, "--image", image_});
    EXPECT_EQ(printed.status, 0) << printed.err;
    return ReadWholeFile(file);
  }

  // A loopback printer at `address`, a network port "Net" for it, and a printer `name` on that port.
  void NetworkPrinter(const std::string& address, const std::string& name, const std::string& model = "Q-7700-12",
                      int receiveBuffer = 0) {
    if (!printer_) {
      printer_ = std::make_unique<LoopbackPrinter>(address);
      printer_->SetReceiveBuffer(receiveBuffer);
      std::string error;
      ASSERT_TRUE(printer_->Start(&error)) << error;
      Outcome added = Host({"add-port", "Net", "--address", address});
      ASSERT_EQ(added.status, 0) << added.err;
    }
    Outcome installed = Host({"install", name, "--model", model, "--port", "Net"});
    ASSERT_EQ(installed.status, 0) << installed.err;
  }

  // The jobs the printer received: the data between the language monitor's
  // job-start and job-end bytes, connection by connection in accept order.
  // The printer serves each connection on a thread of its own, so it may
  // record the start of one process's job before the end of the job before
  // it, sent on another connection just earlier; on one connection, a job
  // that starts before the one before it has ended is a fault of its own,
  // reported as such.
  std::vector<std::string> ReceivedJobs() const {
    std::vector<host::testing::ReceivedMessage> messages = printer_->Messages();
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& a, const auto& b) { return a.connection < b.connection; });
    std::vector<std::string> jobs;
    bool open = false;
    for (const auto& m : messages) {
      if (m.kind != MessageKind::Data) continue;
      const std::string data(m.data.begin(), m.data.end());
      if (data == "\x13\x31") {
        EXPECT_FALSE(open) << "a job started inside another";
        jobs.emplace_back();
        open = true;
      } else if (data == "\x13\x30") {
        EXPECT_TRUE(open) << "a job ended that had not started";
        open = false;
      } else if (open) {
        jobs.back() += data;
      }
    }
    EXPECT_FALSE(open) << "the last job did not end";
    return jobs;
  }

  std::vector<std::string> SpoolFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root_ + "/spool", ec)) names.push_back(e.path().filename());
    return names;
  }

  // The id of the kept job a failure message names (0 when it names none).
  static unsigned KeptId(const std::string& message) {
    std::smatch m;
    if (!std::regex_search(message, m, std::regex("it is kept as job ([0-9]+): resend it with 'q7host jobs --resend \\1'")))
      return 0;
    return static_cast<unsigned>(std::stoul(m[1]));
  }

  // q7host started in the background with stderr into `errFile`.
  pid_t Start(const std::vector<std::string>& args, const std::string& errFile) {
    return host::testing::StartProgram(q7::testing::kQ7HostPath, Rooted(args), errFile);
  }

  // Stops a print waiting at the port as a user does; the kept job's id.
  static unsigned Interrupt(pid_t pid, int signal, const std::string& errFile) {
    kill(pid, signal);
    EXPECT_EQ(host::testing::WaitProgram(pid), 2);
    const std::string said = ReadWholeFile(errFile);
    EXPECT_NE(said.find("(port Net): the user stopped the job [error 1223]; it is kept as job "), std::string::npos)
        << said;
    EXPECT_NE(KeptId(said), 0u) << said;
    return KeptId(said);
  }

  static bool WaitForText(const std::string& path, const std::string& text, int ms = 30000) {
    for (int i = 0; i < ms / 20; ++i) {
      if (ReadWholeFile(path).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  host::testing::TempRoot tmp_;
  std::string work_, root_, image_;
  std::unique_ptr<LoopbackPrinter> printer_;
};

TEST_F(PortJobs, AFilePortWritesIntoWhatItsPathNames) {
  const std::string reference = Reference("Q-7700-8");
  ASSERT_FALSE(reference.empty());

  // A symbolic link: its target gets the job, the link stays a link.
  fs::create_directories(work_ + "/real");
  fs::create_symlink("real/target.prn", work_ + "/link.prn");
  ASSERT_EQ(Host({"install", "Link", "--model", "Q-7700-8", "--port", work_ + "/link.prn"}).status, 0);
  Outcome linked = Host({"print", "Link", "--image", image_});
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_TRUE(fs::is_symlink(work_ + "/link.prn"));
  EXPECT_EQ(ReadWholeFile(work_ + "/real/target.prn"), reference);

  // A FIFO: its reader gets the job's bytes in order, and it stays a FIFO.
  const std::string fifo = work_ + "/printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(Host({"install", "Fifo", "--model", "Q-7700-8", "--port", fifo}).status, 0);
  std::string read;
  std::thread reader([&] { read = ReadWholeFile(fifo); });
  Outcome piped = Host({"print", "Fifo", "--image", image_});
  reader.join();
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(read, reference);
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A device takes the bytes as they come: a full one fails the job, as does
  // a path that cannot be opened; the job is kept, and a link stays a link.
  fs::create_symlink("missing-folder/x.prn", work_ + "/dangling.prn");
  struct Refused {
    std::string printer, port, says;
  } refused[] = {
      {"Full", "/dev/full", "cannot write /dev/full: No space left on device"},
      {"Dangling", work_ + "/dangling.prn",
       "cannot open for writing " + work_ + "/dangling.prn: No such file or directory"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.port);
    Outcome install = Host({"install", r.printer, "--model", "Q-7700-8", "--port", r.port});
    ASSERT_EQ(install.status, 0) << install.err;
    Outcome failed = Host({"print", r.printer, "--image", image_});
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.err.find("q7host: printer '" + r.printer + "' (port " + r.port + "): " + r.says + " [error "),
              std::string::npos)
        << failed.err;
    EXPECT_NE(KeptId(failed.err), 0u) << failed.err;
    EXPECT_TRUE(failed.out.empty());
    EXPECT_NE(Host({"jobs", r.printer}).out.find("failed: " + r.says), std::string::npos);
  }
  EXPECT_TRUE(fs::is_symlink(work_ + "/dangling.prn"));
}

TEST_F(PortJobs, EightProcessesPrintingToOnePortArriveAsEightWholeJobs) {
  const std::string twelve = Reference("Q-7700-12"), eight = Reference("Q-7700-8");
  NetworkPrinter("127.0.77.7", "Twelve", "Q-7700-12");
  NetworkPrinter("127.0.77.7", "Eight", "Q-7700-8");
  std::vector<pid_t> prints;
  for (int i = 0; i < 8; ++i)
    prints.push_back(host::testing::StartProgram(q7::testing::kQ7HostPath, Rooted({"print", i % 2 ? "Twelve" : "Eight", "--image", image_})));
  for (pid_t pid : prints) EXPECT_EQ(host::testing::WaitProgram(pid), 0);
  ASSERT_TRUE(printer_->WaitForClosedConnections(8, 60000));
  const auto jobs = ReceivedJobs();
  ASSERT_EQ(jobs.size(), 8u);
  int twelves = 0;
  for (const std::string& job : jobs) {
    EXPECT_TRUE(job == twelve || job == eight) << "a job arrived mixed or cut, " << job.size() << " bytes";
    twelves += job == twelve;
  }
  EXPECT_EQ(twelves, 4);
  EXPECT_TRUE(SpoolFiles().empty()) << "jobs that reached their printer leave nothing behind";
}

TEST_F(PortJobs, AKeptJobIsListedResentAndArrivesWhole) {
  const std::string reference = Reference("Q-7700-12");
  NetworkPrinter("127.0.77.2", "Net Label");
  // The printer refuses every connection: the job fails and is kept.
  printer_->SetConnectScript({std::optional<uint8_t>(0x01), 0});
  Outcome failed = Host({"print", "Net Label", "--image", image_, "--doc", "Box 7"});
  ASSERT_EQ(failed.status, 2);
  const unsigned id = KeptId(failed.err);
  ASSERT_NE(id, 0u) << failed.err;
  EXPECT_NE(failed.err.find("or delete it with 'q7host jobs --delete " + std::to_string(id) + "'"), std::string::npos);
  // A second job to delete later.
  const unsigned other = KeptId(Host({"print", "Net Label", "--image", image_}).err);
  ASSERT_NE(other, 0u);

  Outcome listed = Host({"jobs"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::regex line("job " + std::to_string(id) + ": printer 'Net Label', document 'Box 7', " +
                        std::to_string(reference.size()) +
                        " bytes, [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}; failed: the printer at 127.0.77.2 refused "
                        "the connection \\[error [0-9]+\\]\n");
  EXPECT_TRUE(std::regex_search(listed.out, line)) << listed.out;
  EXPECT_EQ(Host({"jobs", "Other Printer"}).out, "no kept jobs of printer 'Other Printer'\n");

  printer_->SetConnectScript({std::optional<uint8_t>(0), 0});
  printer_->ClearRecords();
  Outcome resent = Host({"jobs", "--resend", std::to_string(id)});
  ASSERT_EQ(resent.status, 0) << resent.err;
  EXPECT_EQ(resent.out, "job " + std::to_string(id) + " went to printer 'Net Label' on port Net\n");
  ASSERT_TRUE(printer_->WaitForClosedConnections(3, 30000));
  EXPECT_EQ(ReceivedJobs(), std::vector<std::string>{reference});

  Outcome deleted = Host({"jobs", "--delete", std::to_string(other)});
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(Host({"jobs"}).out, "no kept jobs\n");
  EXPECT_TRUE(SpoolFiles().empty());

  struct Case {
    std::vector<std::string> args;
    std::string error;
  } refused[] = {
      {{"jobs", "--resend", std::to_string(id)}, "q7host: there is no kept job " + std::to_string(id) + " (see q7host jobs)\n"},
      {{"jobs", "--delete", "0"}, "q7host: '0' is not a job id (see q7host jobs)\n"},
      {{"jobs", "--resend", "1", "--delete", "2"}, "q7host: usage: jobs [PRINTER] | jobs --resend ID | jobs --delete ID\n"},
      {{"jobs", "A", "B"}, "q7host: usage: jobs [PRINTER] | jobs --resend ID | jobs --delete ID\n"},
  };
  for (const Case& c : refused) {
    Outcome r = Host(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.error);
  }
}

TEST_F(PortJobs, SpoolFilesOfProcessesThatDiedAreListedAsSuch) {
  ASSERT_EQ(Host({"install", "Box", "--model", "Q-7700-8", "--port", work_ + "/box.prn"}).status, 0);
  fs::create_directories(root_ + "/spool");
  // A spool file whose record was never written, and a job whose process
  // ended while the driver still wrote it (nobody holds either).
  std::ofstream(root_ + "/spool/7.spl") << "abc";
  std::ofstream(root_ + "/spool/8.spl") << "half a job";
  std::ofstream(root_ + "/spool/8.job") << "id=8\nprinter=Box\nport=" << work_
                                        << "/box.prn\ndocument=Half\noutput=\npid=999999\ncreated=0\nstate=spooling\n"
                                           "error=0\nwhy=\n";
  Outcome listed = Host({"jobs"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "job 7: printer '', document '', 3 bytes, (time unknown); abandoned: a spool file without its record\n"
            "job 8: printer 'Box', document 'Half', 10 bytes, (time unknown); abandoned: its process ended while it "
            "was spooled (incomplete)\n");
  EXPECT_EQ(Host({"jobs", "Box"}).out.rfind("job 8: ", 0), 0u);
  Outcome resent = Host({"jobs", "--resend", "8"});
  EXPECT_EQ(resent.status, 2);
  EXPECT_EQ(resent.err, "q7host: job 8 was not spooled whole; delete it with q7host jobs --delete 8\n");
  EXPECT_FALSE(fs::exists(work_ + "/box.prn")) << "nothing incomplete reaches the printer";
  EXPECT_EQ(Host({"jobs", "--resend", "7"}).err,
            "q7host: job 7 has no record of its printer; delete it with q7host jobs --delete 7\n");
  EXPECT_EQ(Host({"jobs", "--delete", "7"}).out, "deleted job 7\n");
  EXPECT_EQ(Host({"jobs", "--delete", "8"}).out, "deleted job 8\n");
  EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(PortJobs, AHeldJobShowsWhatItWaitsForAndAnInterruptKeepsIt) {
  const std::string reference = Reference("Q-7700-12");
  NetworkPrinter("127.0.77.3", "Held");
  printer_->SetStatus(HeadUp());
  const std::string err = work_ + "/held.err";
  pid_t pid = Start({"print", "Held", "--image", image_}, err);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitForText(err, "waits at port 'Net': the printer reports \"Head Up\" (since ")) << ReadWholeFile(err);
  // A second job waits behind it, says so, and is stopped in its turn.
  const std::string behind = work_ + "/behind.err";
  pid_t second = Start({"print", "Held", "--image", image_}, behind);
  EXPECT_TRUE(WaitForText(behind, "waits for port 'Net': job ")) << ReadWholeFile(behind);
  EXPECT_TRUE(std::regex_search(ReadWholeFile(behind),
                                std::regex("job [0-9]+ waits for port 'Net': job [0-9]+ of process " +
                                           std::to_string(pid) + " is being sent there \\(since ")));
  Interrupt(second, SIGTERM, behind);
  const unsigned id = Interrupt(pid, SIGTERM, err);
  ASSERT_NE(id, 0u);
  EXPECT_NE(ReadWholeFile(err).find("q7host: printer 'Held' (port Net): "), std::string::npos);
  EXPECT_TRUE(printer_->WaitForClosedConnections(1, 20000)) << "the connection is closed";
  EXPECT_NE(Host({"jobs"}).out.find("interrupted: the user stopped the job [error 1223]"), std::string::npos);
  EXPECT_NE(Host({"printers"}).out.find("Held"), std::string::npos) << "the store is whole";

  // A killed print lets go of the port; its job is listed as interrupted.
  pid = Start({"print", "Held", "--image", image_, "--doc", "Killed"}, work_ + "/killed.err");
  ASSERT_TRUE(WaitForText(work_ + "/killed.err", "the printer reports"));
  kill(pid, SIGKILL);
  host::testing::WaitProgram(pid);
  EXPECT_NE(Host({"jobs"}).out.find("document 'Killed', " + std::to_string(reference.size()) +
                                    " bytes, "),
            std::string::npos);
  EXPECT_NE(Host({"jobs"}).out.find("interrupted: its process ended while it was sent"), std::string::npos)
      << Host({"jobs"}).out;

  printer_->SetStatus(StatusBytes{});
  printer_->ClearRecords();
  Outcome resent = Host({"jobs", "--resend", std::to_string(id)});
  ASSERT_EQ(resent.status, 0) << resent.err;
  EXPECT_TRUE(resent.err.empty()) << resent.err;
  ASSERT_TRUE(printer_->WaitForClosedConnections(3, 30000));
  EXPECT_EQ(ReceivedJobs(), std::vector<std::string>{reference});
}

TEST_F(PortJobs, APrinterThatTakesNoDataIsShownAndAnInterruptKeepsTheJob) {
  // A label of noise: a large job. Whether the printer stops taking it while
  // its bytes are sent or while the job's end waits for its status depends on
  // how much the system buffers; either wait is shown.
  const int width = 1296, height = 2000;
  std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  uint32_t seed = 7;
  for (int i = 0; i < width / 8 * height; ++i) {
    seed = seed * 1664525u + 1013904223u;
    pbm += static_cast<char>(seed >> 24);
  }
  std::ofstream(image_, std::ios::binary) << pbm;
  const std::string reference = Reference("Q-7700-12");
  ASSERT_GT(reference.size(), 150000u);
  NetworkPrinter("127.0.77.6", "Stalled", "Q-7700-12", 4096);
  printer_->StallAfterJobBytes(20000);

  const std::string err = work_ + "/stalled.err";
  pid_t pid = Start({"print", "Stalled", "--image", image_}, err);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitForText(err, "waits at port 'Net'")) << ReadWholeFile(err);
  EXPECT_TRUE(std::regex_search(ReadWholeFile(err),
                                std::regex("q7host: job [0-9]+ waits at port 'Net'(: the printer takes no data \\([0-9]+ "
                                           "bytes sent\\)| for the printer's status at the job's end) \\(since "
                                           "[0-9]{2}:[0-9]{2}:[0-9]{2}\\)\n")))
      << ReadWholeFile(err);
  const unsigned id = Interrupt(pid, SIGINT, err);
  ASSERT_NE(id, 0u);
  printer_->ResumeReading();
  ASSERT_TRUE(printer_->WaitForClosedConnections(1, 20000)) << "the connection is closed";

  printer_->ClearRecords();
  Outcome resent = Host({"jobs", "--resend", std::to_string(id)});
  ASSERT_EQ(resent.status, 0) << resent.err;
  ASSERT_TRUE(printer_->WaitForClosedConnections(2, 30000));
  const auto jobs = ReceivedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0] == reference) << jobs[0].size() << " bytes of " << reference.size();
  EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(PortJobs, APortThatPrintersUseIsNotDeleted) {
  NetworkPrinter("127.0.77.4", "First");
  NetworkPrinter("127.0.77.4", "Second");
  Outcome refused = Host({"delete-port", "Net"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "q7host: port 'Net' is used by printers 'First', 'Second' and cannot be deleted\n");
  EXPECT_NE(host::testing::SqueezedColumns(Host({"ports"}).out).find("\nNet  Q-7700 TCP/IP Port  127.0.77.4  "),
            std::string::npos);
  ASSERT_EQ(Host({"add-port", "Spare", "--address", "127.0.77.5"}).status, 0);
  Outcome deleted = Host({"delete-port", "Spare"});
  EXPECT_EQ(deleted.status, 0) << deleted.err;
}

}  // namespace
