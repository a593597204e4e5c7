// The command line over the loaded port monitor: port administration as a
// user does it, and a label printed on a network port arriving at the
// loopback printer as the same bytes the file port writes, for every model.
#include <algorithm>

#include "portmon/tests/e2e/e2e_support.h"
#include "testing/loopback_framing.h"

namespace portmon::e2e {
namespace {

using host::testing::LoopbackPrinter;
using host::testing::MessageKind;

// Follows one port through its whole life, so the order counts: the refused commands need Q7Line
// to exist, and their effect is judged against the listing taken before them. State carries over
// from one Host call to the next.
TEST_F(EndToEndTest, PortsAreAddedListedConfiguredAndDeleted) {
  Outcome added = Host({"add-port", "Q7Line", "--address", "127.0.50.1"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "added port 'Q7Line' for the printer at 127.0.50.1\n");
  Outcome ports = Host({"ports"});
  ASSERT_EQ(ports.status, 0) << ports.err;
  EXPECT_NE(ports.out.find("FILE:  (Local Port)\n"), std::string::npos);
  EXPECT_NE(ports.out.find("Q7Line  (Q-7700 TCP/IP Port)  address 127.0.50.1\n"), std::string::npos);

  // One refused command each. The environment "Q7_USER=user" makes the command run without
  // administrator rights; an empty one leaves the default, which may change ports. "q7line"
  // against "Q7Line" shows that names are compared without case.
  struct Case {
    std::vector<std::string> args;
    std::string environment;
    std::string error;  // the line on stderr
  } refused[] = {
      {{"add-port", "q7line", "--address", "127.0.50.2"}, "", "q7host: Port q7line already exists.\n"},
      {{"add-port", "COM2:", "--address", "127.0.50.2"}, "", "q7host: Port COM2: already exists.\n"},
      {{"add-port", "Q7\\Sub", "--address", "127.0.50.2"}, "",
       "q7host: 'Q7\\Sub' is an invalid port name. (or '127.0.50.2' an invalid address) Names and addresses have 2 "
       "to 255 characters and no '\\'.\n"},
      {{"add-port", "Q7Other", "--address", "127.0.50.2"}, "Q7_USER=user",
       "q7host: changing ports needs an administrator\n"},
      {{"config-port", "Q7Line", "--address", "127.0.50.3"}, "Q7_USER=user",
       "q7host: changing ports needs an administrator\n"},
      {{"delete-port", "Q7Line"}, "Q7_USER=user", "q7host: changing ports needs an administrator\n"},
      {{"config-port", "Q7None", "--address", "127.0.50.3"}, "", "q7host: no port monitor has a port 'Q7None'\n"},
      {{"delete-port", "Q7None"}, "", "q7host: no port monitor has a port 'Q7None'\n"},
      {{"add-port"}, "", "q7host: usage: add-port NAME --address HOST\n"},
  };
  for (const Case& c : refused) {
    Outcome r = Host(c.args, c.environment);
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_EQ(r.err, c.error) << c.args[1];
  }
  // None of the refused commands changed anything.
  EXPECT_EQ(Host({"ports"}).out, ports.out);

  Outcome configured = Host({"config-port", "Q7Line", "--address", "127.0.50.4"});
  ASSERT_EQ(configured.status, 0) << configured.err;
  // The listing must show the new address, so this checks what was stored and not just the exit
  // status.
  EXPECT_NE(Host({"ports"}).out.find("Q7Line  (Q-7700 TCP/IP Port)  address 127.0.50.4\n"), std::string::npos);
  Outcome deleted = Host({"delete-port", "Q7Line"});
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(Host({"ports"}).out.find("Q7Line"), std::string::npos);
}

TEST_F(EndToEndTest, PrinterInstallsOnAnAddedNetworkPort) {
  // No --address is given: the name is itself an address, and the command accepts that.
  ASSERT_EQ(Host({"add-port", "127.0.50.5"}).status, 0);
  Outcome installed = Host({"install", "Net", "--model", "Q-7700-12", "--port", "127.0.50.5"});
  EXPECT_EQ(installed.status, 0) << installed.err;
  // A port that was never added must stop the install with status 2 and be named in the message.
  // The first printer must still be listed afterwards.
  Outcome unknown = Host({"install", "Nowhere", "--model", "Q-7700-12", "--port", "Q7Missing"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown port 'Q7Missing'"), std::string::npos);
  EXPECT_NE(Host({"printers"}).out.find("Net"), std::string::npos);
}

// A 1-bit image the print command reads (PBM, bytes of rows): a frame and stripes.
std::string WriteImage(const std::string& folder) {
  // 96 pixels make 12 whole bytes a row, so no row needs padding; 64 rows give 768 bytes of image
  // data.
  const int width = 96, height = 64;
  std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  // Rows 0, 1, 62 and 63 are solid, and so is the first byte of every row. Elsewhere bands of four
  // rows alternate: row 5 has 5 / 4 = 1, odd, so it gets 0xAA, while row 8 has 2, even, and stays
  // blank.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 8; ++x)
      pbm += static_cast<char>((y < 2 || y >= height - 2 || x == 0) ? 0xFF : ((y / 4) % 2 ? 0xAA : 0x00));
  std::string path = folder + "/label.pbm";
  // Binary mode keeps bytes from being translated as line ends. The temporary stream closes at the
  // end of this statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary) << pbm;
  return path;
}

struct Model {
  const char* name;
  const char* address;
};

// GoogleTest finds this by its name and argument type, and uses it to show the parameter readably
// instead of as raw bytes.
void PrintTo(const Model& model, std::ostream* out) { *out << model.name << " at " << model.address; }

class LabelOverTcp : public EndToEndTest, public ::testing::WithParamInterface<Model> {};

// Prints one image through two printers of the same model, one on a network port and one on a file
// port. The file serves as the expected result, so the test needs no stored sample of the job.
TEST_P(LabelOverTcp, ArrivesAsTheBytesTheFilePortWrites) {
  const Model& model = GetParam();
  // The listener must be running before the job is printed. Each model has its own loopback
  // address, so the cases do not share one.
  LoopbackPrinter printer(model.address);
  std::string error;
  ASSERT_TRUE(printer.Start(&error)) << error;
  ASSERT_EQ(Host({"add-port", "Q7Tcp", "--address", model.address}).status, 0);
  ASSERT_EQ(Host({"install", "Tcp Label", "--model", model.name, "--port", "Q7Tcp"}).status, 0);
  ASSERT_EQ(Host({"install", "File Label", "--model", model.name, "--port", "./label.prn"}).status, 0);
  std::string image = WriteImage(work_);
  Outcome viaFile = Host({"print", "File Label", "--image", image});
  ASSERT_EQ(viaFile.status, 0) << viaFile.err;
  Outcome viaTcp = Host({"print", "Tcp Label", "--image", image});
  ASSERT_EQ(viaTcp.status, 0) << viaTcp.err;
  // q7host ended its connection when it finished.
  ASSERT_TRUE(printer.WaitForClosedConnections(1, 5000));
  // The port was given as "./label.prn", and the file is expected in the test's work folder.
  std::string file = host::testing::ReadWholeFile(work_ + "/label.prn");
  ASSERT_FALSE(file.empty());

  // Fetched only after the wait for the closed connection, so that the list also holds the message
  // that ends it.
  auto messages = printer.Messages();
  std::vector<std::vector<uint8_t>> data;
  for (const auto& m : messages) {
    if (m.kind == MessageKind::Data) {
      EXPECT_LE(m.data.size(), host::testing::kLargestDataMessage);
      // The third header word has to state the length of the data that came with it.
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
  // Joins all but the first and last data messages: of five, those at 1, 2 and 3. How the job was
  // cut into messages does not matter, only the joined bytes.
  for (size_t i = 1; i + 1 < data.size(); ++i) job.append(data[i].begin(), data[i].end());
  // Sizes are compared first to give a readable failure; the bytes are compared inside
  // EXPECT_TRUE, which does not print two binary strings.
  EXPECT_EQ(job.size(), file.size());
  EXPECT_TRUE(job == file);
  printer.Stop();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, LabelOverTcp,
                         ::testing::Values(Model{"Q-7700-12ZK", "127.0.51.1"}, Model{"Q-7700-8ZK", "127.0.51.2"},
                                           Model{"Q-7700-12", "127.0.51.3"}, Model{"Q-7700-24", "127.0.51.4"},
                                           Model{"Q-7700-8", "127.0.51.5"}),
                         [](const ::testing::TestParamInfo<Model>& info) {
                           std::string name = info.param.name;
                           // Test names may not contain hyphens, so "Q-7700-12ZK" becomes
                           // "Q_7700_12ZK".
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace portmon::e2e
