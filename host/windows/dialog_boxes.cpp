// Modal dialogs: DialogBoxParamW makes the dialog from the module's template,
// initialises it, lets the script of the user act on it, and returns what
// EndDialog was given; a dialog still open after its script is cancelled.
#include "plat/errors.h"
#include "plat/resources.h"
#include "plat/kernel.h"
#include "windows/dialog_template.h"
#include "windows/ui_record.h"
#include "windows/window_messages.h"

using namespace host::windows;

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  std::optional<DialogTemplateData> data = LoadDialogTemplate(instance, templateName);
  if (!data || !proc) {
    SetLastError(data ? ERROR_INVALID_PARAMETER : ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  WORD id = IS_INTRESOURCE(templateName) ? WORD(reinterpret_cast<ULONG_PTR>(templateName)) : 0;
  HWND dialog = CreateDialogFromTemplate(*data, nullptr, proc, instance, id);
  FindWindowRecord(dialog)->owner = owner;
  SendMessageW(dialog, WM_INITDIALOG, 0, param);
  Window* d = FindWindowRecord(dialog);
  if (d && !d->ended) {
    if (DialogScript script = TakeDialogScript()) script(dialog);
    d = FindWindowRecord(dialog);
    if (d && !d->ended) SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    d = FindWindowRecord(dialog);
    // A procedure that ignores Cancel still goes: the host's user never waits.
    if (d && !d->ended) {
      d->ended = true;
      d->endResult = IDCANCEL;
    }
  }
  d = FindWindowRecord(dialog);
  INT_PTR result = d ? d->endResult : -1;
  UiEvent e(UiEvent::Kind::Dialog);
  e.caption = d ? d->text : u"";
  e.answer = INT(result);
  e.data = id;
  e.owner = owner;
  RecordEvent(std::move(e));
  DestroyDialogWindow(dialog);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* d = FindWindowRecord(dialog);
  if (!d || d->kind != Kind::Dialog) return FALSE;
  d->ended = true;
  d->endResult = result;
  return TRUE;
}
