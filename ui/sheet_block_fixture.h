// For the tests of the pages and small dialogs: the deliverable loaded for
// its templates and strings, and a document sheet's block for this build's
// printer, made as the sheet makes it and freed with the fixture.
#pragma once

#include <string>

#include "ui/ui_data.h"
#include "ui/ui_test_fixture.h"
#include "windows/ui_record.h"

namespace ui_test {

class SheetBlockFixture : public PrinterFixture {
 protected:
  // The block of a document sheet opened with `mode` (DM_NOPERMISSION: read-only).
  void MakeBlock(DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER) {
    if (!module_) {
      ASSERT_NE(UseDeliverable(), nullptr);
    }
    name_ = kName;
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = Open(0);
    header.pszPrinterName = name_.data();
    header.fMode = mode;
    ui_ = CfuAllocUiData(&header, nullptr);
    ASSERT_NE(ui_, nullptr);
    host::windows::ClearUiEvents();
  }
  void TearDown() override {
    if (ui_) CfuFreeUiData(ui_);
    PrinterFixture::TearDown();
  }
  PrivDModeArea& Priv() { return ui_->WorkSettings.PrivDModeArea; }

  std::u16string name_;
  UiData* ui_ = nullptr;
};

}  // namespace ui_test
