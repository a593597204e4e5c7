// The message boxes a test's user has seen, from the host's record of the
// user interface.
#pragma once

#include <vector>

#include "windows/ui_record.h"

namespace testsheet {

inline std::vector<host::windows::UiEvent> MessageBoxes() {
  std::vector<host::windows::UiEvent> boxes;
  for (const host::windows::UiEvent& e : host::windows::UiEvents())
    if (e.kind == host::windows::UiEvent::Kind::MessageBox) boxes.push_back(e);
  return boxes;
}

}  // namespace testsheet
