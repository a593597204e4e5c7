// A file written whole or not at all.
#include "cli/whole_file.h"

#include <filesystem>
#include <fstream>

namespace host::cli {

// Writes the bytes to `path` + ".q7tmp" and renames that over `path` only after the flush
// succeeded and the inner scope closed the stream, so a failed write leaves the old file in place
// and sets *error.
bool WriteFileWhole(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error) {
  std::string temporary = path + ".q7tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out || !out.flush()) {
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
      *error = "cannot write " + path;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace host::cli
