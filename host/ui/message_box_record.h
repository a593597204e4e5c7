// Test control of the message boxes: every box shown is recorded (owner,
// texts as UTF-16, type) while a recorder lives, and answered by the first
// button of its kind unless the recorder was given answers to hand out.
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
};

}  // namespace host::ui
