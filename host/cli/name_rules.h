// The one rule for the names a user gives printers and ports: checked on the
// command line before anything is stored, so that a name that would look the
// same as another, or could not be typed again, is never taken.
#pragma once

#include <string>

namespace host::cli {

// Printer and port names: not empty, no blank at either end, UTF-8 text, no
// control character, no '\' and no ','. False with one line in *error;
// `what` names the thing ("printer name", "port name").
bool CheckName(const std::string& name, const std::string& what, std::string* error);

}  // namespace host::cli
