// Printing a known image from the command line on each model: q7host
// installs a printer on a file port and prints a label image in every output
// mode and orientation; the port file is decoded and compared with the image
// turned the way the printer must see it.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/device/raster/testing/expected_raster.h"
#include "graphics/device/raster/testing/printer_stream_decoder.h"
#include "graphics/device/raster/testing/viewer_stream_decoder.h"

namespace {

namespace fs = std::filesystem;
using q7::testing::DotCanvas;
using q7::testing::InkPage;
using q7::testing::Mode;
using q7::testing::Orient;

// The five models with their resolutions, written out here (not read from
// the model tables the driver uses).
struct Model {
  const char* name;
  // Scales the paper to dots in the tests, so a wrong value here changes the expected page size.
  long dpi;
};
const Model kModels[] = {{"Q-7700-12ZK", 305}, {"Q-7700-8ZK", 203}, {"Q-7700-12", 305},
                         {"Q-7700-24", 610}, {"Q-7700-8", 203}};

// Each test runs with a private root directory and one freshly installed printer called Label, so
// no spool or port state passes from one model or test to the next.
class CliPrint : public ::testing::TestWithParam<Model> {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place with the name it creates.
    char dir[] = "/tmp/q7print-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    // Must be set before the install command, which hands this path over as the printer's port.
    port_ = root_ + "/label.prn";
    ASSERT_EQ(Run({"install", "Label", "--model", GetParam().name, "--port", port_}), 0);
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  int Run(const std::vector<std::string>& args) {
    // The command goes through the shell with every argument in single quotes, so an argument may
    // hold spaces but no single quote itself.
    std::string command = std::string(Q7HOST_PATH) + " --root '" + root_ + "'";
    for (const auto& a : args) command += " '" + a + "'";
    // Each run overwrites stderr.txt, so Stderr() must be read before the next Run.
    command += " >/dev/null 2>" + root_ + "/stderr.txt";
    const int status = std::system(command.c_str());
    // -1 lies outside the exit codes 0 to 255, so an abnormal end can't pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Stderr() {
    std::ifstream in(root_ + "/stderr.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A port file that doesn't exist reads as an empty vector, the same as one with no bytes.
  std::vector<uint8_t> PortBytes() {
    std::ifstream in(port_, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // The image as a binary PBM (1 = black).
  std::string WritePbm(const InkPage& image) {
    const std::string path = root_ + "/label.pbm";
    std::ofstream out(path, std::ios::binary);
    out << "P4\n# a test label\n" << image.width() << " " << image.height() << "\n";
    // One write for all rows: they must be contiguous, with a stride of (width + 7) / 8 bytes, as
    // P4 has no other row padding.
    out.write(reinterpret_cast<const char*>(image.Row(0)), std::streamsize(image.stride()) * image.height());
    return path;
  }
  // The image as an 8-bit grey PNG of black and white only.
  std::string WritePng(const InkPage& image) {
    const std::string path = root_ + "/label.png";
    std::vector<uint8_t> grey(size_t(image.width()) * image.height());
    for (uint32_t y = 0; y < image.height(); ++y)
      for (uint32_t x = 0; x < image.width(); ++x) grey[size_t(y) * image.width() + x] = image.At(x, y) ? 0 : 255;
    // libpng's simplified API needs the structure zeroed before the version and size are filled
    // in.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width();
    png.height = image.height();
    png.format = PNG_FORMAT_GRAY;
    // The row stride of 0 tells libpng the rows are packed at their width. EXPECT is used since
    // ASSERT can't return from a function with a result.
    EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, grey.data(), 0, nullptr));
    return path;
  }

  std::string root_, port_;
};

DotCanvas Printed(const std::vector<uint8_t>& bytes, Mode mode, std::string& error) {
  if (mode != Mode::kViewer) {
    const auto s = q7::testing::DecodePrinterStream(bytes);
    error = s.error;
    return s.Paint();
  }
  const auto v = q7::testing::DecodeViewerStreams(bytes);
  // The count is judged only on a stream that decoded; otherwise the decoder's own error is kept.
  error = v.ok() && v.images.size() != 1 ? "one viewer stream expected" : v.error;
  DotCanvas canvas;
  if (!v.images.empty()) {
    for (size_t r = 0; r < v.images[0].rows.size(); ++r) canvas.PaintRow(0, long(r), v.images[0].rows[r]);
  }
  return canvas;
}

TEST_P(CliPrint, KnownImageInEveryModeAndOrientation) {
  // Sizes are in tenths of a millimetre, 254 to the inch, rounded down: at 305 dpi 1120 * 305 /
  // 254 gives 1344 dots across and 960 along.
  const Model m = GetParam();
  // The default paper: 112 x 80 mm; the image covers its top-left part.
  const uint32_t across = uint32_t(1120 * m.dpi / 254), along = uint32_t(800 * m.dpi / 254);
  // At 305 dpi this is 675 x 321 dots; the width is no multiple of 8 on any of the models, so rows
  // end inside a byte.
  const InkPage image = InkPage::Label(across / 2 + 3, along / 3 + 1, 7);
  const std::string pbm = WritePbm(image);
  struct Job {
    Mode mode;
    Orient orient;
  };
  const Job jobs[] = {{Mode::kNoComp, Orient::kPortrait},      {Mode::kNoCompRaw, Orient::kPortrait},
                      {Mode::kTiff, Orient::kPortrait},        {Mode::kAdaptive, Orient::kPortrait},
                      {Mode::kViewer, Orient::kPortrait},      {Mode::kTiff, Orient::kLandscape90},
                      {Mode::kTiff, Orient::kLandscape270},    {Mode::kAdaptive, Orient::kLandscape90},
                      {Mode::kViewer, Orient::kLandscape270},  {Mode::kNoComp, Orient::kLandscape270}};
  // All jobs go to the same port file, and each comparison takes its whole content as the latest
  // job alone.
  for (const Job& job : jobs) {
    SCOPED_TRACE(std::string(Name(job.mode)) + " " + Name(job.orient));
    // Both uncompressed modes share form 0; NoCompress below tells them apart.
    const int form = job.mode == Mode::kTiff ? 1 : job.mode == Mode::kAdaptive ? 2 : job.mode == Mode::kViewer ? 3 : 0;
    std::vector<std::string> args = {"print", "Label", "--image", pbm, "--set", "SendForm=" + std::to_string(form),
                                     "--set", std::string("NoCompress=") + (job.mode == Mode::kNoCompRaw ? "1" : "0")};
    if (job.orient != Orient::kPortrait) {
      args.insert(args.end(), {"--set", "dmOrientation=2", "--set",
                               std::string("LandscapeRotate=") + (job.orient == Orient::kLandscape270 ? "1" : "0")});
    }
    ASSERT_EQ(Run(args), 0) << Stderr();
    // The whole page as the application drew it: the image at its top-left.
    const bool landscape = job.orient != Orient::kPortrait;
    // Landscape swaps the sides, so the page is built as drawn and ExpectedPrint does the turning.
    InkPage page(landscape ? along : across, landscape ? across : along);
    for (uint32_t y = 0; y < image.height(); ++y)
      for (uint32_t x = 0; x < image.width(); ++x)
        if (image.At(x, y)) page.Set(x, y);
    std::string error;
    const DotCanvas printed = Printed(PortBytes(), job.mode, error);
    ASSERT_TRUE(error.empty()) << error;
    const DotCanvas expected = q7::testing::ExpectedPrint(page, job.orient, job.mode, false);
    // EXPECT lets the remaining jobs run after a mismatch, while a failed run or decode ends the
    // test.
    EXPECT_TRUE(printed == expected) << printed.Difference(expected);
  }
}

TEST_P(CliPrint, GreyPngOfBlackAndWhite) {
  const Model m = GetParam();
  const uint32_t across = uint32_t(1120 * m.dpi / 254), along = uint32_t(800 * m.dpi / 254);
  const InkPage image = InkPage::Label(across / 3, along / 4, 3);
  ASSERT_EQ(Run({"print", "Label", "--image", WritePng(image), "--set", "SendForm=1", "--doc", "png label"}), 0)
      << Stderr();
  InkPage page(across, along);
  for (uint32_t y = 0; y < image.height(); ++y)
    for (uint32_t x = 0; x < image.width(); ++x)
      if (image.At(x, y)) page.Set(x, y);
  std::string error;
  const DotCanvas printed = Printed(PortBytes(), Mode::kTiff, error);
  ASSERT_TRUE(error.empty()) << error;
  const DotCanvas expected = q7::testing::ExpectedPrint(page, Orient::kPortrait, Mode::kTiff, false);
  EXPECT_TRUE(printed == expected) << printed.Difference(expected);
}

TEST_P(CliPrint, BadInputIsOneLineAndPrintsNothing) {
  const std::string bad = root_ + "/bad.pgm";
  // The temporary stream closes at the end of the statement, so the file is complete before Run.
  // Its header claims 9,999,800,001 pixels, more than 32 bits can count, with no pixel data behind
  // it.
  std::ofstream(bad) << "P5\n99999 99999 255\n";
  EXPECT_NE(Run({"print", "Label", "--image", bad}), 0);
  EXPECT_NE(Stderr().find("too large"), std::string::npos) << Stderr();
  EXPECT_NE(Run({"print", "Label", "--image", root_ + "/missing.png"}), 0);
  EXPECT_NE(Run({"print", "Nobody", "--image", bad}), 0);
  // A valid image, so the unknown field is what has to make this run fail.
  const std::string pbm = WritePbm(InkPage::Label(40, 20, 1));
  EXPECT_NE(Run({"print", "Label", "--image", pbm, "--set", "NoSuchField=1"}), 0);
  // Checked last, so it covers all the failed runs above; a port file never created passes too.
  EXPECT_TRUE(PortBytes().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryModel, CliPrint, ::testing::ValuesIn(kModels), [](const auto& info) {
  // Test names may hold only letters, digits and underscores: Q-7700-12ZK becomes Q_7700_12ZK.
  std::string n = info.param.name;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
});

}  // namespace
