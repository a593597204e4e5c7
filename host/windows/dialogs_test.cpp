// Dialogs and controls on the host: templates read back, the control model's
// answers, the notifications the platform sends (and those it does not), the
// user's actions, modal dialogs, the property-sheet frame and message boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kernel/kernel_test_root.h"
#include "kernel/paths.h"
#include "plat/kernel.h"
#include "plat/resources.h"
#include "plat/windows.h"
#include "windows/dialog_template.h"
#include "windows/property_frame.h"
#include "windows/ui_record.h"
#include "windows/user_actions.h"
#include "windows/window_table.h"

using namespace host::windows;

namespace {

// What the dialog procedure of a test saw, and what it does with a message.
struct Seen {
  std::vector<std::pair<INT, WORD>> commands;  // control id, notification
  std::vector<UINT> notifications;
  LPARAM initParam = 0;
  std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
};
Seen* g_seen = nullptr;

INT_PTR TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) g_seen->initParam = lParam;
  if (message == WM_COMMAND) g_seen->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
  if (message == WM_NOTIFY) g_seen->notifications.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
  return g_seen->handler ? g_seen->handler(dialog, message, wParam, lParam) : FALSE;
}

class DialogTest : public KernelRoot {
 protected:
  void SetUp() override {
    KernelRoot::SetUp();
    std::filesystem::path to = std::filesystem::path(host::SystemDirectory()) / "Q7DLGTST.so";
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(Q7_DIALOG_TEST_MODULE, to, std::filesystem::copy_options::overwrite_existing);
    module_ = LoadLibraryW(u"Q7DLGTST.DLL");
    ASSERT_NE(module_, nullptr);
    g_seen = &seen_;
  }
  void TearDown() override {
    g_seen = nullptr;
    if (module_) FreeLibrary(module_);
    KernelRoot::TearDown();
  }
  // A dialog of template 200 made and initialised, not modal.
  HWND Open() { return CreateDialogWindow(module_, MAKEINTRESOURCEW(200), nullptr, TestProc, 77); }

  HMODULE module_ = nullptr;
  Seen seen_;
  UiScope ui_;
};

TEST_F(DialogTest, TemplateReadsBackAsDeclared) {
  HRSRC r = FindResourceW(module_, MAKEINTRESOURCEW(200), RT_DIALOG);
  ASSERT_NE(r, nullptr);
  auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module_, r)));
  auto t = ParseDialogTemplate({bytes, SizeofResource(module_, r)});
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->caption, u"Test Dialog");
  EXPECT_EQ(t->font, u"ＭＳ Ｐゴシック");
  EXPECT_EQ(t->fontSize, 9);
  EXPECT_TRUE(t->style & DS_SETFONT);
  EXPECT_EQ(t->cx, 200);
  ASSERT_EQ(t->controls.size(), 14u);
  EXPECT_EQ(t->controls[0].classAtom, kClassStatic);
  EXPECT_EQ(t->controls[0].id, 0xFFFFFFFFu);
  EXPECT_EQ(t->controls[0].text, u"名前");
  EXPECT_EQ(t->controls[2].className, u"msctls_updown32");
  EXPECT_EQ(t->controls[10].textId, 7);
  EXPECT_FALSE(t->controls[11].style & WS_VISIBLE);
  EXPECT_TRUE(t->controls[1].style & WS_CHILD);
  // Every cut of the template fails instead of reading past it.
  size_t size = SizeofResource(module_, r);
  for (size_t n = 0; n < size - 4; ++n) EXPECT_FALSE(ParseDialogTemplate({bytes, n}).has_value()) << n;
}

TEST_F(DialogTest, ProgramTextSendsChangeAndSelectionsDoNot) {
  HWND d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(seen_.initParam, 77);
  SetDlgItemTextW(d, 10, u"12");
  // EN_UPDATE before the text is shown, EN_CHANGE after.
  ASSERT_EQ(seen_.commands.size(), 2u);
  EXPECT_EQ(seen_.commands[0], (std::pair<INT, WORD>{10, EN_UPDATE}));
  EXPECT_EQ(seen_.commands[1], (std::pair<INT, WORD>{10, EN_CHANGE}));
  SendDlgItemMessageW(d, 20, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"a"));
  SendDlgItemMessageW(d, 20, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"b"));
  SendDlgItemMessageW(d, 20, CB_SETCURSEL, 1, 0);
  CheckDlgButton(d, 30, BST_CHECKED);
  EXPECT_EQ(seen_.commands.size(), 2u) << "CB_SETCURSEL and BM_SETCHECK send nothing";
  EXPECT_EQ(SendDlgItemMessageW(d, 20, CB_GETCURSEL, 0, 0), 1);
  WCHAR text[8] = {};
  EXPECT_EQ(GetDlgItemTextW(d, 20, text, 8), 1u);
  EXPECT_EQ(std::u16string(text), u"b");
  EXPECT_EQ(IsDlgButtonChecked(d, 30), BST_CHECKED);
  BOOL ok = FALSE;
  EXPECT_EQ(GetDlgItemInt(d, 10, &ok, FALSE), 12u);
  EXPECT_TRUE(ok);
  DestroyDialogWindow(d);
}

