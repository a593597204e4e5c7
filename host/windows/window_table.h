// The host's windows: dialogs, their controls and property-sheet frames, kept
// in one table by handle. A handle is looked up before it is used, so a
// destroyed or made-up window answers 0 instead of being followed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/windows.h"

namespace host::windows {

enum class Kind { Dialog, Frame, Static, Edit, ComboBox, ListBox, Button, UpDown, Other };

struct ListRow {
  std::u16string text;
  LPARAM data = 0;
};

struct Window {
  HWND handle = nullptr;
  Kind kind = Kind::Other;
  std::u16string className;
  DWORD style = 0;
  DWORD exStyle = 0;
  INT id = 0;
  std::u16string text;
  bool enabled = true;
  bool visible = true;
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;  // in template order
  LONG_PTR userData = 0;       // GWLP_USERDATA
  DWORD threadId = 0;          // the thread that made it

  // Dialogs.
  DLGPROC proc = nullptr;
  LONG_PTR msgResult = 0;  // DWLP_MSGRESULT
  LONG_PTR dlgUser = 0;    // DWLP_USER
  HINSTANCE instance = nullptr;
  WORD templateId = 0;
  bool ended = false;
  INT_PTR endResult = 0;
  HWND focus = nullptr;

  // Frames: what a page sends its parent.
  std::function<LRESULT(UINT, WPARAM, LPARAM)> frameProc;

  // Edits.
  size_t limit = 30000;
  DWORD selStart = 0, selEnd = 0;
  // List boxes and combo boxes.
  std::vector<ListRow> rows;
  LRESULT selected = -1;
  // Buttons.
  WPARAM check = BST_UNCHECKED;
  // Up-down controls (the platform's default range runs from 100 down to 0).
  LONG low = 100, high = 0, pos = 0;
  HWND buddy = nullptr;
  // Statics and buttons that show a picture.
  HANDLE image = nullptr;
};

// A new window owned by the table; its handle is set.
Window& CreateWindowRecord(Kind kind, HWND parent);
// The window behind a handle, or nullptr (last error ERROR_INVALID_WINDOW_HANDLE).
Window* FindWindowRecord(HWND window);
// Removes a window and its children from the table (no messages).
void RemoveWindowRecord(HWND window);
// Windows alive now (for tests that prove a sheet left none behind).
size_t LiveWindowCount();

// The control of a dialog with an id, or nullptr.
Window* FindChild(HWND dialog, INT id);

// The control kind of a template class (an atom, or a name when atom is 0).
Kind KindOfClass(WORD atom, std::u16string_view name);
// A short name of a kind for listings: "edit", "list", "check", ...
const char* KindName(const Window& w);

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

}  // namespace host::windows
