// The property-sheet frame's notifications, in the platform's order.
#include "windows/property_frame.h"

#include "plat/resources.h"
#include "windows/dialog_template.h"
#include "windows/ui_record.h"
#include "windows/window_table.h"

namespace host::windows {

// Runs a property sheet as a set of dialog pages around one frame window record. AddPage only
// stores a page; Activate creates its dialog when the page is first reached, and Apply and Reset
// skip pages without one. Notify carries the notifications, and its return value is the page's
// verdict. The frame's callback captures this object, so the frame record must not outlive it.
PropertyFrame::PropertyFrame(HWND owner) {
  Window& f = CreateWindowRecord(Kind::Frame, nullptr);
  f.owner = owner;
  f.frameProc = [this](UINT m, WPARAM w, LPARAM l) { return FrameMessage(m, w, l); };
  frame_ = f.handle;
}

PropertyFrame::~PropertyFrame() {
  // Pages are destroyed before the frame, since their dialogs were created with frame_ as parent.
  for (Page& p : pages_)
    if (p.window) DestroyDialogWindow(p.window);
  RemoveWindowRecord(frame_);
}

size_t PropertyFrame::AddPage(const PROPSHEETPAGEW& page, std::u16string title) {
  Page p;
  // The copy lives on the heap so that its address holds when pages_ grows; Activate hands that
  // address to the page's dialog at creation.
  p.page = std::make_unique<PROPSHEETPAGEW>(page);
  p.title = std::move(title);
  pages_.push_back(std::move(p));
  return pages_.size() - 1;
}

WORD PropertyFrame::TemplateId(size_t index) const {
  LPCWSTR t = pages_[index].page->pszTemplate;
  return IS_INTRESOURCE(t) ? WORD(reinterpret_cast<ULONG_PTR>(t)) : 0;
}

LRESULT PropertyFrame::Notify(HWND page, UINT code) {
  Window* w = FindWindowRecord(page);
  if (!w) return 0;
  // Cleared so that a page which handles the notification without setting DWLP_MSGRESULT reads as
  // 0, consent, and not as its previous answer.
  w->msgResult = 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = frame_;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

LRESULT PropertyFrame::FrameMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message == PSM_CHANGED) {
    changed_ = true;
    UiEvent e(UiEvent::Kind::Changed);
    e.owner = reinterpret_cast<HWND>(wParam);
    RecordEvent(std::move(e));
  }
  return 0;
}

std::string PropertyFrame::Activate(size_t index) {
  if (index >= pages_.size()) return "no page " + std::to_string(index + 1) + " (" + std::to_string(pages_.size()) + " pages)";
  if (HasActive() && active_ != index && Notify(pages_[active_].window, PSN_KILLACTIVE))
    return "page " + std::to_string(active_ + 1) + " keeps the focus";
  Page& p = pages_[index];
  if (!p.window) {
    p.window = CreateDialogWindow(p.page->hInstance, p.page->pszTemplate, frame_, p.page->pfnDlgProc,
                                  reinterpret_cast<LPARAM>(p.page.get()));
    if (!p.window) return "page " + std::to_string(index + 1) + " has no dialog template";
  }
  // Set only once the page has a window, so a failed creation leaves active_ as it was.
  active_ = index;
  Notify(p.window, PSN_SETACTIVE);
  return {};
}

std::string PropertyFrame::Apply() {
  if (HasActive() && Notify(pages_[active_].window, PSN_KILLACTIVE))
    return "page " + std::to_string(active_ + 1) + " keeps the focus";
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (!pages_[i].window) continue;
    LRESULT r = Notify(pages_[i].window, PSN_APPLY);
    // Pages before i have already applied by now. If page 1 of 0 to 2 refuses, page 0 is applied
    // and page 2 is not asked.
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      if (r == PSNRET_INVALID && i != active_) Activate(i);
      return "page " + std::to_string(i + 1) + " refuses its settings";
    }
  }
  return {};
}

void PropertyFrame::Reset() {
  for (Page& p : pages_)
    if (p.window) Notify(p.window, PSN_RESET);
}

}  // namespace host::windows
