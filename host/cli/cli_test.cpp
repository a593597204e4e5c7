// q7host run as a separate process: installing a printer of every model and
// listing them, and bad input that is one line on stderr and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/terminal_text.h"
#include "q7/model_catalog.h"
#include "registry/test_root.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

namespace fs = std::filesystem;

using Outcome = host::testing::ProgramOutcome;

// Runs the built q7host in `cwd` with the given arguments.
Outcome Q7host(const std::string& cwd, const std::vector<std::string>& args) {
  return q7::testing::RunQ7Host(args, cwd);
}

// Gives each test its own empty work folder and a root path beside it. Only the work folder is
// created here; the root is left for q7host to make. State passes from one Host call to the next
// through that root on disk, since each call is a new process.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = tmp_.path() + "/work";
    root_ = tmp_.path() + "/root";
    fs::create_directories(work_);
  }
  Outcome Host(std::vector<std::string> args) {
    // The root option goes in front of the command. The vector is taken by value, so the caller's
    // list, often a row of a case table, stays as it was.
    args.insert(args.begin(), {"--root", root_});
    return Q7host(work_, args);
  }
  host::testing::TempRoot tmp_;  // only a scratch folder here: q7host runs in its own process
  std::string work_, root_;
};

// Every model of the catalogue.
const std::vector<const char*> kModels = [] {
  // Only the name pointers are copied; the text still belongs to the catalogue.
  std::vector<const char*> models;
  for (const auto& m : q7::catalog::kModels) models.push_back(m.name);
  return models;
}();

