// The property-sheet frame: pages made from their PROPSHEETPAGEW at their
// first activation, and the notifications the platform's frame sends them
// (PSN_SETACTIVE, PSN_KILLACTIVE, PSN_APPLY, PSN_RESET); PSM_CHANGED from a
// page is recorded. Host-private: the host's common UI builds its sheets on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/windows.h"

namespace host::windows {

class PropertyFrame {
 public:
  explicit PropertyFrame(HWND owner);
  ~PropertyFrame();
  PropertyFrame(const PropertyFrame&) = delete;
  PropertyFrame& operator=(const PropertyFrame&) = delete;

  HWND handle() const { return frame_; }
  // Keeps a copy of the page; returns its index.
  size_t AddPage(const PROPSHEETPAGEW& page, std::u16string title);
  size_t PageCount() const { return pages_.size(); }
  const std::u16string& Title(size_t index) const { return pages_[index].title; }
  WORD TemplateId(size_t index) const;
  // The page's dialog, NULL before its first activation.
  HWND PageWindow(size_t index) const { return pages_[index].window; }
  size_t ActiveIndex() const { return active_; }
  bool HasActive() const { return active_ < pages_.size(); }

  // Makes a page active: PSN_KILLACTIVE to the active one (a page that
  // answers TRUE keeps the focus: "" is not returned then), the page made at
  // its first activation (WM_INITDIALOG with its PROPSHEETPAGEW), then
  // PSN_SETACTIVE. "" when done, else why not.
  std::string Activate(size_t index);
  // OK: PSN_KILLACTIVE to the active page, then PSN_APPLY to every page made;
  // a page that answers PSNRET_INVALID is made active and OK stops. "" when applied.
  std::string Apply();
  // Cancel: PSN_RESET to every page made.
  void Reset();
  bool Changed() const { return changed_; }

 private:
  struct Page {
    std::unique_ptr<PROPSHEETPAGEW> page;
    std::u16string title;
    HWND window = nullptr;
  };
  LRESULT Notify(HWND page, UINT code);
  LRESULT FrameMessage(UINT message, WPARAM wParam, LPARAM lParam);

  HWND frame_ = nullptr;
  std::vector<Page> pages_;
  size_t active_ = SIZE_MAX;
  bool changed_ = false;
};

}  // namespace host::windows
