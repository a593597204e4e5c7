// Message boxes without a screen, MessageBeep and WinHelpW: each is recorded
// (windows/ui_record.h, ui/message_box_record.h) and a box is answered at once
// by its first button or by a script's answer, so code that reports a failure
// in a box runs to its end.
#include <string>

#include "kernel/text.h"
#include "plat/kernel.h"
#include "plat/windows.h"
#include "ui/message_box_record.h"
#include "windows/ui_record.h"

namespace host::ui {

MessageBoxRecorder::MessageBoxRecorder() : start_(host::windows::UiEvents().size()) {}

MessageBoxRecorder::~MessageBoxRecorder() { host::windows::ClearMessageBoxAnswers(); }

std::vector<ShownMessageBox> MessageBoxRecorder::Boxes() const {
  std::vector<ShownMessageBox> boxes;
  std::vector<host::windows::UiEvent> events = host::windows::UiEvents();
  for (size_t i = start_; i < events.size(); ++i)
    if (events[i].kind == host::windows::UiEvent::Kind::MessageBox)
      boxes.push_back({events[i].owner, events[i].text, events[i].caption, events[i].type});
  return boxes;
}

void MessageBoxRecorder::Answer(std::deque<INT> buttons) {
  host::windows::ClearMessageBoxAnswers();
  for (INT b : buttons) host::windows::PushMessageBoxAnswer(b);
}

}  // namespace host::ui

using namespace host::windows;

namespace {

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text, host::WideLength(text)) : std::u16string(); }

std::u16string AnsiText(LPCSTR text) {
  if (!text) return {};
  INT n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(size_t(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(size_t(n - 1));
  return out;
}

INT ShowBox(HWND owner, std::u16string text, std::u16string caption, UINT type) {
  UiEvent e(UiEvent::Kind::MessageBox);
  e.owner = owner;
  e.text = std::move(text);
  // The platform's caption for a box given none.
  e.caption = caption.empty() ? u"Error" : std::move(caption);
  e.type = type;
  e.answer = TakeMessageBoxAnswer(type);
  INT answer = e.answer;
  RecordEvent(std::move(e));
  return answer;
}

}  // namespace

INT MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return ShowBox(owner, Text(text), Text(caption), type);
}

INT MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return ShowBox(owner, AnsiText(text), AnsiText(caption), type);
}

BOOL MessageBeep(UINT type) {
  UiEvent e(UiEvent::Kind::Beep);
  e.type = type;
  RecordEvent(std::move(e));
  return TRUE;
}

BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  UiEvent e(UiEvent::Kind::Help);
  e.owner = window;
  e.text = Text(helpFile);
  e.type = command;
  e.data = data;
  RecordEvent(std::move(e));
  return TRUE;
}