TEST_F(CommandLine, InstallsAPrinterOfEveryModelAndListsThem) {
  for (const char* model : kModels) {
    // The model's name goes into the printer name and the port file as well, so no two installs
    // collide.
    Outcome r = Host({"install", std::string("P ") + model, "--model", model, "--port", std::string("./") + model + ".prn"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
  Outcome list = Host({"printers"});
  ASSERT_EQ(list.status, 0) << list.err;
  for (const char* model : kModels) {
    // The trailing blank ends the name: without it the search for Q-7700-8 could stop at the line
    // of Q-7700-8ZK.
    std::string line_start = std::string("P ") + model + " ";
    size_t at = list.out.find(line_start);
    ASSERT_NE(at, std::string::npos) << list.out;
    std::string line = list.out.substr(at, list.out.find('\n', at) - at);
    EXPECT_NE(line.find(std::string(" ") + model + " "), std::string::npos) << line;
    // The port was given as ./ plus a file name, so it has to be resolved against the folder
    // q7host was started in, which is work_.
    EXPECT_NE(line.find(work_ + "/" + model + ".prn"), std::string::npos) << "the port is stored as an absolute path";
  }
  // The model's drivers are linked into the root's driver folder.
  EXPECT_TRUE(fs::is_symlink(root_ + "/windows/system32/spool/drivers/w32x86/3/Q-7700-8ZK/Q7XPA8UI.so"));
}

TEST_F(CommandLine, AnEmptyMachineSaysSo) {
  Outcome r = Host({"printers"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "no printers installed\n");
}

TEST_F(CommandLine, BadInputIsOneLineOnStderrExitTwoAndChangesNothing) {
  // This printer is what the "existing" row collides with; the different case of the first letter
  // shows that names are compared without regard to case. It also makes the listing taken below
  // non-empty.
  ASSERT_EQ(Host({"install", "Existing", "--model", "Q-7700-12", "--port", "./e.prn"}).status, 0);
  // Needed by the row whose port path names a folder instead of a file.
  fs::create_directories(work_ + "/a-folder");
  const std::string before = Host({"printers"}).out;
  struct Case {
    std::vector<std::string> args;
    // A fragment to be found anywhere in the error line, not the whole message.
    const char* says;
  };
  // Each row has one thing wrong and is otherwise acceptable, so the fragment shows that the
  // refusal came for that reason.
  const Case cases[] = {
      {{"install", "P", "--model", "Q-7700-99", "--port", "./p.prn"}, "unknown model 'Q-7700-99'"},
      {{"install", "P", "--port", "./p.prn"}, "--model"},
      {{"install", "P", "--model", "Q-7700-8"}, "--port"},
      {{"install", "--model", "Q-7700-8", "--port", "./p.prn"}, "usage: install"},
      {{"install", "P", "Q", "--model", "Q-7700-8", "--port", "./p.prn"}, "usage: install"},
      {{"install", "P", "--model"}, "needs a value"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "./p.prn", "--colour", "red"}, "unknown option --colour"},
      {{"install", "existing", "--model", "Q-7700-8", "--port", "./p.prn"}, "already installed"},
      {{"install", "A,B", "--model", "Q-7700-8", "--port", "./p.prn"}, "printer name 'A,B' holds ','"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "./missing/p.prn"}, "does not exist"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "./a-folder"}, "is a folder"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "COM9:"}, "unknown port 'COM9:'"},
      {{"printers", "extra"}, "usage: printers"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    // Adds the command line to any failure message in this pass; without it the checks below would
    // not tell which row failed.
    SCOPED_TRACE(shown);
    Outcome r = Host(c.args);
    EXPECT_EQ(r.status, 2);
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test.
    EXPECT_EQ(r.err.rfind("q7host: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  // Compared once after the whole table: a printer added or altered by one of the refused rows
  // would show up in the listing.
  EXPECT_EQ(Host({"printers"}).out, before);
}

// Input the command line once took without a word: each refused with one
// line that blames what is wrong, exit status 2, and nothing stored.
TEST_F(CommandLine, RefusesWhatItOnceTookSilentlyAndStoresNothing) {
  ASSERT_EQ(Host({"install", "Existing", "--model", "Q-7700-12", "--port", "./e.prn"}).status, 0);
  // The script has to exist, so that the print rows fail for their options and not for a missing
  // file. The temporary stream closes at the end of the statement, which puts the text on disk
  // before q7host runs.
  std::ofstream(work_ + "/label.q7s") << "rect 0 0 10 10\n";
  // Takes in ports and settings as well as printers, because the rows also try add-port and
  // settings --set. One row pairs a good Copies=2 with an unknown field, and the good half must
  // not be stored either.
  const auto store = [&] {
    return Host({"printers"}).out + Host({"ports"}).out + Host({"settings", "Existing"}).out;
  };
  const std::string before = store();
  struct Case {
    std::vector<std::string> args;
    std::string says;  // the whole line after "q7host: "
    // Host puts its own --root first, so the rows that test --root itself switch this off;
    // otherwise their option would be a second one.
    bool withRoot = true;
  };
  // The text "A\x07" "B" is split because a hex escape takes in every hex digit that follows, and
  // B is one. In the expected messages the doubled backslash stands for the visible characters
  // \x07, not for the raw byte. The bytes c0 80 are an overlong form of the zero character, which
  // UTF-8 forbids. The --port pair mixes the blank and the = spelling, which count as the same
  // option.
  const Case cases[] = {
      {{"install", " P", "--model", "Q-7700-8", "--port", "./p.prn"}, "printer name ' P' begins or ends with a blank"},
      {{"install", "P ", "--model", "Q-7700-8", "--port", "./p.prn"}, "printer name 'P ' begins or ends with a blank"},
      {{"install", "   ", "--model", "Q-7700-8", "--port", "./p.prn"}, "a printer name cannot be empty or only blanks"},
      {{"install", "", "--model", "Q-7700-8", "--port", "./p.prn"}, "a printer name cannot be empty or only blanks"},
      {{"install", "A\xff", "--model", "Q-7700-8", "--port", "./p.prn"}, "printer name 'A\\xff' is not valid UTF-8 text"},
      {{"install", "A\x07" "B", "--model", "Q-7700-8", "--port", "./p.prn"},
       "printer name 'A\\x07B' holds a control character (\\x07)"},
      {{"install", "A\\B", "--model", "Q-7700-8", "--port", "./p.prn"},
       "printer name 'A\\B' holds '\\' (names have no '\\' and no ',')"},
      {{"add-port", "Q7 ", "--address", "127.0.0.5"}, "port name 'Q7 ' begins or ends with a blank"},
      {{"add-port", " ", "--address", "127.0.0.5"}, "a port name cannot be empty or only blanks"},
      {{"add-port", "Q7,A", "--address", "127.0.0.5"}, "port name 'Q7,A' holds ',' (names have no '\\' and no ',')"},
      {{"add-port", "Q7\x1b[2J", "--address", "127.0.0.5"}, "port name 'Q7\\x1b[2J' holds a control character (\\x1b)"},
      {{"add-port", "Q7\xc0\x80", "--address", "127.0.0.5"}, "port name 'Q7\\xc0\\x80' is not valid UTF-8 text"},
      {{"add-port", "Q7Npa", "--address", ""},
       "'' is not a printer address: an address is a dotted IPv4 address or a host name, not empty"},
      {{"add-port", "Q7Npa", "--address", "a"}, "the printer address 'a' has 1 character (2 to 255 are taken)"},
      {{"install", "P", "--model", "Q-7700-8", "--model", "Q-7700-12", "--port", "./p.prn"}, "option --model is given twice"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "./p.prn", "--port=./q.prn"}, "option --port is given twice"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "LPT9:"},
       "unknown port 'LPT9:' (see q7host ports; add a network port with add-port, or give a file path for a file port, "
       "e.g. ./label.prn)"},
      {{"print", "Existing", "--script", "label.q7s", "--script", "label.q7s"}, "option --script is given twice"},
      {{"print", "Existing", "--image", "x.pgm", "--script", "label.q7s"},
       "--image and --script exclude each other: give one of them"},
      {{"status", "Q7Nowhere"}, "there is no port 'Q7Nowhere' (see q7host ports)"},
      {{"settings", "Existing", "--set", "Copies=0x10"}, "Copies: '0x10' is not a decimal number"},
      {{"settings", "Existing", "--set", "Copies=2", "NoSuchField"}, "unknown settings field 'NoSuchField'"},
      {{"settings", "Existing", "--list", "Copies", "--set", "Copies=2"},
       "--list shows one field's choices and goes with no other field or option"},
      {{"--root", "", "printers"}, "option --root needs a folder, not an empty text", false},
      {{"--root", "a", "--root=b", "printers"}, "option --root is given twice", false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    Outcome r = c.withRoot ? Host(c.args) : Q7host(work_, c.args);
    EXPECT_EQ(r.status, 2);
    // The whole of stderr is compared here, so any change to a message's wording has to be made in
    // the table too.
    EXPECT_EQ(r.err, "q7host: " + c.says + "\n");
    // The last character is left out because the closing line end is itself a control character.
    // If stderr were empty, the length would wrap round and substr would still give an empty text.
    EXPECT_TRUE(host::cli::IsUtf8(r.err) && host::cli::FirstControlCharacter(r.err.substr(0, r.err.size() - 1)) < 0)
        << "nothing raw reaches the terminal";
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_EQ(store(), before);
}

TEST_F(CommandLine, EveryCommandHasItsHelpAndTheProgramItsVersions) {
  for (const char* help : {"-h", "--help"}) {
    // Runs without --root on purpose: a root made by default would then appear in the work folder,
    // where the q7root check below looks for it.
    Outcome all = Q7host(work_, {help});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out.rfind("usage: q7host [--root DIR] <command>", 0), 0u) << all.out;
    for (const char* command : {"add-port", "config-port", "delete-port", "firmware", "install", "jobs",
                                "loopback-printer", "ports", "print", "printers", "properties", "settings", "status",
                                "testpage"}) {
      SCOPED_TRACE(command);
      // The line start, the indent and the closing blank together pin a whole entry, so "print" is
      // not satisfied by the entry for "printers".
      EXPECT_NE(all.out.find(std::string("\n  ") + command + " "), std::string::npos);
      // The help option comes last, after another option and its value, and still has to win over
      // the arguments before it.
      Outcome one = Q7host(work_, {command, "--model", "x", help});
      EXPECT_EQ(one.status, 0) << one.err;
      EXPECT_EQ(one.out.rfind(std::string("usage: q7host [--root DIR] ") + command, 0), 0u) << one.out;
    }
  }
  EXPECT_FALSE(fs::exists(work_ + "/q7root")) << "help touches no root";
  Outcome v = Q7host(work_, {"--version"});
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(v.out,
            "Q-7700 driver package 3.40\n"
            "  TWZRN: Q-7700 Status Language Monitor 1.02 (file version 1.2.0.0)\n"
            "  q7monnt: Q-7700 TCP/IP Port Monitor 1.1.0.3 (file version 1.1.0.3)\n");
}

// What `ports` lists can be used: a job for a device port goes to the
// root's device of that name, and fails in words where none is defined.
TEST_F(CommandLine, APrinterOnADevicePortPrintsToTheRootsDevice) {
  // Given in small letters; the listing below has to show the port as LPT2:, the system's own
  // spelling.
  ASSERT_EQ(Host({"install", "Dev", "--model", "Q-7700-12", "--port", "lpt2:"}).status, 0);
  EXPECT_NE(Host({"printers"}).out.find("Dev   Q-7700-12  LPT2:\n"), std::string::npos) << "stored as listed";
  std::ofstream(work_ + "/label.q7s") << "rect 0 0 10 10\n";
  Outcome none = Host({"print", "Dev", "--script", "label.q7s"});
  EXPECT_EQ(none.status, 2);
  // The job is number 1 because it is the first in a fresh root. A failed print does not lose the
  // job: the message names the commands that resend or delete it.
  EXPECT_EQ(none.err, "q7host: printer 'Dev' (port LPT2:): no device is defined for the port (the host root has no " +
                          root_ + "/devices/LPT2) [error 2]; it is kept as job 1: resend it with 'q7host jobs --resend 1' or "
                          "delete it with 'q7host jobs --delete 1'\n");
  fs::create_directories(root_ + "/devices");
  // Creates an empty file, which is enough to define the device. Its name is the port's without
  // the colon. Starting from zero bytes lets the size check at the end prove that the second print
  // wrote to it.
  std::ofstream(root_ + "/devices/LPT2").flush();
  Outcome sent = Host({"print", "Dev", "--script", "label.q7s"});
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_GT(fs::file_size(root_ + "/devices/LPT2"), 0u);
}

TEST_F(CommandLine, ListingsCutLongNamesToKeepTheirColumns) {
  const std::string longName(60, 'n');
  ASSERT_EQ(Host({"install", longName, "--model", "Q-7700-8", "--port", "./p.prn"}).status, 0);
  ASSERT_EQ(Host({"install", "Short", "--model", "Q-7700-12", "--port", "./s.prn"}).status, 0);
  const std::string out = Host({"printers"}).out;
  // The ellipsis is one character but three bytes in UTF-8, so this text is 32 characters and 34
  // bytes long. Padding counted in bytes would shift the columns after it.
  const std::string cut = std::string(31, 'n') + "\xE2\x80\xA6";  // 32 characters, the last an ellipsis
  EXPECT_NE(out.find(cut + "  Q-7700-8   " + work_ + "/p.prn\n"), std::string::npos) << out;
  // Both rows start their second column at the same place: 5 letters and 29 blanks make 34, as do
  // 32 characters and a gap of 2. The model column works alike: Q-7700-8 with 3 blanks and
  // Q-7700-12 with 2 both take 11.
  EXPECT_NE(out.find("Short" + std::string(29, ' ') + "Q-7700-12  " + work_ + "/s.prn\n"), std::string::npos) << out;
}

TEST_F(CommandLine, AnUnwritableRootIsRefused) {
  // A folder cannot be made beneath a plain file whatever the user's rights, so this fails even
  // for a superuser, whom read-only permissions would not stop.
  std::ofstream(tmp_.path() + "/plain-file") << "x";
  Outcome r = Q7host(work_, {"--root", tmp_.path() + "/plain-file/root", "install", "P", "--model", "Q-7700-8", "--port",
                         "./p.prn"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("root"), std::string::npos) << r.err;
  // Here --root is the last word, with no folder after it.
  r = Q7host(work_, {"--root"});
  EXPECT_EQ(r.status, 2);
}

TEST_F(CommandLine, AnInstallWhoseDriversCannotBeLinkedLeavesNoPrinter) {
  // A file where the model's driver folder belongs: the links cannot be made.
  std::string drivers = root_ + "/windows/system32/spool/drivers/w32x86/3";
  // Made by hand before q7host has run on this root, so that the obstacle is in place when the
  // install comes to its links.
  fs::create_directories(drivers);
  std::ofstream(drivers + "/Q-7700-8") << "in the way";
  Outcome r = Host({"install", "P", "--model", "Q-7700-8", "--port", "./p.prn"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot link the drivers"), std::string::npos) << r.err;
  // The same text as for an empty machine: the failed install must leave no printer record behind,
  // not even one without drivers.
  EXPECT_EQ(Host({"printers"}).out, "no printers installed\n");
}

}  // namespace
