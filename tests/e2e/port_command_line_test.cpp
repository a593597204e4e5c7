// The command line over the loaded port monitor: port administration as a
// user does it, and a label printed on a network port arriving at the
// loopback printer as the same bytes the file port writes, for every model.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "q7/model_catalog.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/q7host_process.h"
#include "testing/loopback_framing.h"

namespace portmon::e2e {
namespace {

using host::testing::LoopbackPrinter;
using host::testing::MessageKind;

// The steps build on one another: a port added by one command is found by the next, and the
// listing taken after the add is the baseline that the refused commands must leave unchanged.
TEST_F(EndToEndTest, PortsAreAddedListedConfiguredAndDeleted) {
  Outcome added = Host({"add-port", "Q7Line", "--address", "127.0.50.1"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out,
            "dialog \"Port Name\" (template 200) closed with 1\n"
            "added port 'Q7Line' for the printer at 127.0.50.1\n");
  // Taken with Q7Line already present, because this output is compared whole once the refused
  // commands have run. The expected rows have two spaces between columns.
  Outcome ports = Host({"ports"});
  ASSERT_EQ(ports.status, 0) << ports.err;
  const std::string listed = host::testing::SqueezedColumns(ports.out);
  EXPECT_NE(listed.find("FILE:  Local Port  clear\n"), std::string::npos) << ports.out;
  EXPECT_NE(listed.find("Q7Line  Q-7700 TCP/IP Port  127.0.50.1  clear\n"), std::string::npos) << ports.out;

  // Each row is refused for one reason. 'q7line' differs from the existing Q7Line only in case, so
  // names clash regardless of case, and COM2: is taken although the test never added it. The rows
  // with Q7_USER=user use names that would otherwise fit the command, a new one to add and an
  // existing one to change, so only the user's rights stand in the way.
  struct Case {
    std::vector<std::string> args;
    std::string environment;
    std::string error;  // the line on stderr
  } refused[] = {
      {{"add-port", "q7line", "--address", "127.0.50.2"}, "", "q7host: Port q7line already exists.\n"},
      {{"add-port", "COM2:", "--address", "127.0.50.2"}, "", "q7host: Port COM2: already exists.\n"},
      {{"add-port", "Q7\\Sub", "--address", "127.0.50.2"}, "",
       "q7host: port name 'Q7\\Sub' holds '\\' (names have no '\\' and no ',')\n"},
      {{"add-port", "Q7Other", "--address", "127.0.50.2"}, "Q7_USER=user",
       "q7host: changing ports needs an administrator\n"},
      {{"config-port", "Q7Line", "--address", "127.0.50.3"}, "Q7_USER=user",
       "q7host: changing ports needs an administrator\n"},
      {{"delete-port", "Q7Line"}, "Q7_USER=user", "q7host: changing ports needs an administrator\n"},
      {{"config-port", "Q7None", "--address", "127.0.50.3"}, "", "q7host: no port monitor has a port 'Q7None'\n"},
      {{"delete-port", "Q7None"}, "", "q7host: no port monitor has a port 'Q7None'\n"},
      {{"add-port"}, "", "q7host: usage: add-port NAME --address HOST | add-port [NAME] --do ACTION...\n"},
  };
  // The last argument labels a failure, so every row needs at least one argument: back() on an
  // empty vector is undefined.
  for (const Case& c : refused) {
    Outcome r = Host(c.args, c.environment);
    EXPECT_EQ(r.status, 2) << c.args.back();
    EXPECT_EQ(r.err, c.error) << c.args.back();
  }
  // None of the refused commands changed anything.
  EXPECT_EQ(Host({"ports"}).out, ports.out);

  // The same kind of change that was just refused for a plain user now succeeds. The address ends
  // in .4, unlike the first .1 and the refused .3, so the row found below can come only from this
  // command.
  Outcome configured = Host({"config-port", "Q7Line", "--address", "127.0.50.4"});
  ASSERT_EQ(configured.status, 0) << configured.err;
  EXPECT_NE(host::testing::SqueezedColumns(Host({"ports"}).out).find("Q7Line  Q-7700 TCP/IP Port  127.0.50.4  clear\n"),
            std::string::npos);
  Outcome deleted = Host({"delete-port", "Q7Line"});
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(Host({"ports"}).out.find("Q7Line"), std::string::npos);
}

// Each --do is one user action, carried out in the order given: text:ID=VALUE fills the control
// with that id and click:ID presses it. Control 202 is the port name, 203 the address and 303 the
// retry time.
TEST_F(EndToEndTest, PortDialogsAreWorkedStepByStep) {
  // A name too short: the monitor says so and the dialog stays open until the
  // user gives up.
  Outcome shortName = Host({"add-port", "--do", "text:202=Q", "--do", "text:203=127.0.51.1", "--do", "click:1"});
  // The click does not close the dialog and no action follows it, so the run ends in Cancel, which
  // the command reports as a failure with status 2.
  EXPECT_EQ(shortName.status, 2);
  EXPECT_NE(shortName.out.find("message box \"Q-7700 TCP/IP Port\": \"'Q' is an invalid port name.\" -> 1\n"),
            std::string::npos)
      << shortName.out;
  EXPECT_NE(shortName.out.find("the dialog is left open: Cancel\n"), std::string::npos);
  EXPECT_EQ(shortName.err, "q7host: the dialog was cancelled: no port added\n");

  Outcome added = Host({"add-port", "--do", "text:202=Q7Steps", "--do", "text:203=127.0.51.2", "--do", "click:1"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("  202 edit \"&Port name:\" = \"\"\n"), std::string::npos) << added.out;
  EXPECT_NE(added.out.find("added port 'Q7Steps'\n"), std::string::npos) << added.out;

  // Configuring shows the name greyed and the current address.
  Outcome configured = Host({"config-port", "Q7Steps", "--do", "text:203=127.0.51.3", "--do", "click:1"});
  ASSERT_EQ(configured.status, 0) << configured.err;
  EXPECT_NE(configured.out.find("  202 edit \"&Port name:\" = \"Q7Steps\" (disabled)\n"), std::string::npos)
      << configured.out;
  // The output holds the address as it was before the action, while the listing checked next holds
  // the new one ending in .3. Setting the text replaces the old value rather than adding to it.
  EXPECT_NE(configured.out.find("  203 edit \"&IP address:\" = \"127.0.51.2\"\n"), std::string::npos);
  EXPECT_NE(host::testing::SqueezedColumns(Host({"ports"}).out).find("Q7Steps  Q-7700 TCP/IP Port  127.0.51.3  clear\n"),
            std::string::npos);

  // An LPT name: the time-out dialog, its value written into win.ini.
  Outcome lpt = Host({"config-port", "LPT1:", "--do", "text:303=0", "--do", "text:303=120", "--do", "click:1"});
  ASSERT_EQ(lpt.status, 0) << lpt.err;
  EXPECT_NE(lpt.out.find("  303 edit \"&Transmission Retry:\" = \"45\"\n"), std::string::npos) << lpt.out;
  EXPECT_NE(lpt.out.find("TransmissionRetryTimeout is 120 seconds\n"), std::string::npos);
  // The --address form that works for a network port is refused for an LPT port.
  EXPECT_EQ(Host({"config-port", "LPT1:", "--address", "127.0.51.4"}).status, 2);
  // A COM name opens the system's Ports applet.
  Outcome com = Host({"config-port", "COM1:"});
  ASSERT_EQ(com.status, 0) << com.err;
  // Compared whole, so the three applet calls must come in this order and nothing else may be
  // printed.
  EXPECT_EQ(com.out,
            "Ports applet (ports.cpl): CPL_INIT\nPorts applet (ports.cpl): CPL_DBLCLK\n"
            "Ports applet (ports.cpl): CPL_EXIT\n");
  EXPECT_EQ(Host({"add-port", "--do", "page:1"}).status, 2) << "a sheet's action is none of a dialog";
}

// Definitions of one name stack up. The second COM3 hides /dev/null, which the listing shows under
// "before", and one --remove takes off only the newest, so /dev/null is current again.
TEST_F(EndToEndTest, DosDevicesAreDefinedListedAndRemoved) {
  EXPECT_EQ(Host({"dos-device"}).out, "no DOS devices defined\n");
  ASSERT_EQ(Host({"dos-device", "COM3", "/dev/null"}).status, 0);
  ASSERT_EQ(Host({"dos-device", "COM3", "\\Device\\NamedPipe\\Spooler\\COM3"}).status, 0);
  EXPECT_EQ(Host({"dos-device"}).out, "COM3 -> \\Device\\NamedPipe\\Spooler\\COM3\n  before: /dev/null\n");
  // Given in lower case on purpose: it has to find the device defined as COM3.
  ASSERT_EQ(Host({"dos-device", "com3", "--remove"}).status, 0);
  EXPECT_EQ(Host({"dos-device"}).out, "COM3 -> /dev/null\n");
  EXPECT_EQ(Host({"dos-device", "A:B", "/dev/null"}).status, 2);
  EXPECT_EQ(Host({"dos-device", "LPT9", "--remove"}).err, "q7host: no DOS device 'LPT9'\n");
  EXPECT_EQ(Host({"dos-device", "LPT1", "/dev/null"}, "Q7_USER=user").err,
            "q7host: defining DOS devices needs an administrator\n");
}

TEST_F(EndToEndTest, AddressesThatCanNeverWorkAreRefused) {
  ASSERT_EQ(Host({"add-port", "Q7Addr", "--address", "127.0.60.1"}).status, 0);
  // The listing to match after all refusals: no Q7New may appear, and Q7Addr must keep 127.0.60.1.
  const std::string before = Host({"ports"}).out;
  // Besides the empty text and an IPv6 address, the list has numbers with a part over 255, a port
  // suffix, three or five parts or a leading zero, the broadcast address, and host names with a
  // space, an empty label, a leading digit, or a hyphen at either end of a label.
  const char* refused[] = {"::1",        "127.0.0.300", "127.0.0.1:35", " 127.0.0.1", "",           "127.0.0",
                           "1.2.3.4.5",  "127.0.0.01",  "3com-printer", "printer..lan", "-printer", "label printer",
                           "255.255.255.255", "printer-.lan"};
  for (const char* address : refused) {
    for (const char* command : {"add-port", "config-port"}) {
      // Adding uses a name that is still free and configuring uses one that exists, so only the
      // address can be at fault. Wrapping one side in std::string compares the text; two const
      // char pointers would compare as addresses.
      Outcome r = Host({command, command == std::string("add-port") ? "Q7New" : "Q7Addr", "--address", address});
      EXPECT_EQ(r.status, 2) << command << " '" << address << "'";
      // rfind with position 0 matches only at the very start, so this is a prefix check. The
      // reason after the colon differs by address and is not compared, but the whole message must
      // be a single line.
      EXPECT_EQ(r.err.rfind(std::string("q7host: '") + address + "' is not a printer address: ", 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  // Without --address the name is the address.
  EXPECT_EQ(Host({"add-port", "127.0.0.1:35"}).status, 2);
  EXPECT_EQ(Host({"ports"}).out, before);

  // Printers on other networks stay reachable, by number or by name.
  const char* accepted[] = {"10.20.30.40", "192.168.0.20", "0.0.0.1", "printer.example.com", "label_printer-2",
                            "printer.example.com.", "LP9"};
  int n = 0;
  // Each add needs a name not yet taken, so the counter gives Q7Ok0, Q7Ok1 and so on, while Q7Addr
  // is configured again with every address in turn.
  for (const char* address : accepted) {
    Outcome r = Host({"add-port", "Q7Ok" + std::to_string(n++), "--address", address});
    EXPECT_EQ(r.status, 0) << address << ": " << r.err;
    r = Host({"config-port", "Q7Addr", "--address", address});
    EXPECT_EQ(r.status, 0) << address << ": " << r.err;
  }
}

// Two administrators adding one port at the same moment: one adds it, the
// other is told it exists, and the port is stored once with one address.
TEST_F(EndToEndTest, OnePortAddedTwiceAtOnceIsAddedOnce) {
  // The second process gets a working folder of its own but the same --root, so the two compete
  // for one store of ports.
  const std::string other = work_ + "/other";
  std::filesystem::create_directories(other);
  // Ten rounds give the two commands ten chances to overlap. Each needs a fresh name, because one
  // left from an earlier round would make both adds fail.
  for (int round = 0; round < 10; ++round) {
    const std::string name = "Q7Race" + std::to_string(round);
    Outcome first, second;
    // The thread writes second through a reference, so it may be read only after the join.
    std::thread racer([&] {
      second = q7::testing::RunQ7Host({"--root", root_->path(), "add-port", name, "--address",
                                                       "127.0.70.2"}, other);
    });
    first = Host({"add-port", name, "--address", "127.0.70.1"});
    racer.join();
    // Each comparison counts as 0 or 1, so a sum of 1 means exactly one add succeeded; 2 would be
    // a double add and 0 a mutual refusal.
    EXPECT_EQ((first.status == 0) + (second.status == 0), 1) << first.err << second.err;
    EXPECT_EQ(first.status == 0 ? second.err : first.err, "q7host: Port " + name + " already exists.\n");
    const std::string ports = host::testing::SqueezedColumns(Host({"ports"}).out);
    // The stored address tells who won: .1 belongs to the command run here, .2 to the racing one.
    const std::string line = name + "  Q-7700 TCP/IP Port  127.0.70." + (first.status == 0 ? "1" : "2") + "  clear\n";
    EXPECT_NE(ports.find(line), std::string::npos) << ports;
    // The first and last match are at the same place only when there is a single one. The space
    // after the name keeps it from matching a longer name.
    EXPECT_EQ(ports.find(name + " "), ports.rfind(name + " ")) << "listed once";
  }
}

// A printer installed on a port while the port is deleted: never both, so
// no printer is left naming a port that is gone.
TEST_F(EndToEndTest, APortDeletedWhileAPrinterIsInstalledOnItIsNeverBoth) {
  const std::string other = work_ + "/other";
  std::filesystem::create_directories(other);
  for (int round = 0; round < 10; ++round) {
    const std::string port = "Q7Gone" + std::to_string(round), printer = "On " + port;
    ASSERT_EQ(Host({"add-port", port, "--address", "127.0.70.9"}).status, 0);
    Outcome installed, deleted;
    std::thread racer([&] {
      deleted = q7::testing::RunQ7Host({"--root", root_->path(), "delete-port", port}, other);
    });
    installed = Host({"install", printer, "--model", "Q-7700-12", "--port", port});
    racer.join();
    // If the install comes first, the delete must fail because the port is in use; if the delete
    // comes first, the install must fail because the port is gone.
    EXPECT_EQ((installed.status == 0) + (deleted.status == 0), 1) << installed.err << deleted.err;
    // The newline before the name and the two spaces after it tie the match to the start of a row
    // and to the full name.
    const bool listed = host::testing::SqueezedColumns(Host({"ports"}).out).find("\n" + port + "  ") != std::string::npos;
    EXPECT_EQ(listed, installed.status == 0) << "round " << round;
  }
}

TEST_F(EndToEndTest, PrinterInstallsOnAnAddedNetworkPort) {
  ASSERT_EQ(Host({"add-port", "127.0.50.5"}).status, 0);
  Outcome installed = Host({"install", "Net", "--model", "Q-7700-12", "--port", "127.0.50.5"});
  EXPECT_EQ(installed.status, 0) << installed.err;
  Outcome unknown = Host({"install", "Nowhere", "--model", "Q-7700-12", "--port", "Q7Missing"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown port 'Q7Missing'"), std::string::npos);
  EXPECT_NE(Host({"printers"}).out.find("Net"), std::string::npos);
}

// `q7host loopback-printer` run in the foreground as its own process, spoken
// to over a plain socket, and stopped as a user stops it (SIGTERM).
class LoopbackPrinterCommand : public EndToEndTest {
 protected:
  // The printer process is let go before the base teardown because its log and data files lie
  // under work_.
  void TearDown() override {
    printer_.reset();
    if (fd_ >= 0) close(fd_);
    EndToEndTest::TearDown();
  }
  // True means only that the process started. It may not be listening yet, so wait for its
  // listening line in the log before calling Connect.
  bool Launch(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"loopback-printer"};
    all.insert(all.end(), args.begin(), args.end());
    printer_ = std::make_unique<q7::testing::Q7HostProcess>(all);
    return printer_->Started();
  }
  // Waits until `path` holds `text` (the printer writes its log as it goes).
  static bool WaitForText(const std::string& path, const std::string& text) {
    for (int i = 0; i < 3000; ++i) {
      if (host::testing::ReadWholeFile(path).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // fd_ is set even when connecting fails, so TearDown still closes the socket. Call it once per
  // test, as there is room for one socket only.
  bool Connect(const char* address) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(35);
    inet_pton(AF_INET, address, &peer.sin_addr);
    return connect(fd_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0;
  }
  // Words go out with the highest byte first: 5 becomes 00 00 00 05. MSG_NOSIGNAL turns a write to
  // a closed connection into an error instead of a SIGPIPE that would end the test program. A
  // failed ASSERT here leaves only this method, not the calling test.
  void Send(std::initializer_list<uint32_t> words, const std::string& data = "") {
    std::string bytes;
    for (uint32_t w : words)
      for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((w >> shift) & 0xFF);
    bytes += data;
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // TCP may deliver an answer in pieces, so this reads until size bytes have come and never takes
  // more than that. The 5 seconds apply to each wait, not to the whole call. On a time-out, an
  // error or a closed connection it returns what it has, so callers must check the length.
  std::string Receive(size_t size) {
    std::string got;
    while (got.size() < size) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      char buffer[256];
      ssize_t n = recv(fd_, buffer, std::min(sizeof buffer, size - got.size()), 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

  std::unique_ptr<q7::testing::Q7HostProcess> printer_;
  int fd_ = -1;
};

TEST_F(LoopbackPrinterCommand, LogsEveryMessageKeepsTheJobDataAndStopsOnSigterm) {
  const std::string log = work_ + "/printer.log", data = work_ + "/printer.data";
  ASSERT_TRUE(Launch({"--address", "127.0.50.9", "--log", log, "--data", data}));
  ASSERT_TRUE(WaitForText(log, "loopback printer listening on 127.0.50.9:35\n"));
  ASSERT_TRUE(Connect("127.0.50.9"));
  // A message is three words and then its data, with the data length in the third word: 5 for
  // LABEL.
  Send({0, 0, 5}, "LABEL");
  Send({1, 1, 0});
  // The answer to the status request: the marker, then the 64 status bytes.
  std::string answer = Receive(65);
  ASSERT_EQ(answer.size(), 65u);
  EXPECT_NE(answer[0], 0);
  // The first word is 0 as in a data message; the second word, all ones, makes it the end of the
  // connection.
  Send({0, 0xFFFFFFFF, 0});
  // Without this wait the signal could arrive before the last message is logged, and the count in
  // the closing line would vary.
  ASSERT_TRUE(WaitForText(log, "connection 0: end-of-connection\n"));
  // Stopped as a user stops it, it exits by itself with status 0.
  EXPECT_EQ(printer_->Interrupt(), 0);
  // All three messages are counted, but only the five bytes of LABEL are job bytes; headers are
  // not, and the data file does not hold them either.
  EXPECT_EQ(host::testing::ReadWholeFile(log),
            "loopback printer listening on 127.0.50.9:35\n"
            "connection 0: data, 5 bytes: 4c 41 42 45 4c\n"
            "connection 0: status-request\n"
            "connection 0: end-of-connection\n"
            "loopback printer stopped: 3 messages, 5 job bytes\n");
  EXPECT_EQ(host::testing::ReadWholeFile(data), "LABEL");

  // An address off the loopback network, or none, is refused at once.
  Outcome outside = Host({"loopback-printer", "--address", "10.1.2.3"});
  EXPECT_EQ(outside.status, 2);
  EXPECT_NE(outside.err.find("not a 127.x.y.z address"), std::string::npos) << outside.err;
  Outcome none = Host({"loopback-printer"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err.rfind("q7host: usage: loopback-printer --address 127.x.y.z", 0), 0u) << none.err;
}

// A 1-bit image the print command reads (PBM, bytes of rows): a frame and stripes.
std::string WriteImage(const std::string& folder) {
  const int width = 96, height = 64;
  std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  // A row is 96 / 8 = 12 bytes, so the image is 768 bytes after the header. The top two and bottom
  // two rows and the first byte of each row are FF. The rest alternates in bands of four rows:
  // rows 2 and 3 are 00, rows 4 to 7 are AA, rows 8 to 11 are 00 again.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 8; ++x)
      pbm += static_cast<char>((y < 2 || y >= height - 2 || x == 0) ? 0xFF : ((y / 4) % 2 ? 0xAA : 0x00));
  std::string path = folder + "/label.pbm";
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // flushed and closed before its path is returned.
  std::ofstream(path, std::ios::binary) << pbm;
  return path;
}

// The name points into the catalogue's own text and is not owned here; the address is a copy.
struct Model {
  const char* name;
  std::string address;
};

// Every model of the catalogue, each with a loopback printer of its own.
std::vector<Model> EveryModel() {
  std::vector<Model> models;
  for (const auto& m : q7::catalog::kModels)
    models.push_back({m.name, "127.0.51." + std::to_string(models.size() + 1)});
  return models;
}

// GoogleTest finds this by its name and argument type and uses it to show the parameter; without
// it, a failure would show the struct's raw bytes.
void PrintTo(const Model& model, std::ostream* out) { *out << model.name << " at " << model.address; }

class LabelOverTcp : public EndToEndTest, public ::testing::WithParamInterface<Model> {};

// The same image is printed through two printers of the same model, one on a file port and one on
// the network port, so the file serves as the expected result and no bytes need to be stored per
// model.
TEST_P(LabelOverTcp, ArrivesAsTheBytesTheFilePortWrites) {
  const Model& model = GetParam();
  LoopbackPrinter printer(model.address);
  std::string error;
  ASSERT_TRUE(printer.Start(&error)) << error;
  ASSERT_EQ(Host({"add-port", "Q7Tcp", "--address", model.address}).status, 0);
  ASSERT_EQ(Host({"install", "Tcp Label", "--model", model.name, "--port", "Q7Tcp"}).status, 0);
  // The relative port path ends up in the working folder, where the file is read back below.
  ASSERT_EQ(Host({"install", "File Label", "--model", model.name, "--port", "./label.prn"}).status, 0);
  std::string image = WriteImage(work_);
  Outcome viaFile = Host({"print", "File Label", "--image", image});
  ASSERT_EQ(viaFile.status, 0) << viaFile.err;
  Outcome viaTcp = Host({"print", "Tcp Label", "--image", image});
  ASSERT_EQ(viaTcp.status, 0) << viaTcp.err;
  // q7host ended its connection when it finished.
  ASSERT_TRUE(printer.WaitForClosedConnections(1, 20000));
  std::string file = host::testing::ReadWholeFile(work_ + "/label.prn");
  ASSERT_FALSE(file.empty());

  auto messages = printer.Messages();
  std::vector<std::vector<uint8_t>> data;
  for (const auto& m : messages) {
    // Messages of other kinds, such as status requests, may come between the data and are left
    // out; the order of the data messages is kept.
    if (m.kind == MessageKind::Data) {
      EXPECT_LE(m.data.size(), host::testing::kLargestDataMessage);
      EXPECT_EQ(m.header.words[2], m.data.size());
      data.push_back(m.data);
    }
  }
  EXPECT_EQ(messages.back().kind, MessageKind::EndOfConnection);
  // The language monitor brackets the job with its two-byte start and end commands.
  ASSERT_GE(data.size(), 3u);
  EXPECT_EQ(data.front(), (std::vector<uint8_t>{0x13, 0x31}));
  EXPECT_EQ(data.back(), (std::vector<uint8_t>{0x13, 0x30}));
  std::string job;
  // A job may be split over several messages, so everything between the first and the last is
  // joined: of five data messages, those at 1, 2 and 3. The start and end commands are left out
  // because the file does not contain them.
  for (size_t i = 1; i + 1 < data.size(); ++i) job.append(data[i].begin(), data[i].end());
  EXPECT_EQ(job.size(), file.size());
  // Compared inside EXPECT_TRUE, so a mismatch does not print both binary jobs; the size check
  // before it gives the first clue.
  EXPECT_TRUE(job == file);
  printer.Stop();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, LabelOverTcp,
                         ::testing::ValuesIn(EveryModel()),
                         [](const ::testing::TestParamInfo<Model>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so Q-7700-12 becomes Q_7700_12.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace portmon::e2e