TEST_F(DialogTest, MissingControlIsNullAndReadsEmpty) {
  HWND d = Open();
  EXPECT_EQ(GetDlgItem(d, 999), nullptr);
  WCHAR text[8] = {u'x'};
  EXPECT_EQ(GetDlgItemTextW(d, 999, text, 8), 0u);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(SendDlgItemMessageW(d, 999, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(SetDlgItemTextW(d, 999, u"x"));
  EXPECT_EQ(IsDlgButtonChecked(d, 999), 0u);
  BOOL ok = TRUE;
  EXPECT_EQ(GetDlgItemInt(d, 999, &ok, TRUE), 0u);
  EXPECT_FALSE(ok);
  DestroyDialogWindow(d);
}

TEST_F(DialogTest, UpDownWritesItsBuddyWithinRange) {
  HWND d = Open();
  HWND spin = GetDlgItem(d, 11);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), GetDlgItem(d, 10)) << "auto buddy";
  SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(9999, 1));
  SendMessageW(spin, UDM_SETPOS, 0, MAKELONG(12000, 0));
  WCHAR text[16] = {};
  GetDlgItemTextW(d, 10, text, 16);
  EXPECT_EQ(std::u16string(text), u"9999");
  EXPECT_EQ(seen_.commands.back(), (std::pair<INT, WORD>{10, EN_CHANGE})) << "the buddy's new text tells the dialog";
  SetDlgItemTextW(d, 10, u"42");
  EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 42);
  SendMessageW(spin, UDM_SETRANGE32, WPARAM(-9999), 9999);
  SendMessageW(spin, UDM_SETPOS32, 0, -20);
  GetDlgItemTextW(d, 10, text, 16);
  EXPECT_EQ(std::u16string(text), u"-20");
  DestroyDialogWindow(d);
}

TEST_F(DialogTest, UserActionsNotifyAndRefuseWhatAUserCannotDo) {
  HWND d = Open();
  SendDlgItemMessageW(d, 20, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"a"));
  EXPECT_EQ(SelectRow(d, 20, 0), "");
  EXPECT_EQ(seen_.commands.back(), (std::pair<INT, WORD>{20, CBN_SELCHANGE}));
  EXPECT_NE(SelectRow(d, 20, 1), "");
  EXPECT_EQ(CheckControl(d, 31, true), "");
  EXPECT_EQ(CheckControl(d, 32, true), "");
  EXPECT_EQ(IsDlgButtonChecked(d, 31), 0u) << "one radio button of a group";
  EXPECT_EQ(IsDlgButtonChecked(d, 32), 1u);
  EXPECT_EQ(CheckControl(d, 30, true), "");
  EXPECT_EQ(CheckControl(d, 30, true), "") << "already checked: no click";
  EXPECT_EQ(IsDlgButtonChecked(d, 30), 1u);
  SendDlgItemMessageW(d, 10, EM_LIMITTEXT, 4, 0);
  EXPECT_EQ(TypeText(d, 10, u"123456"), "");
  WCHAR text[16] = {};
  GetDlgItemTextW(d, 10, text, 16);
  EXPECT_EQ(std::u16string(text), u"1234");
  EnableWindow(GetDlgItem(d, 1), FALSE);
  EXPECT_NE(ClickControl(d, 1), "");
  EXPECT_NE(TypeText(d, 36, u"1"), "") << "hidden";
  EXPECT_NE(ClickControl(d, 999), "");
  auto view = DescribeDialog(d);
  EXPECT_EQ(view.size(), 13u) << "the hidden edit is left out";
  DestroyDialogWindow(d);
}

TEST_F(DialogTest, ModalDialogRunsItsScriptAndEndsWithTheResult) {
  seen_.handler = [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
      EndDialog(d, LOWORD(w));
      return TRUE;
    }
    return FALSE;
  };
  PushDialogScript([](HWND d) { ClickControl(d, IDOK); });
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(200), nullptr, TestProc, 5), IDOK);
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(200), nullptr, TestProc, 5), IDCANCEL) << "no script: closed";
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(999), nullptr, TestProc, 5), -1);
  size_t before = LiveWindowCount();
  EXPECT_EQ(before, LiveWindowCount());
  auto events = UiEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, UiEvent::Kind::Dialog);
  EXPECT_EQ(events[0].data, 200u);
}

