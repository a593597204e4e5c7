// Message boxes without a screen: each is recorded (see message_box_record.h)
// and answered at once by its first button or by a test's answer, so code that
// reports a failure in a box runs to its end.
#include <mutex>

#include "kernel/text.h"
#include "plat/kernel.h"
#include "ui/message_box_record.h"

namespace host::ui {
namespace {

struct BoxLog {
  std::mutex lock;
  int recorders = 0;
  std::vector<ShownMessageBox> boxes;
  std::deque<INT> answers;
};

BoxLog& Log() {
  static auto* log = new BoxLog;
  return *log;
}

INT FirstButton(UINT type) {
  switch (type & 0xF) {
    case MB_YESNO: return IDYES;
    default: return IDOK;
  }
}

std::u16string Ansi(LPCSTR text) {
  if (!text) return {};
  const INT n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::u16string wide(size_t(n > 0 ? n : 1), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  wide.resize(WideLength(wide.c_str()));
  return wide;
}

INT Show(HWND owner, std::u16string text, std::u16string caption, UINT type) {
  BoxLog& l = Log();
  std::lock_guard g(l.lock);
  if (l.recorders > 0) l.boxes.push_back({owner, std::move(text), std::move(caption), type});
  if (l.answers.empty()) return FirstButton(type);
  const INT answer = l.answers.front();
  l.answers.pop_front();
  return answer;
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder() {
  BoxLog& l = Log();
  std::lock_guard g(l.lock);
  ++l.recorders;
  l.boxes.clear();
}

MessageBoxRecorder::~MessageBoxRecorder() {
  BoxLog& l = Log();
  std::lock_guard g(l.lock);
  if (--l.recorders == 0) l.boxes.clear(), l.answers.clear();
}

std::vector<ShownMessageBox> MessageBoxRecorder::Boxes() const {
  BoxLog& l = Log();
  std::lock_guard g(l.lock);
  return l.boxes;
}

void MessageBoxRecorder::Answer(std::deque<INT> buttons) {
  BoxLog& l = Log();
  std::lock_guard g(l.lock);
  l.answers = std::move(buttons);
}

}  // namespace host::ui

INT MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return host::ui::Show(owner, text ? std::u16string(text) : std::u16string(),
                        caption ? std::u16string(caption) : std::u16string(u"Error"), type);
}

INT MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return host::ui::Show(owner, host::ui::Ansi(text), caption ? host::ui::Ansi(caption) : std::u16string(u"Error"),
                        type);
}
