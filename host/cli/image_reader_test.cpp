// The image reader of `q7host print`: netpbm files in their ASCII and binary
// forms, PNG colour and alpha, and files that must be refused.
#include "cli/image_reader.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace host::cli {
namespace {

// Writes small image files into a temporary folder and compares what ReadImage makes of them with
// pixels worked out by hand. The fixture makes a new folder for each test and removes it
// afterwards; Write puts a file there and returns its path. White hides the difference between bit
// and byte rows, so the bitmap test can ask about single pixels.
class ImageReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char dir[] = "/tmp/q7image-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code, a failed removal does not throw out of the teardown.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // path is used.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir_;
};

bool White(const ImageBits& im, uint32_t x, uint32_t y) {
  const uint8_t* row = im.bits.data() + size_t(y) * im.stride;
  return im.grey ? row[x] == 255 : (row[x / 8] & (0x80 >> (x % 8))) != 0;
}

TEST_F(ImageReader, BitmapsInBothForms) {
  // The same 10 x 2 picture: black at (0,0), (9,0) and (4,1).
  const std::string ascii = "P1\n# comment\n10 2\n1 0 0 0 0 0 0 0 0 1\n0000100000\n";
  // Bytes are added as single chars because a zero byte inside a literal would end the string
  // early. Row 0 is 0x80 0x40 for x = 0 and 9, row 1 is 0x08 0x00 for x = 4.
  const std::string binary = std::string("P4 10 2\n") + char(0x80) + char(0x40) + char(0x08) + char(0x00);
  for (const std::string& bytes : {ascii, binary}) {
    ImageBits im;
    std::string error;
    ASSERT_TRUE(ReadImage(Write("a.pbm", bytes), &im, &error)) << error;
    EXPECT_FALSE(im.grey);
    EXPECT_EQ(im.width, 10u);
    EXPECT_EQ(im.height, 2u);
    EXPECT_EQ(im.stride % 4, 0u);
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 10; ++x) {
        const bool black = (x == 0 && y == 0) || (x == 9 && y == 0) || (x == 4 && y == 1);
        EXPECT_EQ(White(im, x, y), !black) << x << "," << y;
      }
    // Row padding is white.
    EXPECT_TRUE(White(im, 12, 0));
  }
}

// The third case has two-byte samples: 0x03E8 is 1000, the maximum, and 0x01F4 is 500, which
// scales to 127.5 and is cut to 127.
TEST_F(ImageReader, GreyMapsScaleToTheirMaximum) {
  struct Case {
    std::string bytes;
    std::vector<uint8_t> expect;
  } cases[] = {
      {"P2\n3 1\n15\n0 15 5\n", {0, 255, 85}},
      {std::string("P5\n3 1\n255\n") + char(0) + char(200) + char(255), {0, 200, 255}},
      {std::string("P5\n2 1\n1000\n") + char(0x03) + char(0xE8) + char(0x01) + char(0xF4), {255, 127}},
  };
  for (const auto& c : cases) {
    ImageBits im;
    std::string error;
    ASSERT_TRUE(ReadImage(Write("g.pgm", c.bytes), &im, &error)) << error;
    ASSERT_TRUE(im.grey);
    // Compares only the pixels, not the padding that fills the row up to four bytes.
    EXPECT_EQ(std::vector<uint8_t>(im.bits.begin(), im.bits.begin() + c.expect.size()), c.expect);
  }
}

TEST_F(ImageReader, PngColoursBecomeGreyOnWhite) {
  // Red, green, blue, and a fully transparent pixel.
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = 4;
  png.height = 1;
  png.format = PNG_FORMAT_RGBA;
  const std::string path = dir_ + "/c.png";
  ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgba, 0, nullptr));
  ImageBits im;
  std::string error;
  ASSERT_TRUE(ReadImage(path, &im, &error)) << error;
  ASSERT_TRUE(im.grey);
  // The expected greys are 79, 143 and 31; the transparent pixel is black in the file and must
  // still come out white.
  EXPECT_EQ(im.bits[0], (5 * 255) >> 4);
  EXPECT_EQ(im.bits[1], (9 * 255) >> 4);
  EXPECT_EQ(im.bits[2], (2 * 255) >> 4);
  EXPECT_EQ(im.bits[3], 255);
}

// Each file must fail with a reason that fits on one line. The P5 case has no pixels at all, but
// its size is refused before the data are looked at.
TEST_F(ImageReader, RefusesWhatItCannotTake) {
  const char* cases[] = {
      "",                        // empty file
      "GIF89a",                  // another format
      "P3\n1 1\n255\n0 0 0\n",   // colour netpbm is not taken
      "P1\n",                    // no size
      "P1\n2 2\n1 0 1\n",        // cut short
      "P4\n16 2\n\x01",          // cut short
      "P2\n1 1\n0\n0\n",         // maximum 0
      "P2\n1 1\n70000\n5\n",     // maximum too large
      "P2\n1 1\n10\n11\n",       // sample above the maximum
      "P5\n20000 20000 255\n",   // too large
      "P1\n0 5\n",               // empty
      "\x89PNG\r\n\x1a\nbroken", // not a PNG after all
  };
  for (const char* bytes : cases) {
    ImageBits im;
    std::string error;
    EXPECT_FALSE(ReadImage(Write("x.img", bytes), &im, &error)) << "accepted: " << bytes;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  ImageBits im;
  std::string error;
  // A path that does not exist must fail as well.
  EXPECT_FALSE(ReadImage(dir_ + "/none.png", &im, &error));
}

}  // namespace
}  // namespace host::cli
