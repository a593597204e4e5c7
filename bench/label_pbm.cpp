// Writes a label-like 1-bit page (text-like strokes and a bar code, some 15
// % ink) as a binary PBM, the page the whole-print comparison prints:
//   label_pbm WIDTH HEIGHT FILE [SEED]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/ink_page.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: label_pbm WIDTH HEIGHT FILE [SEED]\n");
    return 2;
  }
  const long width = std::strtol(argv[1], nullptr, 10), height = std::strtol(argv[2], nullptr, 10);
  if (width <= 0 || height <= 0 || width > 100000 || height > 100000) {
    std::fprintf(stderr, "label_pbm: a size of 1 to 100000 dots, please\n");
    return 2;
  }
  const unsigned seed = argc > 4 ? unsigned(std::strtoul(argv[4], nullptr, 10)) : 7;
  const auto page = q7::testing::InkPage::Label(uint32_t(width), uint32_t(height), seed);
  FILE* out = std::fopen(argv[3], "wb");
  if (!out) {
    std::perror(argv[3]);
    return 1;
  }
  std::fprintf(out, "P4\n%u %u\n", page.width(), page.height());
  const size_t bytes = size_t(page.stride()) * page.height();
  const bool ok = std::fwrite(page.Row(0), 1, bytes, out) == bytes;
  std::printf("%s: %u x %u dots, %.1f %% ink\n", argv[3], page.width(), page.height(),
              100.0 * double(page.InkCount()) / (double(page.width()) * page.height()));
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
