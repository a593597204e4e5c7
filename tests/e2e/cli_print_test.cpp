// Printing a known image from the command line on each model: q7host
// installs a printer on a file port and prints a label image in every output
// mode and orientation; the port file is decoded and compared with the image
// turned the way the printer must see it.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/cli_printer_fixture.h"
#include "tests/support/expected_raster.h"
#include "tests/support/printer_stream_decoder.h"
#include "tests/support/viewer_stream_decoder.h"

namespace {

using q7::testing::CliModel;
using q7::testing::DotCanvas;
using q7::testing::InkPage;
using q7::testing::Mode;
using q7::testing::Orient;

// Checks q7host's output dot by dot against a picture the test works out itself. WritePbm and
// WritePng turn an InkPage into the input file, and OnPage places the same InkPage on a full page,
// from which ExpectedPrint makes the expected dots, so input and expectation share one source. The
// fixture's Run prints the file, and Printed decodes what PortBytes then finds. Since PortBytes
// returns the whole port file, a comparison only holds if the file contains the last job alone.
class CliPrint : public q7::testing::CliPrinterTest {
 protected:
  // The image as a binary PBM (1 = black).
  std::string WritePbm(const InkPage& image) {
    const std::string path = root_ + "/label.pbm";
    std::ofstream out(path, std::ios::binary);
    out << "P4\n# a test label\n" << image.width() << " " << image.height() << "\n";
    // All rows go out in one write, so they must lie one after another in memory and the stride
    // must equal P4's row length, the width rounded up to whole bytes: 6 bytes for 43 dots.
    out.write(reinterpret_cast<const char*>(image.Row(0)), std::streamsize(image.stride()) * image.height());
    return path;
  }
  // The image as an 8-bit grey PNG of black and white only.
  std::string WritePng(const InkPage& image) {
    const std::string path = root_ + "/label.png";
    std::vector<uint8_t> grey(size_t(image.width()) * image.height());
    for (uint32_t y = 0; y < image.height(); ++y)
      for (uint32_t x = 0; x < image.width(); ++x) grey[size_t(y) * image.width() + x] = image.At(x, y) ? 0 : 255;
    // libpng's simplified interface wants the structure zeroed and its version set before any
    // call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width();
    png.height = image.height();
    png.format = PNG_FORMAT_GRAY;
    // A row stride of 0 tells libpng that the rows are packed, as they are in grey. EXPECT is used
    // because ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, grey.data(), 0, nullptr));
    return path;
  }
};

// The whole page as the application drew it: the image at its top-left.
InkPage OnPage(const InkPage& image, uint32_t width, uint32_t height) {
  // Only ink is copied, so the rest of the page depends on a new InkPage being blank.
  InkPage page(width, height);
  for (uint32_t y = 0; y < image.height(); ++y)
    for (uint32_t x = 0; x < image.width(); ++x)
      if (image.At(x, y)) page.Set(x, y);
  return page;
}

// The dots come back even when decoding failed, so the caller has to test error before it trusts
// the canvas.
DotCanvas Printed(const std::vector<uint8_t>& bytes, Mode mode, std::string& error) {
  if (mode != Mode::kViewer) {
    const auto s = q7::testing::DecodePrinterStream(bytes);
    error = s.error;
    return s.Paint();
  }
  const auto v = q7::testing::DecodeViewerStreams(bytes);
  // A decoder error is passed on unchanged. The count matters only when decoding succeeded: two
  // good streams still give an error, because only the first is painted below.
  error = v.ok() && v.images.size() != 1 ? "one viewer stream expected" : v.error;
  DotCanvas canvas;
  if (!v.images.empty()) {
    for (size_t r = 0; r < v.images[0].rows.size(); ++r) canvas.PaintRow(0, long(r), v.images[0].rows[r]);
  }
  return canvas;
}

TEST_P(CliPrint, KnownImageInEveryModeAndOrientation) {
  const CliModel m = GetParam();
  // The default paper; the image covers its top-left part.
  const uint32_t across = q7::testing::PaperAcross(m), along = q7::testing::PaperAlong(m);
  // For a page 1120 dots across, the label is 563 wide, 70 whole bytes and 3 dots, so the last
  // byte of a row is only partly used.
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
  for (const Job& job : jobs) {
    SCOPED_TRACE(std::string(Name(job.mode)) + " " + Name(job.orient));
    std::vector<std::string> args = {"print", "Label", "--image", pbm};
    q7::testing::AddFormSetting(job.mode, args);
    // AddFormSetting gives SendForm=0 for both kNoComp and kNoCompRaw; this setting is what
    // separates them.
    args.insert(args.end(), {"--set", std::string("NoCompress=") + (job.mode == Mode::kNoCompRaw ? "1" : "0")});
    q7::testing::AddOrientSettings(job.orient, args);
    ASSERT_EQ(Run(args), 0) << Stderr();
    const bool landscape = job.orient != Orient::kPortrait;
    // In landscape the application's page has the paper's sides swapped: paper of 1120 x 800 dots
    // is drawn on as 800 x 1120.
    const InkPage page = OnPage(image, landscape ? along : across, landscape ? across : along);
    std::string error;
    const DotCanvas printed = Printed(PortBytes(), job.mode, error);
    ASSERT_TRUE(error.empty()) << error;
    const DotCanvas expected = q7::testing::ExpectedPrint(page, job.orient, job.mode, false);
    EXPECT_TRUE(printed == expected) << printed.Difference(expected);
  }
}

TEST_P(CliPrint, GreyPngOfBlackAndWhite) {
  const CliModel m = GetParam();
  const uint32_t across = q7::testing::PaperAcross(m), along = q7::testing::PaperAlong(m);
  const InkPage image = InkPage::Label(across / 3, along / 4, 3);
  // SendForm=1 is the value AddFormSetting uses for kTiff, hence the kTiff decoding below.
  ASSERT_EQ(Run({"print", "Label", "--image", WritePng(image), "--set", "SendForm=1", "--doc", "png label"}), 0)
      << Stderr();
  const InkPage page = OnPage(image, across, along);
  std::string error;
  const DotCanvas printed = Printed(PortBytes(), Mode::kTiff, error);
  ASSERT_TRUE(error.empty()) << error;
  const DotCanvas expected = q7::testing::ExpectedPrint(page, Orient::kPortrait, Mode::kTiff, false);
  EXPECT_TRUE(printed == expected) << printed.Difference(expected);
}

TEST_P(CliPrint, BadInputIsOneLineAndPrintsNothing) {
  const std::string bad = root_ + "/bad.pgm";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // q7host opens it. It holds a header and no pixels.
  std::ofstream(bad) << "P5\n99999 99999 255\n";
  EXPECT_NE(Run({"print", "Label", "--image", bad}), 0);
  EXPECT_NE(Stderr().find("too large"), std::string::npos) << Stderr();
  EXPECT_NE(Run({"print", "Label", "--image", root_ + "/missing.png"}), 0);
  EXPECT_NE(Run({"print", "Nobody", "--image", bad}), 0);
  // This image is valid, which leaves the unknown field as the reason to refuse the job.
  const std::string pbm = WritePbm(InkPage::Label(40, 20, 1));
  EXPECT_NE(Run({"print", "Label", "--image", pbm, "--set", "NoSuchField=1"}), 0);
  // One check covers all the runs above; a port file that was never created also reads as empty.
  EXPECT_TRUE(PortBytes().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryModel, CliPrint, ::testing::ValuesIn(q7::testing::kCliModels),
                         q7::testing::CliModelTestName);

}  // namespace
