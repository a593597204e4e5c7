// Message boxes without a screen: each is recorded (see message_box_record.h)
// and answered at once by its first button or by a test's answer, so code that
// reports a failure in a box runs to its end.
#include <mutex>

#include "kernel/call_record.h"
#include "kernel/text.h"
#include "plat/kernel.h"
#include "ui/message_box_record.h"

namespace host::ui {
namespace {

CallRecord<ShownMessageBox>& Log() {
  static auto* log = new CallRecord<ShownMessageBox>;
  return *log;
}

// The answers a test asked for, handed out in order.
struct Answers {
  std::mutex lock;
  std::deque<INT> buttons;
};

Answers& TheAnswers() {
  static auto* answers = new Answers;
  return *answers;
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
  Log().Add({owner, std::move(text), std::move(caption), type});
  Answers& a = TheAnswers();
  std::lock_guard g(a.lock);
  if (a.buttons.empty()) return FirstButton(type);
  const INT answer = a.buttons.front();
  a.buttons.pop_front();
  return answer;
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder() { Log().Open(); }

MessageBoxRecorder::~MessageBoxRecorder() {
  Log().Close();
  if (!Log().Recording()) Answer({});
}

std::vector<ShownMessageBox> MessageBoxRecorder::Boxes() const { return Log().Entries(); }

void MessageBoxRecorder::Answer(std::deque<INT> buttons) {
  Answers& a = TheAnswers();
  std::lock_guard g(a.lock);
  a.buttons = std::move(buttons);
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
