// q7host properties end to end on a ZK and a plain model: the pages of the
// document-defaults and printer sheets, actions on custom and tree pages, OK,
// Cancel, failed actions that store nothing, the DEVMODE returned, and the
// read-only sheets of an ordinary user.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "registry/test_root.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

namespace fs = std::filesystem;
using Outcome = host::testing::ProgramOutcome;

// Each test runs q7host several times against a fresh temporary root and judges it by exit status,
// printed text and dumped files. SetUp installs printer P for the model under test. After that,
// one run affects the next only through what it stored in the root, so the order of the Host calls
// in a test matters. The tests run once for each entry of kModels, which supplies the values that
// differ between the models.
struct Model {
  const char* name;
  // Length in bytes of the whole DEVMODE, checked against both the dumped file and the size the
  // program reports.
  size_t devmodeSize;
  // The three template numbers are strings because they are only pasted into the expected page
  // lines.
  const char* paper;
  const char* operation;
  const char* information;
};
const Model kModels[] = {{"Q-7700-12ZK", 2920, "1053", "3003", "118"}, {"Q-7700-24", 2872, "102", "116", "117"}};

class PropertiesCommand : public testing::TestWithParam<Model> {
 protected:
  // An ASSERT that fails here keeps the test body from running, so the tests can take the
  // installed printer for granted.
  void SetUp() override {
    work_ = tmp_.path() + "/work";
    root_ = tmp_.path() + "/root";
    fs::create_directories(work_);
    Outcome r = Host({"install", "P", "--model", GetParam().name, "--port", "./p.prn"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Puts --root in front of the command, so every run of a test shares one root. `env` is one
  // NAME=VALUE setting, such as "Q7_USER=user".
  Outcome Host(std::vector<std::string> args, const std::string& env = "") {
    args.insert(args.begin(), {"--root", root_});
    return q7::testing::RunQ7Host(args, work_, env);
  }
  // The name is relative to work_, as are the --dump arguments. A missing file gives an empty
  // vector, so check the size before indexing.
  std::vector<unsigned char> Read(const std::string& file) {
    std::ifstream in(work_ + "/" + file, std::ios::binary);
    // Stream-buffer iterators take the bytes as they are; formatted reading would skip those that
    // look like white space.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  host::testing::TempRoot tmp_;
  std::string work_, root_;
};

TEST_P(PropertiesCommand, DocumentDefaultsPagesAndOk) {
  const Model& m = GetParam();
  // The page actions visit all three pages, so each one's title and template number can be looked
  // for in a single run's output.
  Outcome r = Host({"properties", "P", "--do", "page:2", "--do", "page:3", "--do", "page:1", "--dump", "out.dm"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The three titles mean paper, operation and information, in the order of the template fields of
  // Model.
  EXPECT_TRUE(Has(r.out, std::string("page 1 \"用紙\" (template ") + m.paper + ")")) << r.out;
  EXPECT_TRUE(Has(r.out, std::string("page 2 \"動作\" (template ") + m.operation + ")")) << r.out;
  EXPECT_TRUE(Has(r.out, std::string("page 3 \"情報\" (template ") + m.information + ")")) << r.out;
  EXPECT_TRUE(Has(r.out, "  2009 list \"用紙名\"")) << r.out;
  // The line breaks on both sides demand a line that is only "OK", not the letters inside some
  // other text.
  EXPECT_TRUE(Has(r.out, "\nOK\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "stored the printer's DEVMODE (" + std::to_string(m.devmodeSize) + " bytes)")) << r.out;
  EXPECT_TRUE(Has(r.out, "broadcast WM_DEVMODECHANGE \"P\"")) << r.out;
  std::vector<unsigned char> dm = Read("out.dm");
  ASSERT_EQ(dm.size(), m.devmodeSize);
  uint32_t signature = 0;
  // The signature is the last four bytes, at offset 2916 of a 2920-byte DEVMODE, so a cut or
  // shifted dump fails here. The size assertion above keeps the offset from going below zero.
  std::memcpy(&signature, dm.data() + dm.size() - 4, 4);
  EXPECT_EQ(signature, 0x28116119u);
}

TEST_P(PropertiesCommand, FailedActionsAndCancelStoreNothing) {
  // Each row is an action and the text its error must contain. The targets are near misses where
  // possible: list 2009 exists but has no row 99, and page 1 exists but is not a tree page.
  const char* const failing[][2] = {{"page:9", "no page 9"},
                                    {"select:2009=99", "has no row 99"},
                                    {"text:4711=1", "no control 4711"},
                                    {"item:1=0", "not a tree page"},
                                    {"click:1038", "no control 1038"}};
  for (const auto& f : failing) {
    SCOPED_TRACE(f[0]);
    Outcome r = Host({"properties", "P", "--do", f[0], "--dump", "never.dm"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, f[1])) << r.err;
    EXPECT_TRUE(Has(r.err, "(nothing stored)")) << r.err;
    // One line break means the whole error is one line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(Has(r.out, "stored")) << r.out;
    // The runs share this file name, so a dump left by any of them would show here.
    EXPECT_FALSE(fs::exists(work_ + "/never.dm"));
  }
  // An unknown verb is tried apart from the table, since its message is checked for the action
  // text and not for "(nothing stored)".
  Outcome bad = Host({"properties", "P", "--do", "wiggle:3"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(Has(bad.err, "bad action 'wiggle:3'")) << bad.err;
  Outcome cancel = Host({"properties", "P", "--cancel", "--dump", "never.dm"});
  EXPECT_EQ(cancel.status, 2) << "a cancelled sheet returns no DEVMODE to dump";
  EXPECT_TRUE(Has(cancel.out, "\nCancel\n")) << cancel.out;
  EXPECT_FALSE(Has(cancel.out, "stored")) << cancel.out;
  EXPECT_EQ(Host({"properties", "Nobody"}).status, 2);
}

TEST_P(PropertiesCommand, PrinterSheetOfDialogPagesHasNothingToStore) {
  const Model& m = GetParam();
  // The printer sheet has one page, with the same template as page 3 of the document sheet.
  Outcome r = Host({"properties", "P", "--printer"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "sheet \"Printer\", 1 page(s)")) << r.out;
  EXPECT_TRUE(Has(r.out, std::string("page 1 \"情報\" (template ") + m.information + ")")) << r.out;
  EXPECT_TRUE(Has(r.out, "\nOK\n")) << r.out;
  // The Information page holds no settings and reports no result: the
  // common UI hands the sheet function no OK, so nothing is stored (the
  // printer tree's OK stores the tail: TreePagesAfterSwitchingTheSheetKind).
  EXPECT_FALSE(Has(r.out, "stored")) << r.out;
  EXPECT_FALSE(Has(r.out, "broadcast")) << r.out;
  // The sheet that has just succeeded must fail once a dump is asked for.
  EXPECT_EQ(Host({"properties", "P", "--printer", "--dump", "x.dm"}).status, 2);
}

TEST_P(PropertiesCommand, TreePagesAfterSwitchingTheSheetKind) {
  // The mode is stored in the root, so the runs that follow show tree pages.
  ASSERT_EQ(Host({"settings", "P", "--set", "PropSheetMode=1"}).status, 0);
  // Item 1 takes a choice counted from 0, item 3 a number: "item:1=1" picks the second orientation
  // and "item:3=5" sets five copies.
  Outcome tree = Host({"properties", "P", "--do", "item:1=1", "--do", "item:3=5", "--do", "about", "--dump", "t.dm"});
  ASSERT_EQ(tree.status, 0) << tree.err;
  EXPECT_TRUE(Has(tree.out, "page 1 \"Advanced\" (tree)")) << tree.out;
  EXPECT_TRUE(Has(tree.out, "item 1 2states \"Orientation\"")) << tree.out;
  std::vector<unsigned char> dm = Read("t.dm");
  // Bytes 76 and 86 are the low bytes of dmOrientation and dmCopies; 88 bytes reach just past
  // dmCopies.
  ASSERT_GE(dm.size(), 88u);
  // Choice 1 in the tree becomes 2 in the DEVMODE, where orientations count from 1.
  EXPECT_EQ(dm[76], 2) << "landscape";
  EXPECT_EQ(dm[86], 5) << "copies";
  // A two-state item has choices 0 and 1, so 2 is the first one out of range.
  Outcome bad = Host({"properties", "P", "--do", "item:1=2"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(Has(bad.err, "has no choice 2")) << bad.err;
  // The printer tree switches back to the dialog pages.
  Outcome back = Host({"properties", "P", "--printer", "--do", "item:121=1"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(Has(back.out, "page 1 \"Device Settings\" (tree)")) << back.out;
  EXPECT_TRUE(Has(back.out, "stored printer data \"Private DevMode\"")) << back.out;
  EXPECT_TRUE(Has(back.out, "broadcast WM_DEVMODECHANGE \"P\"")) << back.out;
  // Cancelling makes this run only look: three pages show that the switch made by the run before
  // was stored.
  Outcome pages = Host({"properties", "P", "--cancel"});
  EXPECT_TRUE(Has(pages.out, "3 page(s)")) << pages.out;
}

TEST_P(PropertiesCommand, TreeItemsTheirDialogsAndTheHalftoneRecords) {
  ASSERT_EQ(Host({"settings", "P", "--set", "PropSheetMode=1"}).status, 0);
  // The "dialog:" action comes before "item:9=10" because it is the answer waiting for the dialog
  // which that choice opens: 500 and 700 are typed in, and click:1 closes it with 1. "push:107"
  // and "about" get no prepared answer, and their dialogs close with 2.
  Outcome doc = Host({"properties", "P", "--do", "dialog:text:1031=500;text:1034=700;click:1", "--do", "item:9=10",
                      "--do", "item:101=1", "--do", "push:102=contrast:20,tint:-7", "--do", "push:107", "--do",
                      "about", "--do", "page:1", "--dump", "tree.dm"});
  ASSERT_EQ(doc.status, 0) << doc.err;
  // The colour adjustment travels in the private part: contrast at byte 300, tint at 306.
  std::vector<unsigned char> dm = Read("tree.dm");
  ASSERT_EQ(dm.size(), GetParam().devmodeSize);
  // The bytes are joined low one first, and the cast restores the sign: -7 is stored as F9 FF,
  // which joins to 65529 and becomes -7 again as int16_t.
  EXPECT_EQ(int16_t(dm[300] | dm[301] << 8), 20);
  EXPECT_EQ(int16_t(dm[306] | dm[307] << 8), -7);
  // The lines come from the page both before and after the actions, which is why item 9 is
  // expected once with its button disabled and once enabled.
  const char* const shown[] = {
      "item 9 list \"Paper Size\" [extpush \"Edit Custom Paper\" disabled]",
      "      *[10] User Define",
      "item 3 updown \"Copy Count\" = \"1\" (1..9999)",
      "item 101 combo \"Surface To Print\"",
      "item 107 push \"Control Dialog\" (callback)",
      "dialog \"Custom Paper Size\" (template 115) closed with 1",
      "dialog \"Halftone Color Adjustment\" closed with 1: ",
      "contrast 20 brightness 0 colorfulness 0 tint -7",
      "dialog \"Control Dialog\" (template 101) closed with 2",
      "dialog \"About...\" (template 100) closed with 2",
      // The page shown again: the extension enabled, colour text off with Gray -> Mono.
      "item 9 list \"Paper Size\" [extpush \"Edit Custom Paper\"]\n",
      "item 104 2states \"Color Text\" (disabled)",
  };
  // Each line is looked for anywhere in the output; their order is not checked.
  for (const char* line : shown) EXPECT_TRUE(Has(doc.out, line)) << line << "\n" << doc.out;
  // A separate run proves the values were stored. Row 10, "User Define", is saved as paper size
  // 256: the row number is not the paper code.
  Outcome settings = Host({"settings", "P"});
  for (const char* field : {"PaperSize = 256", "CustomWidth = 500", "CustomLength = 700", "SurfaceToPrint = 1"})
    EXPECT_TRUE(Has(settings.out, field)) << settings.out;

  // 101 is the first value above the range.
  Outcome failing = Host({"properties", "P", "--do", "push:102=contrast:101"});
  EXPECT_EQ(failing.status, 2);
  EXPECT_TRUE(Has(failing.err, "contrast 101 is outside -100..100")) << failing.err;
  // An answer that no dialog takes up is an error, so a mistyped script cannot pass unnoticed.
  Outcome unused = Host({"properties", "P", "--do", "dialog:click:1"});
  EXPECT_EQ(unused.status, 2);
  EXPECT_TRUE(Has(unused.err, "no dialog opened")) << unused.err;

  // "item:121=1" also switches back to the dialog pages, which the last check of this test relies
  // on.
  Outcome printer = Host({"properties", "P", "--printer", "--do", "push:120=pattern:3", "--do", "item:121=1"});
  ASSERT_EQ(printer.status, 0) << printer.err;
  EXPECT_TRUE(Has(printer.out, "item 120 push \"Halftone Setup\" (htsetup) = \"dpi ")) << printer.out;
  EXPECT_TRUE(Has(printer.out, "dialog \"Halftone Setup\" closed with 1: ")) << printer.out;
  EXPECT_TRUE(Has(printer.out, " pattern 3 ")) << printer.out;
  // The stored tail begins with the device's halftone setup: its pattern size at byte 4.
  ASSERT_EQ(Host({"settings", "P", "--dump-tail", "tail.bin"}).status, 0);
  std::vector<unsigned char> tail = Read("tail.bin");
  ASSERT_EQ(tail.size(), 416u);
  // A 32-bit number with its low byte first, so pattern 3 reads as 3 | 0 | 0 | 0.
  EXPECT_EQ(tail[4] | tail[5] << 8 | tail[6] << 16 | tail[7] << 24, 3);
  EXPECT_TRUE(Has(Host({"properties", "P", "--cancel"}).out, "3 page(s)"));
}

TEST_P(PropertiesCommand, OrdinaryUserChangesNoTreeItem) {
  // Run without Q7_USER, so the change is allowed. Paper size 256 is the user-defined one, for
  // which the "Edit Custom Paper" button is enabled; the "extpush:9" run below needs that.
  ASSERT_EQ(Host({"settings", "P", "--set", "PropSheetMode=1", "--set", "dmPaperSize=256"}).status, 0);
  // One plain choice and one push item with a record, as both ways of changing an item must be
  // refused.
  for (const char* action : {"item:1=1", "push:102=contrast:5"}) {
    Outcome r = Host({"properties", "P", "--do", action}, "Q7_USER=user");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "cannot be changed (the sheet is read-only)")) << r.err;
  }
  Outcome dialogs = Host({"properties", "P", "--do", "dialog:select:1029=2;click:1", "--do", "push:107"}, "Q7_USER=user");
  EXPECT_EQ(dialogs.status, 2);
  EXPECT_TRUE(Has(dialogs.err, "control 1029 is disabled")) << "the output form is not this user's to change";
  // The same actions without Q7_USER succeed, so the refusal above comes from the user and not
  // from the script.
  Outcome admin = Host({"properties", "P", "--do", "dialog:select:1029=2;click:1", "--do", "push:107"});
  ASSERT_EQ(admin.status, 0) << admin.err;
  EXPECT_TRUE(Has(Host({"settings", "P", "SendForm"}).out, "SendForm = 2")) << "the control dialog's OK";
  // Opening dialogs without changing anything is allowed to the ordinary user: the run succeeds
  // and stores nothing.
  Outcome opened = Host({"properties", "P", "--do", "extpush:9", "--do", "push:107"}, "Q7_USER=user");
  ASSERT_EQ(opened.status, 0) << opened.err;
  EXPECT_TRUE(Has(opened.out, "(template 115)")) << opened.out;
  EXPECT_FALSE(Has(opened.out, "stored")) << opened.out;
}

TEST_P(PropertiesCommand, OrdinaryUserGetsReadOnlySheets) {
  Outcome doc = Host({"properties", "P"}, "Q7_USER=user");
  // Looking at a read-only sheet is no error: the status is 0, and only the missing "stored" lines
  // differ from a normal OK.
  ASSERT_EQ(doc.status, 0) << doc.err;
  EXPECT_TRUE(Has(doc.out, "read-only")) << doc.out;
  EXPECT_FALSE(Has(doc.out, "stored")) << doc.out;
  Outcome printer = Host({"properties", "P", "--printer"}, "Q7_USER=user");
  ASSERT_EQ(printer.status, 0) << printer.err;
  EXPECT_FALSE(Has(printer.out, "stored")) << printer.out;
  EXPECT_FALSE(Has(printer.out, "broadcast")) << printer.out;
}

// Test names may hold only letters, digits and underscores, so "Q-7700-24" becomes "Q_7700_24".
INSTANTIATE_TEST_SUITE_P(Models, PropertiesCommand, testing::ValuesIn(kModels),
                         [](const testing::TestParamInfo<Model>& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
