// The host's common property-sheet UI ("compstui.dll"): one open sheet of a
// sheet function, its pages (custom dialog pages on the property-sheet frame
// and tree pages of option items) and what the user can do on them. Scripts
// take the user's part; the command line and tests reach a sheet here
// (host-private).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compstui/halftone_dialogs.h"
#include "plat/compstui.h"
#include "windows/property_frame.h"

namespace host::compstui {

// One COMPROPSHEETUI a sheet function added, kept as it was handed over:
// the items of a tree page stay the driver's own, changed in place.
struct SheetGroup {
  HANDLE handle = nullptr;
  COMPROPSHEETUI ui{};
  std::vector<DLGPAGE> pages;  // custom pages; empty for a tree page
};

struct ItemView {
  BYTE id = 0;
  std::string kind;  // "2states", "list", "updown", "push", "title", ...
  std::u16string name;
  std::u16string value;
  std::vector<std::u16string> rows;
  LONG selected = -1;
  bool enabled = true;
  bool hidden = false;
  std::string push;        // a push button's dialog: "callback", "dialog", "htclradj", "htsetup"
  LONG low = 0, high = 0;  // the range of an up-down arrow
  std::u16string extPush;  // title of an extended push button ("" when none)
  bool extEnabled = true;
};

class CommonSheet {
 public:
  CommonSheet(HWND owner, PFNPROPSHEETUI function, LPARAM lParam);
  ~CommonSheet();
  CommonSheet(const CommonSheet&) = delete;
  CommonSheet& operator=(const CommonSheet&) = delete;

  // Runs the sheet from BEFORE_INIT to DESTROY; the sheet's Result through
  // *result. Negative when the sheet could not be shown.
  LONG Run(LPDWORD result);

  const std::u16string& Title() const { return title_; }
  size_t PageCount() const { return pages_.size(); }
  std::u16string PageTitle(size_t page) const;
  bool IsTreePage(size_t page) const { return pages_[page].frameIndex == SIZE_MAX; }
  WORD PageTemplate(size_t page) const;
  HWND PageWindow(size_t page) const;
  size_t ActiveIndex() const { return active_; }

  // The user's actions; each returns "" when done, else why not.
  std::string Activate(size_t page);
  // Without CPSUIF_UPDATE_PERMISSION no item changes: selections and
  // halftone edits are refused; push buttons still open their dialogs.
  std::string SelectItem(BYTE id, LONG_PTR selection);
  // A halftone push button's dialog takes `edits` and OK (none: it is closed
  // unchanged); a callback push button takes no edits.
  std::string Push(BYTE id, const std::vector<HalftoneEdit>& edits = {});
  std::string ExtPush(BYTE id);
  std::string About();
  std::string PressOk();
  void PressCancel();

  std::vector<ItemView> DescribeTree(size_t page) const;

  // The service function's work (CPSFUNC_*), for the sheet of `handle`.
  static LONG_PTR Service(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM lParam2);

 private:
  struct Page {
    size_t group = 0;
    size_t frameIndex = SIZE_MAX;  // SIZE_MAX: a tree page
  };
  LONG_PTR AddGroup(const COMPROPSHEETUI* ui, LPDWORD inserted);
  LONG_PTR DeleteGroup(HANDLE group);
  LONG_PTR SetResult(HANDLE group, LRESULT result);
  SheetGroup* Group(HANDLE group);
  LONG CallBack(size_t page, WORD reason, POPTITEM item, LONG_PTR oldSel);
  OPTITEM* FindItem(size_t page, BYTE id, std::string* error);
  bool MayChange(size_t page) const;
  size_t TreePageOrError(std::string* error) const;

  HWND owner_;
  PFNPROPSHEETUI function_;
  LPARAM lParam_;
  PROPSHEETUI_INFO info_{};
  std::u16string title_;
  std::vector<SheetGroup> groups_;
  std::vector<Page> pages_;
  std::unique_ptr<windows::PropertyFrame> frame_;
  size_t active_ = 0;
  bool closed_ = false;
  uintptr_t nextGroup_ = 0x70000;
};

// What the user does with the next sheets, in order: each script gets its
// sheet once it is shown and ends it with PressOk or PressCancel; a sheet
// its script left open (or one without a script) is cancelled.
using SheetScript = std::function<void(CommonSheet& sheet)>;
void PushSheetScript(SheetScript script);
void ClearSheetScripts();
// Makes the n-th page group added from now on refused (1: the next); 0: none.
void RefuseGroupAdd(int n);

// A text of an item or parameter: a text, or a string id (the common UI's
// own from 64000 up, else the caller's).
std::u16string ItemText(LPCWSTR text, HINSTANCE caller);

}  // namespace host::compstui
