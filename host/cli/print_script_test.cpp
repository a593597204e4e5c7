// Drawing scripts: the parser's checks with their line numbers, and the
// example label printed from the command line on every model, its raster
// decoded from the port file and its printer commands found at the page end.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli/drawing_script.h"
#include "tests/support/printer_stream_decoder.h"
#include "registry/test_root.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

namespace fs = std::filesystem;
using host::cli::DrawingScript;
using q7::testing::DotCanvas;

struct BadLine {
  const char* script;
  const char* error;
};

class DrawingScriptErrors : public ::testing::TestWithParam<BadLine> {};

// The whole message is compared, so a change of wording in the parser has to be made in the table
// below too. The "." is the folder that relative image names are resolved against, which is why
// one case expects "./missing.pbm".
TEST_P(DrawingScriptErrors, NameTheLineAndTheReason) {
  DrawingScript script;
  std::string error;
  EXPECT_FALSE(DrawingScript::Parse(GetParam().script, ".", &script, &error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Parser, DrawingScriptErrors,
    ::testing::Values(BadLine{"rect 1 2 3 4\nrectangle 1 2 3 4", "line 2: unknown command 'rectangle'"},
                      BadLine{"# fine\n\nrect 1 2 3", "line 3: usage: rect LEFT TOP RIGHT BOTTOM"},
                      BadLine{"text 1 2 \"open", "line 1: a quoted text is not closed"},
                      BadLine{"text 1 2 \"\\q\"", "line 1: unknown escape \\q"},
                      BadLine{"text 1 2 \"\\x4\"", "line 1: \\x needs two hexadecimal digits"},
                      BadLine{"pen 3 purple", "line 1: usage: pen WIDTH [COLOUR] | pen none"},
                      BadLine{"brush grey 300", "line 1: grey 300 is out of range (0 to 255)"},
                      BadLine{"brush grey", "line 1: usage: brush COLOUR | brush hatch STYLE [COLOUR] | brush none"},
                      BadLine{"rect 0 0 99999999999999999999 10",
                              "line 1: 99999999999999999999 is out of range (numbers and lengths are -999999 to 999999)"},
                      BadLine{"font \"Sans\" 3mm turn 99999999999",
                              "line 1: 99999999999 is out of range (numbers and lengths are -999999 to 999999)"},
                      BadLine{"font \"Sans\" 1000000",
                              "line 1: 1000000 is out of range (numbers and lengths are -999999 to 999999)"},
                      BadLine{"font \"Sans\" -2mm", "line 1: the font size -2mm is not above 0"},
                      BadLine{"pen -3", "line 1: the pen width -3 is negative"},
                      BadLine{"rect 0x10 0 1 1", "line 1: usage: rect LEFT TOP RIGHT BOTTOM"},
                      BadLine{"line 0 0 inf 1", "line 1: usage: line X1 Y1 X2 Y2"},
                      BadLine{"polygon 1 2 3 4", "line 1: usage: polygon X Y X Y ..."},
                      BadLine{"region 1 2 3", "line 1: usage: region LEFT TOP RIGHT BOTTOM ..."},
                      BadLine{"font \"Helvetica\" 3mm wide", "line 1: unknown font option wide"},
                      BadLine{"passthrough \"\\u3042\"", "line 1: pass-through data are bytes: characters up to \\xff only"},
                      BadLine{"copies 0", "line 1: usage: copies N (1..9999)"},
                      BadLine{"line 1mm 2xx 3 4", "line 1: usage: line X1 Y1 X2 Y2"},
                      BadLine{"image 0 0 missing.pbm", "line 1: cannot open the image ./missing.pbm"},
                      BadLine{"\"rect\" 1 2 3 4", "line 1: a line starts with a command, not a quoted text"}));

// Scripts made to take time or memory without end are refused whole, with
// the line and the bound they pass.
TEST(DrawingScript, BoundsALineATextAndARegion) {
  std::string region = "region";
  // The <= makes one rectangle more than the limit. With 4096 allowed, that is 6 + 4097 * 8 =
  // 32782 bytes, far below the line limit of 1048576, so the region's own bound is the one that is
  // hit.
  for (size_t i = 0; i <= DrawingScript::kMaxRegionRects; ++i) region += " 0 0 2 2";
  // The first case breaks both the line and the text bound; its expected error shows that the line
  // length is checked first.
  const struct {
    std::string script;
    std::string error;
  } cases[] = {
      {"rect 1 1 2 2\ntext 0 0 \"" + std::string(2000000, 'x') + "\"", "line 2: a line has at most 1048576 bytes"},
      {"text 0 0 \"" + std::string(DrawingScript::kMaxTextChars + 1, 'x') + "\"",
       "line 1: a text has at most 16384 characters"},
      {"barcode 0 0 \"" + std::string(DrawingScript::kMaxTextChars + 1, 'x') + "\"",
       "line 1: a text has at most 16384 characters"},
      {region, "line 1: a region has at most 4096 rectangles"},
  };
  for (const auto& c : cases) {
    DrawingScript script;
    std::string error;
    EXPECT_FALSE(DrawingScript::Parse(c.script, ".", &script, &error));
    EXPECT_EQ(error, c.error);
  }
  // A text of exactly the limit must still parse, which pins the bound from the other side.
  DrawingScript script;
  std::string error;
  EXPECT_TRUE(DrawingScript::Parse("text 0 0 \"" + std::string(DrawingScript::kMaxTextChars, 'x') + "\"", ".",
                                   &script, &error))
      << error;
}

TEST(DrawingScript, TheExampleLabelReadsWhole) {
  DrawingScript script;
  std::string error;
  ASSERT_TRUE(DrawingScript::Load(std::string(Q7_SOURCE_DIR) + "/examples/label.q7s", &script, &error)) << error;
  EXPECT_GT(script.Steps(), 30u);
}

// The example label printed on a printer of each model.
struct Model {
  const char* name;
  double dpi;  // the model's resolution, written out here
};

class ExampleLabel : public ::testing::TestWithParam<Model> {
 protected:
  void SetUp() override {
    root_ = tmp_.path() + "/root";
    port_ = tmp_.path() + "/label.prn";
    auto r = Host({"install", "Label", "--model", GetParam().name, "--port", port_});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  host::testing::ProgramOutcome Host(std::vector<std::string> args) {
    // The root goes in front because q7host reads its own options only before the command name.
    args.insert(args.begin(), {"--root", root_});
    return q7::testing::RunQ7Host(args, tmp_.path());
  }
  // Rounds to the nearest dot. 10 mm is 120.08 dots at 305 dpi and gives 120; at 203 dpi it is
  // 79.92 and gives 80.
  LONG Dots(double mm) const { return LONG(std::lround(mm * GetParam().dpi / 25.4)); }
  // Ink of the box (mm), as a share of its dots.
  double Ink(const DotCanvas& c, double l, double t, double r, double b) const {
    // The right and bottom edges are left out, so boxes that touch share no dots. A box that
    // rounds to no dots gives 0 instead of dividing by zero.
    size_t ink = 0, all = 0;
    for (LONG y = Dots(t); y < Dots(b); ++y)
      for (LONG x = Dots(l); x < Dots(r); ++x) ink += c.Has(x, y), ++all;
    return all ? double(ink) / double(all) : 0;
  }

  host::testing::TempRoot tmp_;
  std::string root_, port_;
};

TEST_P(ExampleLabel, PrintsItsShapesTextAndPrinterCommands) {
  auto r = Host({"print", "Label", "--script", std::string(Q7_SOURCE_DIR) + "/examples/label.q7s"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = host::testing::ReadWholeFile(port_);
  const auto stream = q7::testing::DecodePrinterStream(std::vector<uint8_t>(out.begin(), out.end()));
  ASSERT_TRUE(stream.ok()) << stream.error;
  const DotCanvas dots = stream.Paint();

  // The frame's top edge runs the whole width; the region's two blocks are solid.
  for (LONG x = Dots(2); x < Dots(110); ++x) ASSERT_TRUE(dots.Has(x, Dots(2))) << x;
  // The blocks span 60 to 70 mm and 72 to 82 mm. The empty strip between them shows that the
  // region is not filled as one bounding box.
  EXPECT_EQ(Ink(dots, 60, 35, 70, 45), 1.0);
  EXPECT_EQ(Ink(dots, 72, 35, 82, 45), 1.0);
  EXPECT_EQ(Ink(dots, 70.5, 36, 71.5, 44), 0.0);
  // The header bar is black with the title's white letters in it.
  const double bar = Ink(dots, 3, 3, 109, 13);
  // Above 0.6 the bar is really filled; below 0.97 some dots were left white, which a bar without
  // its title would fail.
  EXPECT_GT(bar, 0.6);
  EXPECT_LT(bar, 0.97);
  // Hatched and grey areas are partly inked; text lines carry ink.
  const double hatch = Ink(dots, 87, 36, 105, 44);
  EXPECT_GT(hatch, 0.1);
  EXPECT_LT(hatch, 0.6);
  const double grey = Ink(dots, 62, 56, 86, 62);
  EXPECT_GT(grey, 0.1);
  EXPECT_LT(grey, 0.9);
  EXPECT_GT(Ink(dots, 5, 17, 50, 21), 0.05);
  EXPECT_GT(Ink(dots, 5, 24, 40, 28), 0.05);
  // Nothing is drawn where the bar code's text stands: the printer draws it.
  EXPECT_EQ(Ink(dots, 60, 68, 100, 76), 0.0);
  // The pieces must follow each other without a gap. At 305 dpi the position is H720 and V817
  // (720.47 and 816.54 rounded). "\x1b" stands in a literal of its own before "BC3" because B and
  // C are hexadecimal digits and would be read as part of the escape.
  const std::string commands = "\x1bH" + std::to_string(Dots(60)) + "\x1bV" + std::to_string(Dots(68)) +
                               "\x1b" "BC3,2,80,0,123456789012" "\x1bQ1" "\x1bZ";
  EXPECT_NE(out.find(commands), std::string::npos);
}

TEST_P(ExampleLabel, AScriptWithAMistakePrintsNothing) {
  const std::string bad = tmp_.path() + "/bad.q7s";
  std::ofstream(bad) << "rect 1 1 10 10\ntext 1 1 \"unclosed\n";
  auto r = Host({"print", "Label", "--script", bad});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("line 2: a quoted text is not closed"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
  auto both = Host({"print", "Label", "--script", bad, "--image", bad});
  EXPECT_NE(both.status, 0);
  // Holds for both runs above. An empty port file is accepted as well as a missing one, since only
  // printed bytes matter here.
  EXPECT_TRUE(!fs::exists(port_) || fs::file_size(port_) == 0);
}

// Hostile scripts from the command line end quickly: a region of many
// overlapping rectangles prints as their union, the longest text prints its
// start, and what passes the bounds is one line of error.
using HostileScript = ExampleLabel;

TEST_P(HostileScript, EndsQuicklyWithAPageOrAnError) {
  // The fixed seed gives the same rectangles on every run, so a failure can be repeated.
  std::mt19937 rng(11);
  // The farthest edge is 850 + 80 = 930, inside the 960 dots, and a size of at least 1 leaves no
  // rectangle empty.
  std::uniform_int_distribution<LONG> at(0, 850), size(1, 80);  // the label is 960 dots long
  for (size_t count : {size_t(1000), size_t(2000), DrawingScript::kMaxRegionRects + 1}) {
    std::vector<RECTL> rects;
    std::string script = "brush black\npen none\nregion";
    for (size_t i = 0; i < count; ++i) {
      const LONG x = at(rng), y = at(rng);
      // A braced list is evaluated left to right, so the width is drawn before the height and the
      // sequence stays fixed.
      rects.push_back(RECTL{x, y, x + size(rng), y + size(rng)});
      script += " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(rects.back().right) + " " +
                std::to_string(rects.back().bottom);
    }
    const std::string file = tmp_.path() + "/region.q7s";
    std::ofstream(file) << script << "\n";
    // Without this, output of an earlier round could be taken for this one's.
    fs::remove(port_);
    auto r = Host({"print", "Label", "--script", file});
    if (count > DrawingScript::kMaxRegionRects) {
      EXPECT_EQ(r.status, 2);
      // The region is the third line of the script built above. The whole of stderr is compared,
      // so a second line would fail as well.
      EXPECT_EQ(r.err, "q7host: script " + file + ", line 3: a region has at most 4096 rectangles\n");
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = host::testing::ReadWholeFile(port_);
    const auto stream = q7::testing::DecodePrinterStream(std::vector<uint8_t>(out.begin(), out.end()));
    ASSERT_TRUE(stream.ok()) << stream.error;
    // The union, painted rectangle by rectangle (all of them on the label).
    DotCanvas expected;
    // Setting a dot twice changes nothing, so this is a plain union with the right and bottom
    // edges left out. Coordinates without a unit are dots, which lets the script's numbers be used
    // directly.
    for (const RECTL& rc : rects)
      for (LONG y = rc.top; y < rc.bottom; ++y)
        for (LONG x = rc.left; x < rc.right; ++x) expected.Set(x, y);
    const DotCanvas dots = stream.Paint();
    // The whole canvases are compared, so ink outside the rectangles fails as well as a hole where
    // they overlap.
    EXPECT_TRUE(dots == expected) << count << " rectangles: " << dots.Difference(expected);
  }
  const std::string text = tmp_.path() + "/text.q7s";
  // Exactly the longest text the parser takes, much wider than the label. Only a successful end is
  // checked, not the ink.
  std::ofstream(text) << "font \"Arial\" 5mm\ntext 1mm 1mm \"" << std::string(DrawingScript::kMaxTextChars, 'W')
                      << "\"\n";
  auto r = Host({"print", "Label", "--script", text});
  EXPECT_EQ(r.status, 0) << r.err;
}

// The alias gives these tests a suite name of their own, so they run on this one model and not on
// the list below.
INSTANTIATE_TEST_SUITE_P(OneModel, HostileScript, ::testing::Values(Model{"Q-7700-12", 305}),
                         [](const auto&) { return std::string("Q_7700_12"); });

INSTANTIATE_TEST_SUITE_P(EveryModel, ExampleLabel,
                         ::testing::Values(Model{"Q-7700-12ZK", 305}, Model{"Q-7700-8ZK", 203}, Model{"Q-7700-12", 305},
                                           Model{"Q-7700-24", 610}, Model{"Q-7700-8", 203}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "Q-7700-12ZK" becomes "Q_7700_12ZK".
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
