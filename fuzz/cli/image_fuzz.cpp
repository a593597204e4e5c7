// Image files a user prints, of any bytes: PNG, PBM and PGM through the
// command line's reader. An image taken must be exactly what the engine is
// told it is; anything else is refused with a reason.
#include <cstdlib>
#include <fstream>
#include <string>

#include "cli/image_reader.h"
#include "fuzz/support/fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = q7fuzz::FuzzRoot() + "/image";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  host::cli::ImageBits image;
  std::string error;
  if (!host::cli::ReadImage(path, &image, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (image.width == 0 || image.height == 0 || image.width > host::cli::kMaxImageSide ||
      image.height > host::cli::kMaxImageSide || uint64_t(image.width) * image.height > host::cli::kMaxImagePixels)
    std::abort();
  const uint64_t rowBytes = image.grey ? image.width : (uint64_t(image.width) + 7) / 8;
  if (image.stride % 4 != 0 || image.stride < rowBytes) std::abort();
  if (image.bits.size() != uint64_t(image.stride) * image.height) std::abort();
  return 0;
}
