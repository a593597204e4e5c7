// Writing a file whole or not at all, for commands that store what a user
// asked for: a temporary file beside it, renamed over it when complete.
#pragma once

#include <string>
#include <vector>

namespace host::cli {

bool WriteFileWhole(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error);

}  // namespace host::cli
