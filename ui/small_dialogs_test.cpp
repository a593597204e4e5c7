// The control dialog, the About box and the custom paper size dialog, run
// modal with a user's script: what OK stores, the size messages 338 and 339
// and a valid width kept with an invalid length, the version lines, and a
// caller without the right to change the settings.
#include <string>

#include "plat/message_box.h"
#include "plat/resources.h"
#include "ui/page_support.h"
#include "ui/small_dialogs.h"
#include "ui/sheet_block_fixture.h"
#include "windows/key_state.h"
#include "windows/ui_record.h"
#include "windows/user_actions.h"

namespace {

using host::windows::ClickControl;
using host::windows::TypeText;
using host::windows::UiEvent;

class SmallDialogs : public ui_test::SheetBlockFixture {
 protected:
  void Make(DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER) { MakeBlock(mode); }
  void TearDown() override {
    host::windows::ClearDialogScripts();
    host::windows::ReleaseKeys();
    SheetBlockFixture::TearDown();
  }
  INT_PTR Run(WORD id, DLGPROC proc, host::windows::DialogScript script) {
    host::windows::PushDialogScript(std::move(script));
    return RtuDialogBoxParamEx(module_, nullptr, id, proc, reinterpret_cast<LPARAM>(ui_));
  }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> texts;
    for (const UiEvent& e : host::windows::UiEvents())
      if (e.kind == UiEvent::Kind::MessageBox) texts.push_back(e.text);
    return texts;
  }
  static std::u16string TextOf(HWND dialog, int id) {
    WCHAR text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
  }
};

TEST_F(SmallDialogs, CustomPaperSizeChecksEachSideInTurn) {
  Make();
  const std::u16string maxLength = g_ModelProfile.MaxPaperLength == 4000 ? u"4000"
                                   : g_ModelProfile.MaxPaperLength == 5000 ? u"5000" : u"2000";
  const INT_PTR result = Run(kCustomPaperDialogTemplate, KxCustomPaperProc, [](HWND d) {
    TypeText(d, 1031, u"39");
    ClickControl(d, IDOK);
    TypeText(d, 1031, u"500");
    TypeText(d, 1034, u"20");
    ClickControl(d, IDOK);
    EXPECT_FALSE(host::windows::UiEvents().empty());
    TypeText(d, 1034, u"600");
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(result, 1);
  const std::vector<std::u16string> shown = Messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], u"Custom Paper Size Error!! ( Width : min.40 - max.1120 )");
  EXPECT_EQ(shown[1], u"Custom Paper Size Error!! ( Hight : min.40 - max." + maxLength + u" )");
  EXPECT_EQ(Priv().CustomWidth, 500);
  EXPECT_EQ(Priv().CustomLength, 600);
}

TEST_F(SmallDialogs, AValidWidthStaysWhenTheLengthIsRefused) {
  Make();
  const LONG length = Priv().CustomLength;
  Run(kCustomPaperDialogTemplate, KxCustomPaperProc, [](HWND d) {
    TypeText(d, 1031, u"800");
    TypeText(d, 1034, u"30");
    ClickControl(d, IDOK);
    ClickControl(d, IDCANCEL);
  });
  EXPECT_EQ(Priv().CustomWidth, 800);
  EXPECT_EQ(Priv().CustomLength, length);
}

TEST_F(SmallDialogs, ControlDialogStoresTheOutputFormOnlyForMonoSurfaces) {
  Make();
  EXPECT_EQ(Run(kControlDialogTemplate, KxControlButtonProc, [](HWND d) {
              EXPECT_EQ(host::windows::SelectRow(d, 1029, 2), "");
              ClickControl(d, IDOK);
            }),
            1);
  EXPECT_EQ(Priv().SendForm, 2);
  Priv().SurfaceToPrint = 1;
  Run(kControlDialogTemplate, KxControlButtonProc, [](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1029)));
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(Priv().SendForm, 2);
}

TEST_F(SmallDialogs, AboutShowsTheVersionAndWithShiftAndCtrlTheCore) {
  Make();
  for (bool held : {false, true}) {
    host::windows::SetKeyDown(VK_SHIFT, held);
    host::windows::SetKeyDown(VK_CONTROL, held);
    Run(kAboutDialogTemplate, KxAboutButtonProc, [held](HWND d) {
      EXPECT_EQ(TextOf(d, 1001), u"Version - 3.40");
      EXPECT_EQ(TextOf(d, 1000), held ? u"Ver3.11.00" : u"");
      ClickControl(d, IDOK);
    });
  }
  host::windows::ReleaseKeys();
  host::windows::SetKeyDown(VK_SHIFT, true);
  Run(kAboutDialogTemplate, KxAboutButtonProc, [](HWND d) {
    EXPECT_EQ(TextOf(d, 1000), u"") << "Shift alone shows nothing more";
    ClickControl(d, IDOK);
  });
}

TEST_F(SmallDialogs, WithoutTheRightToChangeOkWritesNothing) {
  Make(DM_IN_PROMPT | DM_OUT_BUFFER | DM_NOPERMISSION);
  const PrivDModeArea before = Priv();
  EXPECT_EQ(Run(kCustomPaperDialogTemplate, KxCustomPaperProc, [](HWND d) {
              EXPECT_NE(TypeText(d, 1031, u"500"), "");
              ClickControl(d, IDOK);
            }),
            1);
  Run(kControlDialogTemplate, KxControlButtonProc, [](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1029)));
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(Priv().CustomWidth, before.CustomWidth);
  EXPECT_EQ(Priv().SendForm, before.SendForm);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