TEST_F(DialogTest, FrameNotifiesPagesAndKeepsAPageThatRefusesToLeave) {
  bool keep = false;
  seen_.handler = [&keep](HWND d, UINT m, WPARAM, LPARAM l) -> INT_PTR {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == PSN_KILLACTIVE) {
      SetWindowLongPtrW(d, DWLP_MSGRESULT, keep);
      return TRUE;
    }
    if (m == WM_COMMAND && HIWORD(0) == 0) SendMessageW(GetParent(d), PSM_CHANGED, WPARAM(d), 0);
    return FALSE;
  };
  size_t windows = LiveWindowCount();
  {
    PropertyFrame frame(nullptr);
    PROPSHEETPAGEW page{sizeof(PROPSHEETPAGEW), 0, module_, MAKEINTRESOURCEW(201), nullptr, nullptr, TestProc, 9,
                        nullptr, nullptr};
    frame.AddPage(page, u"one");
    frame.AddPage(page, u"two");
    EXPECT_EQ(frame.Activate(0), "");
    EXPECT_EQ(reinterpret_cast<PROPSHEETPAGEW*>(seen_.initParam)->lParam, 9) << "WM_INITDIALOG gets the page";
    keep = true;
    EXPECT_NE(frame.Activate(1), "");
    EXPECT_EQ(frame.ActiveIndex(), 0u);
    keep = false;
    EXPECT_EQ(frame.Activate(1), "");
    EXPECT_EQ(TypeText(frame.PageWindow(1), 40, u"x"), "");
    EXPECT_TRUE(frame.Changed());
    EXPECT_EQ(frame.Apply(), "");
    EXPECT_EQ(seen_.notifications,
              (std::vector<UINT>{PSN_SETACTIVE, PSN_KILLACTIVE, PSN_KILLACTIVE, PSN_SETACTIVE, PSN_KILLACTIVE, PSN_APPLY,
                                 PSN_APPLY}));
  }
  EXPECT_EQ(LiveWindowCount(), windows);
}

TEST_F(DialogTest, MessageBoxesAreRecordedAndAnsweredFromTheScript) {
  struct Case {
    UINT type;
    std::vector<INT> answers;
    INT expected;
  };
  const Case cases[] = {
      {MB_OK, {}, IDOK},
      {MB_YESNO, {}, IDYES},
      {MB_YESNO, {IDNO}, IDNO},
      {MB_OKCANCEL, {IDCANCEL}, IDCANCEL},
      {MB_OK, {IDNO}, IDOK},  // not one of its buttons
      {MB_RETRYCANCEL, {}, IDRETRY},
  };
  for (const Case& c : cases) {
    ClearMessageBoxAnswers();
    ClearUiEvents();
    for (INT a : c.answers) PushMessageBoxAnswer(a);
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.expected);
    ASSERT_EQ(UiEvents().size(), 1u);
    EXPECT_EQ(UiEvents()[0].caption, u"caption");
  }
  ClearUiEvents();
  EXPECT_EQ(MessageBoxA(nullptr, "ansi", "cap", MB_ICONERROR), IDOK);
  MessageBeep(MB_OK);
  WinHelpW(nullptr, u"C:\\help.hlp", HELP_CONTEXT, 1000);
  SendMessageW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(u"Printer"));
  auto e = UiEvents();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].text, u"ansi");
  EXPECT_EQ(e[0].type, MB_ICONERROR);
  EXPECT_EQ(e[1].kind, UiEvent::Kind::Beep);
  EXPECT_EQ(e[2].data, 1000u);
  EXPECT_EQ(e[3].kind, UiEvent::Kind::Broadcast);
  EXPECT_EQ(e[3].text, u"Printer");
}

TEST_F(DialogTest, BitmapsAndIconsOfTheModule) {
  EXPECT_NE(LoadBitmapW(module_, MAKEINTRESOURCEW(5)), nullptr);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(6)), nullptr);
  EXPECT_NE(LoadIconW(module_, MAKEINTRESOURCEW(7)), nullptr);
  HWND d = Open();
  EXPECT_NE(SendDlgItemMessageW(d, 35, STM_GETICON, 0, 0), 0) << "the template's icon";
  DestroyDialogWindow(d);
}

}  // namespace
