// The host's common property-sheet UI: the sheet function driven through its
// reasons in the platform's order, the pages it adds, the tree pages' items
// and callbacks, OK and Cancel.
#include "compstui/common_sheet.h"

#include <deque>
#include <mutex>
#include <set>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/message_box.h"
#include "plat/resources.h"
#include "windows/dialog_template.h"
#include "windows/ui_record.h"

namespace host::compstui {
namespace {

// Runs a property sheet with a script in the user's place. CommonPropertySheetUIW builds a
// CommonSheet, whose Run calls the sheet function reason by reason while that function adds page
// groups through Service. Run then flattens the groups into pages_, activates the first and hands
// the sheet to the next queued script, which can select, push and press OK; a sheet left open is
// cancelled. Tree pages work directly on the caller's OPTITEM array and report through the
// caller's callback. One process-wide record under a mutex holds the queued scripts, the refusal
// countdown and the live sheets.
struct Scripts {
  std::mutex lock;
  std::deque<SheetScript> scripts;
  int refuseIn = 0;
  std::set<const CommonSheet*> live;
};
// Allocated once and never freed, so the mutex and queue remain usable even by code that runs
// during static destruction.
Scripts& TheScripts() {
  static auto* s = new Scripts;
  return *s;
}

// Scripts are handed out first in, first out. The script is moved out and the lock released before
// the caller runs it, so a script may itself queue scripts or open another sheet without deadlock.
// With nothing queued the result is an empty function, which Run tests for.
SheetScript TakeSheetScript() {
  Scripts& s = TheScripts();
  std::lock_guard guard(s.lock);
  if (s.scripts.empty()) return nullptr;
  SheetScript script = std::move(s.scripts.front());
  s.scripts.pop_front();
  return script;
}

// Counts down to a single refusal: after RefuseGroupAdd(2) the first call takes 2 to 1 and lets
// the add pass, the second reaches 0 and refuses, and later calls find 0 and pass.
bool RefuseThisAdd() {
  Scripts& s = TheScripts();
  std::lock_guard guard(s.lock);
  if (s.refuseIn <= 0) return false;
  return --s.refuseIn == 0;
}

// A string parameter may carry a resource id in place of a pointer, as MAKEINTRESOURCE packs it;
// such values stay below 0x10000, where no string can lie.
bool IsText(LPCWSTR p) { return reinterpret_cast<ULONG_PTR>(p) >= 0x10000; }

// The common UI's own texts that the drivers of this package name.
struct OwnText {
  WORD id;
  const char16_t* text;
};
// ItemText searches this table before the caller's resources, so an id listed here hides a
// caller's string of the same id.
constexpr OwnText kOwnTexts[] = {
    {IDS_CPSUI_PRINTER, u"Printer"},           {IDS_CPSUI_OFF, u"Off"},
    {IDS_CPSUI_ON, u"On"},                     {IDS_CPSUI_NONE, u"None"},
    {IDS_CPSUI_ORIENTATION, u"Orientation"},   {IDS_CPSUI_SCALING, u"Scaling"},
    {IDS_CPSUI_NUM_OF_COPIES, u"Number of Copies"}, {IDS_CPSUI_SOURCE, u"Paper Source"},
    {IDS_CPSUI_PRINTQUALITY, u"Print Quality"}, {IDS_CPSUI_COLOR_APPERANCE, u"Color Appearance"},
    {IDS_CPSUI_DUPLEX, u"Duplex"},             {IDS_CPSUI_TTOPTION, u"TrueType Font"},
    {IDS_CPSUI_FORMNAME, u"Paper Size"},       {IDS_CPSUI_ICMMETHOD, u"ICM Method"},
    {IDS_CPSUI_ICMINTENT, u"ICM Intent"},      {IDS_CPSUI_MEDIA, u"Media"},
    {IDS_CPSUI_DITHERING, u"Dithering"},       {IDS_CPSUI_PORTRAIT, u"Portrait"},
    {IDS_CPSUI_LANDSCAPE, u"Landscape"},       {IDS_CPSUI_HTCLRADJ, u"Halftone Color Adjustment"},
    {IDS_CPSUI_HALFTONE_SETUP, u"Halftone Setup"}, {IDS_CPSUI_COPIES, u"Copy Count"},
};

// An item without an OPTTYPE holds no value of its own and is reported as a title.
const char* TypeName(const OPTTYPE* t) {
  if (!t) return "title";
  switch (t->Type) {
    case TVOT_2STATES: return "2states";
    case TVOT_3STATES: return "3states";
    case TVOT_UDARROW: return "updown";
    case TVOT_TRACKBAR: return "trackbar";
    case TVOT_SCROLLBAR: return "scrollbar";
    case TVOT_LISTBOX: return "list";
    case TVOT_COMBOBOX: return "combo";
    case TVOT_EDITBOX: return "edit";
    case TVOT_PUSHBUTTON: return "push";
    case TVOT_CHKBOX: return "check";
    default: return "other";
  }
}

// For these types Sel is an index into the pOptParam rows, so valid selections run from 0 to Count
// - 1.
bool IsChoice(BYTE type) {
  return type == TVOT_2STATES || type == TVOT_3STATES || type == TVOT_LISTBOX || type == TVOT_COMBOBOX;
}

std::u16string Number(LONG_PTR v) { return Utf8ToUtf16(std::to_string(v)); }

}  // namespace

// Resolves in a fixed order: a real pointer is copied, then an id is sought in kOwnTexts, then in
// the caller's string table. An id found nowhere still gives visible text, such as "#70" for 70.
std::u16string ItemText(LPCWSTR text, HINSTANCE caller) {
  if (!text) return {};
  if (IsText(text)) return std::u16string(text, WideLength(text));
  WORD id = WORD(reinterpret_cast<ULONG_PTR>(text));
  for (const OwnText& t : kOwnTexts)
    if (t.id == id) return t.text;
  // Ids of 64000 and up are never looked up in the caller's module; one missing from kOwnTexts
  // shows as its number.
  if (id < 64000) {
    WCHAR buffer[256] = {};
    if (LoadStringW(caller, id, buffer, 256) > 0) return buffer;
  }
  return u"#" + Number(id);
}

void PushSheetScript(SheetScript script) {
  Scripts& s = TheScripts();
  std::lock_guard guard(s.lock);
  s.scripts.push_back(std::move(script));
}

void ClearSheetScripts() {
  Scripts& s = TheScripts();
  std::lock_guard guard(s.lock);
  s.scripts.clear();
  s.refuseIn = 0;
}

void RefuseGroupAdd(int n) {
  Scripts& s = TheScripts();
  std::lock_guard guard(s.lock);
  s.refuseIn = n;
}

CommonSheet::CommonSheet(HWND owner, PFNPROPSHEETUI function, LPARAM lParam)
    : owner_(owner), function_(function), lParam_(lParam) {
  Scripts& s = TheScripts();
  std::lock_guard guard(s.lock);
  s.live.insert(this);
}

// The frame goes first, while the sheet is still listed as live, so a page that calls Service
// during its teardown still passes the handle check.
CommonSheet::~CommonSheet() {
  frame_.reset();
  Scripts& s = TheScripts();
  std::lock_guard guard(s.lock);
  s.live.erase(this);
}

// The handle is the sheet's own address, handed out in info_.hComPropSheet. It is compared with
// the live set before anything is read through it, so a handle kept after its sheet is gone yields
// ERROR_INVALID_HANDLE. The lock must be released before the dispatch: AddGroup takes the same
// non-recursive mutex in RefuseThisAdd, and SetResult calls the sheet function, which may come
// back here.
LONG_PTR CommonSheet::Service(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM lParam2) {
  auto* self = static_cast<CommonSheet*>(sheet);
  {
    Scripts& s = TheScripts();
    std::lock_guard guard(s.lock);
    if (!s.live.count(self)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
  }
  switch (function) {
    case CPSFUNC_ADD_PCOMPROPSHEETUIW:
      return self->AddGroup(reinterpret_cast<const COMPROPSHEETUI*>(lParam1), reinterpret_cast<LPDWORD>(lParam2));
    case CPSFUNC_DELETE_HCOMPROPSHEET: return self->DeleteGroup(reinterpret_cast<HANDLE>(lParam1));
    case CPSFUNC_SET_RESULT: return self->SetResult(reinterpret_cast<HANDLE>(lParam1), LRESULT(lParam2));
    case CPSFUNC_GET_PAGECOUNT: {
      LONG_PTR n = 0;
      // A group without DLGPAGE entries is one tree page, so it counts as 1.
      for (const SheetGroup& g : self->groups_) n += g.pages.empty() ? 1 : LONG_PTR(g.pages.size());
      return n;
    }
    default: SetLastError(ERROR_NOT_SUPPORTED); return 0;
  }
}

SheetGroup* CommonSheet::Group(HANDLE group) {
  for (SheetGroup& g : groups_)
    if (g.handle == group) return &g;
  return nullptr;
}

LONG_PTR CommonSheet::AddGroup(const COMPROPSHEETUI* ui, LPDWORD inserted) {
  // RefuseThisAdd comes last so that only adds passing the earlier checks use up the countdown.
  if (!ui || ui->cbSize < sizeof(COMPROPSHEETUI) || closed_ || RefuseThisAdd()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SheetGroup g;
  // A shallow copy: the option items, the callback's UserData and the strings remain the caller's
  // and must stay valid as long as the sheet uses them.
  g.ui = *ui;
  ULONG_PTR standard = reinterpret_cast<ULONG_PTR>(ui->pDlgPage);
  // pDlgPage is either a small number naming a standard page or a pointer to an array of cDlgPage
  // entries. Only the array form fills g.pages, and the rest of the class takes an empty g.pages
  // to mean a tree page; that is why an array with no entries is refused below.
  if (standard == 0 || standard > kStandardPageLast) {
    for (WORD i = 0; i < ui->cDlgPage; ++i) {
      const DLGPAGE& p = ui->pDlgPage[i];
      // A page the frame could not make is refused now, not when it is shown.
      if (p.cbSize < sizeof(DLGPAGE) || !p.DlgProc ||
          !windows::LoadDialogTemplate(ui->hInstCaller, MAKEINTRESOURCEW(p.DlgTemplateID))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      g.pages.push_back(p);
    }
    if (g.pages.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  // Handles are running numbers rather than addresses, so they stay valid when groups_ grows or
  // loses an element.
  nextGroup_ += 4;
  g.handle = reinterpret_cast<HANDLE>(nextGroup_);
  if (inserted) *inserted = DWORD(g.pages.empty() ? 1 : g.pages.size());
  groups_.push_back(g);
  return reinterpret_cast<LONG_PTR>(g.handle);
}

// Groups can go only until the frame exists; after that pages_ holds indexes into groups_, which
// an erase would shift.
LONG_PTR CommonSheet::DeleteGroup(HANDLE group) {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].handle == group && !frame_) {
      groups_.erase(groups_.begin() + long(i));
      return 1;
    }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// The result is only passed on: the sheet function decides what to put into info_.Result, which
// nothing here writes and which Run returns at the end. The call reuses info_, so its Reason is
// overwritten.
LONG_PTR CommonSheet::SetResult(HANDLE group, LRESULT result) {
  if (!Group(group)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SETRESULT_INFO r{sizeof(SETRESULT_INFO), 0, group, result};
  info_.Reason = PROPSHEETUI_REASON_SET_RESULT;
  function_(&info_, reinterpret_cast<LPARAM>(&r));
  return 1;
}

// The order of reasons matters. Groups must be added by the end of INIT, because pages_ is built
// once from groups_ afterwards. If INIT returns 0 or less, Run ends before a frame is made and
// without sending DESTROY.
LONG CommonSheet::Run(LPDWORD result) {
  info_.cbSize = sizeof(PROPSHEETUI_INFO);
  info_.Version = 0x0100;
  info_.hComPropSheet = this;
  info_.pfnComPropSheet = &CommonSheet::Service;
  info_.lParamInit = lParam_;
  // A sheet function that knows nothing of BEFORE_INIT refuses it; that is
  // no failure of the sheet.
  info_.Reason = PROPSHEETUI_REASON_BEFORE_INIT;
  function_(&info_, lParam_);
  info_.Reason = PROPSHEETUI_REASON_INIT;
  if (function_(&info_, lParam_) <= 0) return ERR_CPSUI_GETLASTERROR;

  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  header.hWndParent = owner_;
  info_.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  if (function_(&info_, reinterpret_cast<LPARAM>(&header)) > 0) title_ = ItemText(header.pTitle, header.hInst);

  frame_ = std::make_unique<windows::PropertyFrame>(owner_);
  for (size_t g = 0; g < groups_.size(); ++g) {
    const SheetGroup& group = groups_[g];
    if (group.pages.empty()) {
      // SIZE_MAX marks a tree page, which has no window in the frame; its items are reached
      // through the group index.
      pages_.push_back({g, SIZE_MAX});
      continue;
    }
    for (const DLGPAGE& p : group.pages) {
      PROPSHEETPAGEW page{};
      page.dwSize = sizeof page;
      page.hInstance = group.ui.hInstCaller;
      page.pszTemplate = MAKEINTRESOURCEW(p.DlgTemplateID);
      page.pfnDlgProc = p.DlgProc;
      page.lParam = LPARAM(group.ui.UserData);
      auto t = windows::LoadDialogTemplate(page.hInstance, page.pszTemplate);
      pages_.push_back({g, frame_->AddPage(page, t ? t->caption : u"")});
    }
  }
  LONG rc = 0;
  if (pages_.empty()) {
    // The function accepted INIT but added no pages. The run fails, yet still goes on to DESTROY
    // below so that the function can release what it set up.
    rc = ERR_CPSUI_GETLASTERROR;
  } else {
    Activate(0);
    if (SheetScript script = TakeSheetScript()) script(*this);
    if (!closed_) PressCancel();
  }
  // The page windows are destroyed before DESTROY is sent, so none of them outlives data the sheet
  // function may free in response.
  frame_.reset();
  info_.Reason = PROPSHEETUI_REASON_DESTROY;
  function_(&info_, lParam_);
  if (rc < 0) return rc;
  if (result) *result = DWORD(info_.Result);
  return LONG(info_.Result);
}

// Tree pages have no dialog template to take a caption from, so theirs follows from the standard
// page number.
std::u16string CommonSheet::PageTitle(size_t page) const {
  const Page& p = pages_[page];
  if (p.frameIndex != SIZE_MAX) return frame_->Title(p.frameIndex);
  switch (reinterpret_cast<ULONG_PTR>(groups_[p.group].ui.pDlgPage)) {
    case 3: return u"Device Settings";
    default: return u"Advanced";
  }
}

WORD CommonSheet::PageTemplate(size_t page) const {
  const Page& p = pages_[page];
  return p.frameIndex == SIZE_MAX ? 0 : frame_->TemplateId(p.frameIndex);
}

HWND CommonSheet::PageWindow(size_t page) const {
  const Page& p = pages_[page];
  return p.frameIndex == SIZE_MAX ? nullptr : frame_->PageWindow(p.frameIndex);
}

// `item` is null for reasons that concern the whole page. A group without a callback answers
// CPSUICB_ACTION_NONE, which PressOk takes as consent.
LONG CommonSheet::CallBack(size_t page, WORD reason, POPTITEM item, LONG_PTR oldSel) {
  const COMPROPSHEETUI& ui = groups_[pages_[page].group].ui;
  if (!ui.pfnCallBack) return CPSUICB_ACTION_NONE;
  CPSUICBPARAM p{};
  p.cbSize = sizeof p;
  p.Reason = reason;
  p.hDlg = frame_ ? frame_->handle() : nullptr;
  p.pOptItem = ui.pOptItem;
  p.cOptItem = ui.cOptItem;
  p.Flags = ui.Flags;
  // APPLYNOW is about all items: the first one is current and OldSel -1.
  const bool apply = reason == CPSUICB_REASON_APPLYNOW;
  p.pCurItem = apply ? ui.pOptItem : item;
  p.OldSel = apply ? -1 : oldSel;
  p.UserData = ui.UserData;
  p.Result = reason == CPSUICB_REASON_APPLYNOW ? ULONG_PTR(CPSUI_OK) : 0;
  return ui.pfnCallBack(&p);
}

// `page` counts from 0 but messages count from 1: Activate(2) on a two-page sheet returns "no page
// 3 (2 pages)". KILLACTIVE and SETACTIVE go to tree pages only, since dialog pages are switched by
// the frame. An empty string means success.
std::string CommonSheet::Activate(size_t page) {
  if (page >= pages_.size())
    return "no page " + std::to_string(page + 1) + " (" + std::to_string(pages_.size()) + " pages)";
  const Page& p = pages_[page];
  if (page != active_ && active_ < pages_.size() && IsTreePage(active_))
    CallBack(active_, CPSUICB_REASON_KILLACTIVE, nullptr, 0);
  if (p.frameIndex != SIZE_MAX) {
    if (std::string e = frame_->Activate(p.frameIndex); !e.empty()) return e;
  } else {
    CallBack(page, CPSUICB_REASON_SETACTIVE, nullptr, 0);
  }
  active_ = page;
  return {};
}

// Callers test for SIZE_MAX before FindItem, so the message set here is the one they return.
size_t CommonSheet::TreePageOrError(std::string* error) const {
  if (active_ >= pages_.size() || !IsTreePage(active_)) {
    *error = "the page shown is not a tree page";
    return SIZE_MAX;
  }
  return active_;
}

// The first item with the id decides. A hidden one ends the search and is reported as missing,
// just as if the id did not exist, while a disabled one gets its own message. The result points
// into the caller's array, so writing to it changes the caller's data.
OPTITEM* CommonSheet::FindItem(size_t page, BYTE id, std::string* error) {
  const COMPROPSHEETUI& ui = groups_[pages_[page].group].ui;
  for (WORD i = 0; i < ui.cOptItem; ++i) {
    OPTITEM& item = ui.pOptItem[i];
    if (item.DMPubID != id) continue;
    if (item.Flags & OPTIF_HIDE) break;
    if (item.Flags & OPTIF_DISABLED) {
      *error = "item " + std::to_string(id) + " is disabled";
      return nullptr;
    }
    return &item;
  }
  *error = "no item " + std::to_string(id);
  return nullptr;
}

bool CommonSheet::MayChange(size_t page) const {
  return (groups_[pages_[page].group].ui.Flags & CPSUIF_UPDATE_PERMISSION) != 0;
}

std::string CommonSheet::SelectItem(BYTE id, LONG_PTR selection) {
  std::string error;
  size_t page = TreePageOrError(&error);
  OPTITEM* item = page == SIZE_MAX ? nullptr : FindItem(page, id, &error);
  if (!item) return error;
  if (!MayChange(page)) return "item " + std::to_string(id) + " cannot be changed (the sheet is read-only)";
  const OPTTYPE* t = item->pOptType;
  if (!t || (t->Flags & OPTTF_TYPE_DISABLED)) return "item " + std::to_string(id) + " has no choice";
  // Choices accept 0 to Count - 1 and check boxes 0 or 1. The numeric controls keep their range in
  // the second parameter, the low end in IconID and the high end in lParam; the cast to LONG
  // restores the sign, so an IconID of 0xFFFFFF9C reads as -100.
  bool valid = false;
  if (IsChoice(t->Type)) valid = selection >= 0 && selection < t->Count;
  else if ((t->Type == TVOT_UDARROW || t->Type == TVOT_TRACKBAR || t->Type == TVOT_SCROLLBAR) && t->Count >= 2)
    valid = selection >= LONG_PTR(LONG(t->pOptParam[1].IconID)) && selection <= LONG_PTR(LONG(t->pOptParam[1].lParam));
  else if (t->Type == TVOT_CHKBOX) valid = selection == 0 || selection == 1;
  if (!valid) return "item " + std::to_string(id) + " has no choice " + std::to_string(selection);
  // The new selection is stored before the callback runs, so the callback finds it in the item and
  // the previous one in OldSel. The callback is made only for items that ask for it with
  // OPTIF_CALLBACK.
  LONG_PTR old = item->Sel;
  item->Sel = selection;
  item->Flags |= OPTIF_CHANGED;
  if (item->Flags & OPTIF_CALLBACK) CallBack(page, CPSUICB_REASON_SEL_CHANGED, item, old);
  return {};
}

std::string CommonSheet::Push(BYTE id, const std::vector<HalftoneEdit>& edits) {
  std::string error;
  size_t page = TreePageOrError(&error);
  OPTITEM* item = page == SIZE_MAX ? nullptr : FindItem(page, id, &error);
  if (!item) return error;
  const OPTTYPE* t = item->pOptType;
  const std::string name = "item " + std::to_string(id);
  if (!t || t->Type != TVOT_PUSHBUTTON || t->Count < 1 || !t->pOptParam) return name + " is not a push button";
  if (t->Flags & OPTTF_TYPE_DISABLED) return name + " is disabled";
  const OPTPARAM& param = t->pOptParam[0];
  // The button's style decides who handles it: the two halftone styles are served here, and
  // CPSUICB_REASON_PUSHBUTTON goes out only for the callback style. Edits make sense for the
  // halftone styles alone.
  const bool colour = param.Style == PUSHBUTTON_TYPE_HTCLRADJ, setup = param.Style == PUSHBUTTON_TYPE_HTSETUP;
  if (!colour && !setup) {
    if (!edits.empty()) return name + " has no fields to edit";
    if (param.Style == PUSHBUTTON_TYPE_CALLBACK) CallBack(page, CPSUICB_REASON_PUSHBUTTON, item, item->Sel);
    return {};
  }
  // The halftone dialogs are the common UI's own: they edit the referenced
  // record in place and end with OK when the user changed something.
  if (!edits.empty() && !MayChange(page)) return name + " cannot be changed (the sheet is read-only)";
  // pData has a different record type for each style, so just one of the two pointers is set.
  // Opening the dialog without edits is allowed on a read-only sheet.
  auto* adjustment = colour ? reinterpret_cast<COLORADJUSTMENT*>(param.pData) : nullptr;
  auto* data = setup ? reinterpret_cast<DEVHTADJDATA*>(param.pData) : nullptr;
  error = colour ? EditColorAdjustment(adjustment, edits) : EditHalftoneSetup(data, edits);
  if (!error.empty()) return name + ": " + error;
  if (!edits.empty()) item->Flags |= OPTIF_CHANGED;
  // The record is made after the edits, so its text shows the new values; a dialog without edits
  // is recorded as cancelled.
  windows::UiEvent shown(windows::UiEvent::Kind::Dialog);
  shown.caption = ItemText(item->pName, groups_[pages_[page].group].ui.hInstCaller);
  shown.answer = edits.empty() ? IDCANCEL : IDOK;
  shown.text = Utf8ToUtf16(colour ? DescribeColorAdjustment(*adjustment) : DescribeHalftoneSetup(*data));
  windows::RecordEvent(shown);
  return {};
}

std::string CommonSheet::ExtPush(BYTE id) {
  std::string error;
  size_t page = TreePageOrError(&error);
  OPTITEM* item = page == SIZE_MAX ? nullptr : FindItem(page, id, &error);
  if (!item) return error;
  // pExt may point to another kind of extension, so OPTIF_EXT_IS_EXTPUSH must be checked before
  // the cast to EXTPUSH.
  if (!(item->Flags & OPTIF_EXT_IS_EXTPUSH) || !item->pExt || (item->Flags & OPTIF_EXT_HIDE))
    return "item " + std::to_string(id) + " has no extended push button";
  if (item->Flags & OPTIF_EXT_DISABLED) return "the extended push button of item " + std::to_string(id) + " is disabled";
  auto* push = static_cast<EXTPUSH*>(item->pExt);
  const COMPROPSHEETUI& ui = groups_[pages_[page].group].ui;
  // A button with its own dialog procedure opens that dialog, with the group's UserData as its
  // initial lParam; otherwise the press goes to the group's callback.
  if ((push->Flags & EPF_PUSH_TYPE_DLGPROC) && push->DlgProc)
    DialogBoxParamW(ui.hInstCaller, MAKEINTRESOURCEW(push->DlgTemplateID), frame_->handle(), push->DlgProc,
                    LPARAM(ui.UserData));
  else
    CallBack(page, CPSUICB_REASON_EXTPUSH, item, item->Sel);
  return {};
}

std::string CommonSheet::About() {
  std::string error;
  size_t page = TreePageOrError(&error);
  if (page == SIZE_MAX) return error;
  if (!(groups_[pages_[page].group].ui.Flags & CPSUIF_ABOUT_CALLBACK)) return "the page has no About";
  CallBack(page, CPSUICB_REASON_ABOUT, nullptr, 0);
  return {};
}

// Dialog pages apply first, so their refusal comes before any tree page hears APPLYNOW. A refusal
// from either kind returns its message with closed_ still false, and the script can correct the
// settings and press OK again. CPSUI_OK is sent here for tree groups only, whereas PressCancel
// sends its result for every group.
std::string CommonSheet::PressOk() {
  if (closed_) return "the sheet is closed";
  if (std::string e = frame_->Apply(); !e.empty()) return e;
  for (size_t page = 0; page < pages_.size(); ++page) {
    if (!IsTreePage(page)) continue;
    if (CallBack(page, CPSUICB_REASON_APPLYNOW, nullptr, 0) == CPSUICB_ACTION_NO_APPLY_EXIT)
      return "page " + std::to_string(page + 1) + " refuses its settings";
    SetResult(groups_[pages_[page].group].handle, CPSUI_OK);
  }
  closed_ = true;
  return {};
}

// Does nothing on a closed sheet, so a second cancel or one after OK cannot replace the result.
void CommonSheet::PressCancel() {
  if (closed_) return;
  frame_->Reset();
  for (const SheetGroup& g : groups_) SetResult(g.handle, CPSUI_CANCEL);
  closed_ = true;
}

// Lists hidden and disabled items too, with their state in the view, although FindItem refuses
// both. A page out of range or with a dialog of its own gives an empty list.
std::vector<ItemView> CommonSheet::DescribeTree(size_t page) const {
  std::vector<ItemView> out;
  if (page >= pages_.size() || !IsTreePage(page)) return out;
  const COMPROPSHEETUI& ui = groups_[pages_[page].group].ui;
  for (WORD i = 0; i < ui.cOptItem; ++i) {
    const OPTITEM& item = ui.pOptItem[i];
    ItemView v;
    v.id = item.DMPubID;
    v.hidden = (item.Flags & OPTIF_HIDE) != 0;
    v.name = ItemText(item.pName, ui.hInstCaller);
    const OPTTYPE* t = item.pOptType;
    v.kind = TypeName(t);
    // An item can be disabled by itself or through its type; either flag is enough.
    v.enabled = !(item.Flags & OPTIF_DISABLED) && !(t && (t->Flags & OPTTF_TYPE_DISABLED));
    if (t && IsChoice(t->Type)) {
      for (WORD k = 0; k < t->Count; ++k) v.rows.push_back(ItemText(t->pOptParam[k].pData, ui.hInstCaller));
      v.selected = LONG(item.Sel);
    } else if (t && t->Type == TVOT_EDITBOX) {
      // For an edit box Sel holds a pointer to the text, not a number, and may be null.
      auto* text = reinterpret_cast<LPCWSTR>(item.Sel);
      v.value = text ? std::u16string(text, WideLength(text)) : u"";
    } else if (t && t->Type == TVOT_PUSHBUTTON && t->Count >= 1 && t->pOptParam) {
      // Indexed by the PUSHBUTTON_TYPE_ values, so the order of the names must follow them.
      static const char* const kStyles[] = {"dialog", "callback", "htclradj", "htsetup"};
      const BYTE style = t->pOptParam[0].Style;
      v.push = style < 4 ? kStyles[style] : "other";
      if (style == PUSHBUTTON_TYPE_HTCLRADJ && t->pOptParam[0].pData)
        v.value = Utf8ToUtf16(DescribeColorAdjustment(*reinterpret_cast<const COLORADJUSTMENT*>(t->pOptParam[0].pData)));
      if (style == PUSHBUTTON_TYPE_HTSETUP && t->pOptParam[0].pData)
        v.value = Utf8ToUtf16(DescribeHalftoneSetup(*reinterpret_cast<const DEVHTADJDATA*>(t->pOptParam[0].pData)));
    } else if (t) {
      v.value = Number(item.Sel);
      // The same range fields SelectItem checks against, so low and high are the bounds it
      // accepts.
      if ((t->Type == TVOT_UDARROW || t->Type == TVOT_TRACKBAR || t->Type == TVOT_SCROLLBAR) && t->Count >= 2) {
        v.low = LONG(t->pOptParam[1].IconID);
        v.high = LONG(t->pOptParam[1].lParam);
      }
    }
    if ((item.Flags & OPTIF_EXT_IS_EXTPUSH) && item.pExt && !(item.Flags & OPTIF_EXT_HIDE)) {
      v.extPush = ItemText(static_cast<const EXTPUSH*>(item.pExt)->pTitle, ui.hInstCaller);
      v.extEnabled = !(item.Flags & OPTIF_EXT_DISABLED);
    }
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace host::compstui

// The sheet lives on this stack frame, so its handle ceases to be valid on return. A null function
// is refused first, because Run calls it without a check.
LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result) {
  if (!sheetFunction) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  host::compstui::CommonSheet sheet(owner, sheetFunction, lParam);
  return sheet.Run(result);
}
