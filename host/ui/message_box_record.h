// Test control of the message boxes: the boxes shown (owner, texts as UTF-16,
// type) since a recorder was made, and the answers of the next boxes; a box
// without an answer takes the first button of its kind. The whole record of
// the user interface, with beeps, help and dialogs, is windows/ui_record.h.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "plat/message_box.h"

namespace host::ui {

struct ShownMessageBox {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
};

class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
  std::vector<ShownMessageBox> Boxes() const;
  // The buttons the next boxes are answered with, in order.
  void Answer(std::deque<INT> buttons);

 private:
  size_t start_;
};

}  // namespace host::ui
