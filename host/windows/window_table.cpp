// The table of windows. Handles are counted up from a base that no pointer
// or other host handle uses, and never reused within a process.
#include "windows/window_table.h"

#include <map>
#include <mutex>

#include "plat/errors.h"
#include "plat/kernel.h"

namespace host::windows {
namespace {

// Keeps every window record in one process-wide map and answers lookups, child searches and
// class-to-kind questions from it. Creation links a record into its parent's child list, and
// removal takes out the whole subtree and unlinks it from the parent. The mutex is recursive
// because creation and removal call FindWindowRecord, and removal calls itself, while already
// holding it. Records sit behind unique_ptr, so a returned pointer or reference keeps its address
// as the map changes, but dies with its record's removal.
struct Table {
  std::recursive_mutex lock;
  std::map<uintptr_t, std::unique_ptr<Window>> windows;
  uintptr_t next = 0x20000;
};
// Allocated once and never deleted, so the table stays usable while other static objects are
// destroyed at exit.
Table& TheTable() {
  static Table* t = new Table;
  return *t;
}

}  // namespace

Window& CreateWindowRecord(Kind kind, HWND parent) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  auto w = std::make_unique<Window>();
  // Stepping before use makes the first handle 0x20004, the next 0x20008.
  t.next += 4;
  w->handle = reinterpret_cast<HWND>(t.next);
  w->kind = kind;
  w->parent = parent;
  w->threadId = GetCurrentThreadId();
  Window& made = *w;
  t.windows[t.next] = std::move(w);
  // An unknown parent is tolerated: the record keeps that handle but joins no child list.
  if (Window* p = parent ? FindWindowRecord(parent) : nullptr) p->children.push_back(made.handle);
  return made;
}

Window* FindWindowRecord(HWND window) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(window));
  if (it == t.windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

void RemoveWindowRecord(HWND window) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(window));
  if (it == t.windows.end()) return;
  std::unique_ptr<Window> gone = std::move(it->second);
  // The record leaves the map before its children go. Each child then fails to find its parent and
  // skips the erase below, which would otherwise change the list this loop is walking.
  t.windows.erase(it);
  for (HWND child : gone->children) RemoveWindowRecord(child);
  if (Window* p = gone->parent ? FindWindowRecord(gone->parent) : nullptr)
    std::erase(p->children, window);
}

size_t LiveWindowCount() {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  return t.windows.size();
}

Window* FindChild(HWND dialog, INT id) {
  Window* d = FindWindowRecord(dialog);
  if (!d) return nullptr;
  // Only direct children are searched; with duplicate ids the earliest created wins.
  for (HWND c : d->children)
    if (Window* w = FindWindowRecord(c); w && w->id == id) return w;
  return nullptr;
}

Kind KindOfClass(WORD atom, std::u16string_view name) {
  switch (atom) {
    case kClassButton: return Kind::Button;
    case kClassEdit: return Kind::Edit;
    case kClassStatic: return Kind::Static;
    case kClassListBox: return Kind::ListBox;
    case kClassComboBox: return Kind::ComboBox;
    default: break;
  }
  // Folds ASCII letters only, so "EDIT" matches "edit" in any locale.
  auto lower = [](std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out)
      if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return out;
  };
  std::u16string n = lower(name);
  if (n == u"button") return Kind::Button;
  if (n == u"edit") return Kind::Edit;
  if (n == u"static") return Kind::Static;
  if (n == u"listbox") return Kind::ListBox;
  if (n == u"combobox") return Kind::ComboBox;
  if (n == u"msctls_updown32") return Kind::UpDown;
  return Kind::Other;
}

const char* KindName(const Window& w) {
  switch (w.kind) {
    case Kind::Dialog: return "dialog";
    case Kind::Frame: return "frame";
    case Kind::Static:
      if ((w.style & SS_TYPEMASK) == SS_ICON) return "icon";
      if ((w.style & SS_TYPEMASK) == SS_BITMAP) return "bitmap";
      return "text";
    case Kind::Edit: return "edit";
    case Kind::ComboBox: return "list";
    case Kind::ListBox: return "listbox";
    case Kind::UpDown: return "spin";
    case Kind::Button:
      // The button type is a number in the low style bits, not a set of flags, so it is masked and
      // compared whole.
      switch (w.style & BS_TYPEMASK) {
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: return "check";
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return "radio";
        case BS_GROUPBOX: return "group";
        case BS_OWNERDRAW: return "ownerdraw";
        default: return "button";
      }
    case Kind::Other: break;
  }
  return "other";
}

}  // namespace host::windows
