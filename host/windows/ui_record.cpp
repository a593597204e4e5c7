// The record of user-interface events and the scripts that answer for the
// user. One record per process: the host's user sits at one desk.
#include "windows/ui_record.h"

#include <mutex>

#include "kernel/text.h"

namespace host::windows {
namespace {

// Keeps the events in the order they were recorded, next to two queues that stand for the user:
// message box answers and dialog scripts. Tests push onto the queues, and the Take functions
// consume one entry per box or dialog. One mutex guards all of this state. Readers get copies, and
// listeners and scripts are handed out of the lock before they run, so they may call back into
// these functions.
struct Record {
  std::mutex lock;
  std::vector<UiEvent> events;
  std::function<void(const UiEvent&)> listener;
  std::deque<INT> answers;
  std::deque<DialogScript> scripts;
};
Record& TheRecord() {
  // Never deleted, so destructors of other static objects can still record events at process exit.
  static Record* r = new Record;
  return *r;
}

}  // namespace

std::vector<UiEvent> UiEvents() {
  Record& r = TheRecord();
  std::lock_guard guard(r.lock);
  return r.events;
}

void ClearUiEvents() {
  Record& r = TheRecord();
  std::lock_guard guard(r.lock);
  r.events.clear();
}

void SetUiEventListener(std::function<void(const UiEvent&)> listener) {
  Record& r = TheRecord();
  std::lock_guard guard(r.lock);
  r.listener = std::move(listener);
}

void PushMessageBoxAnswer(INT button) {
  Record& r = TheRecord();
  std::lock_guard guard(r.lock);
  r.answers.push_back(button);
}

void ClearMessageBoxAnswers() {
  Record& r = TheRecord();
  std::lock_guard guard(r.lock);
  r.answers.clear();
}

INT FirstButton(UINT type) {
  // The mask drops icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24, masked to 4,
  // which gives IDYES. A style outside the list falls to IDOK.
  switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

bool IsButtonOf(UINT type, INT button) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return button == IDOK;
    case MB_OKCANCEL: return button == IDOK || button == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return button == IDABORT || button == IDRETRY || button == IDIGNORE;
    case MB_YESNOCANCEL: return button == IDYES || button == IDNO || button == IDCANCEL;
    case MB_YESNO: return button == IDYES || button == IDNO;
    case MB_RETRYCANCEL: return button == IDRETRY || button == IDCANCEL;
    default: return false;
  }
}

INT TakeMessageBoxAnswer(UINT type) {
  Record& r = TheRecord();
  std::lock_guard guard(r.lock);
  INT answer = FirstButton(type);
  if (!r.answers.empty()) {
    if (IsButtonOf(type, r.answers.front())) answer = r.answers.front();
    // An answer that does not fit is used up too. With IDNO and IDYES queued, an MB_OK box returns
    // IDOK and drops IDNO, and a following MB_YESNO box gets IDYES.
    r.answers.pop_front();
  }
  return answer;
}

void PushDialogScript(DialogScript script) {
  Record& r = TheRecord();
  std::lock_guard guard(r.lock);
  r.scripts.push_back(std::move(script));
}

void ClearDialogScripts() {
  Record& r = TheRecord();
  std::lock_guard guard(r.lock);
  r.scripts.clear();
}

DialogScript TakeDialogScript() {
  Record& r = TheRecord();
  std::lock_guard guard(r.lock);
  // A null script tells the caller that nothing is queued; test it before calling.
  if (r.scripts.empty()) return nullptr;
  DialogScript s = std::move(r.scripts.front());
  r.scripts.pop_front();
  return s;
}

void RecordEvent(UiEvent event) {
  Record& r = TheRecord();
  std::function<void(const UiEvent&)> listener;
  {
    std::lock_guard guard(r.lock);
    r.events.push_back(event);
    // The listener is copied under the lock and called after it is released. The mutex is not
    // recursive, so a listener that calls UiEvents would otherwise block on its own thread.
    listener = r.listener;
  }
  if (listener) listener(event);
}

void RecordBroadcast(UINT message, WPARAM wParam, LPARAM lParam) {
  UiEvent e(UiEvent::Kind::Broadcast);
  e.type = message;
  e.data = wParam;
  // The messages broadcast here carry a text (WM_DEVMODECHANGE: the device name).
  if (message == WM_DEVMODECHANGE && lParam) {
    auto* text = reinterpret_cast<const WCHAR*>(lParam);
    e.text.assign(text, WideLength(text));
  }
  RecordEvent(std::move(e));
}

// The listener stays installed. A nested scope also wipes what the outer one had queued.
UiScope::UiScope() {
  ClearUiEvents();
  ClearMessageBoxAnswers();
  ClearDialogScripts();
}
UiScope::~UiScope() {
  ClearUiEvents();
  ClearMessageBoxAnswers();
  ClearDialogScripts();
}

}  // namespace host::windows
