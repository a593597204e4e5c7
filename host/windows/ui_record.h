// What a user of the host would have seen and answered: message boxes, beeps,
// help calls, broadcasts and dialogs, recorded in order; the answers of
// message boxes and the user's work in modal dialogs come from a script.
// For tests and the command line (host-private).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "plat/windows.h"

namespace host::windows {

struct UiEvent {
  enum class Kind { MessageBox, Beep, Help, Broadcast, Dialog, Changed, AttachInput, Applet };
  explicit UiEvent(Kind k) : kind(k) {}
  Kind kind;
  std::u16string caption;  // message box caption; dialog caption
  std::u16string text;     // message box text; help file; broadcast text parameter
  UINT type = 0;           // message box style; beep type; help command; broadcast message; applet message
  INT answer = 0;          // the button that answered a box; a dialog's result; 1 attach, 0 detach
  ULONG_PTR data = 0;      // help data; broadcast wParam; dialog template id; thread attached to; applet's lParam1
  DWORD thread = 0;        // the thread whose input was attached or detached
  HWND owner = nullptr;
};

// Events since the last ClearUiEvents.
std::vector<UiEvent> UiEvents();
void ClearUiEvents();
// Called with each event as it happens (the command line prints them).
void SetUiEventListener(std::function<void(const UiEvent&)> listener);

// Answers of the next message boxes, in order; a box with none, or with an
// answer that is not one of its buttons, takes its first button.
void PushMessageBoxAnswer(INT button);
void ClearMessageBoxAnswers();
// The first button of a message box style (MB_OK: IDOK, MB_YESNO: IDYES, ...).
INT FirstButton(UINT type);
bool IsButtonOf(UINT type, INT button);

// What the user does in the next modal dialogs, in order: each script gets
// the dialog once it is initialised; a dialog its script left open (or one
// without a script) is closed by IDCANCEL, as a user who closes it would.
using DialogScript = std::function<void(HWND dialog)>;
void PushDialogScript(DialogScript script);
void ClearDialogScripts();
DialogScript TakeDialogScript();

void RecordEvent(UiEvent event);
void RecordBroadcast(UINT message, WPARAM wParam, LPARAM lParam);

// Clears events, answers and scripts at construction and destruction.
class UiScope {
 public:
  UiScope();
  ~UiScope();
  UiScope(const UiScope&) = delete;
  UiScope& operator=(const UiScope&) = delete;
};

}  // namespace host::windows
