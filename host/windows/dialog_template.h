// Reading the platform's extended dialog template (DLGTEMPLATEEX and its
// DLGITEMTEMPLATEEX records), the one form the host makes dialogs and
// property-sheet pages from.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plat/windows.h"

namespace host::windows {

struct TemplateControl {
  DWORD id = 0;
  WORD classAtom = 0;  // 0: className holds the class
  std::u16string className;
  std::u16string text;
  WORD textId = 0;  // an integer text (an icon id)
  DWORD style = 0, exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
};
struct DialogTemplateData {
  DWORD style = 0, exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  std::u16string caption;
  WORD fontSize = 0;
  std::u16string font;
  std::vector<TemplateControl> controls;
};

// nullopt for bytes that are not a whole extended template.
std::optional<DialogTemplateData> ParseDialogTemplate(std::span<const BYTE> bytes);
// The template `name` of RT_DIALOG in a module, parsed; nullopt when it is missing or broken.
std::optional<DialogTemplateData> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name);

// Makes a dialog and its controls from a template (no messages sent); the
// dialog's handle. Up-down controls with UDS_AUTOBUDDY take the control
// before them as their buddy.
HWND CreateDialogFromTemplate(const DialogTemplateData& data, HWND parent, DLGPROC proc, HINSTANCE instance,
                              WORD templateId);
// Makes the dialog, sends WM_INITDIALOG with `param`; NULL when the template
// cannot be loaded.
HWND CreateDialogWindow(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
// Sends WM_DESTROY and removes the dialog with its controls.
void DestroyDialogWindow(HWND dialog);

}  // namespace host::windows
