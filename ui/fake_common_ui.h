// For the sheet tests: a common UI of the test's own, recording what a sheet
// function hands it (the pages added, taken back and the results set), and
// able to refuse the n-th page.
#pragma once

#include <vector>

#include "plat/compstui.h"

namespace ui_test {

struct FakeCommonUi {
  std::vector<COMPROPSHEETUI> added;
  std::vector<HANDLE> deleted;
  std::vector<std::pair<HANDLE, LRESULT>> results;
  size_t refuseAt = SIZE_MAX;  // index of the page to refuse
  PFNPROPSHEETUI function = nullptr;
  PROPSHEETUI_INFO info{};

  static LONG_PTR Service(HANDLE sheet, UINT fn, LPARAM l1, LPARAM l2) {
    auto* self = static_cast<FakeCommonUi*>(sheet);
    if (fn == CPSFUNC_ADD_PCOMPROPSHEETUIW) {
      if (self->added.size() == self->refuseAt) return 0;
      self->added.push_back(*reinterpret_cast<const COMPROPSHEETUI*>(l1));
      if (l2) *reinterpret_cast<DWORD*>(l2) = 1;
      return LONG_PTR(0x1000 + self->added.size());
    }
    if (fn == CPSFUNC_DELETE_HCOMPROPSHEET) {
      self->deleted.push_back(reinterpret_cast<HANDLE>(l1));
      return 1;
    }
    if (fn == CPSFUNC_SET_RESULT) {
      self->results.push_back({reinterpret_cast<HANDLE>(l1), LRESULT(l2)});
      return self->Reason(PROPSHEETUI_REASON_SET_RESULT, l2);
    }
    return 0;
  }

  // The sheet function called with one reason; for SET_RESULT `arg` is the result.
  LONG Reason(WORD reason, LPARAM arg = 0) {
    info.Reason = reason;
    if (reason == PROPSHEETUI_REASON_SET_RESULT) {
      SETRESULT_INFO r{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(0x1001), LRESULT(arg)};
      return function(&info, reinterpret_cast<LPARAM>(&r));
    }
    return function(&info, arg);
  }

  LONG Init(PFNPROPSHEETUI fn, LPARAM header) {
    function = fn;
    info = {};
    info.cbSize = sizeof info;
    info.hComPropSheet = this;
    info.pfnComPropSheet = &FakeCommonUi::Service;
    info.lParamInit = header;
    info.Reason = PROPSHEETUI_REASON_INIT;
    return fn(&info, header);
  }
};

}  // namespace ui_test
