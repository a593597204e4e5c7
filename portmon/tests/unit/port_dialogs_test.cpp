// The monitor's dialogs worked as a user works them: AddPort and ConfigurePort
// through dialog 200, the COM names' applet, dialog 300's value rule and its
// win.ini value, the F1 hook, and the input attachment around the dialogs.
#include <fstream>
#include <sstream>
#include <thread>

#include "plat/control_panel.h"
#include "plat/profile.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "portmon/help_hook.h"
#include "portmon/monitor_message.h"
#include "portmon/monitor_texts.h"
#include "portmon/tests/unit/monitor_test_support.h"
#include "windows/input_hooks.h"
#include "windows/ui_record.h"
#include "windows/user_actions.h"
#include "windows/window_table.h"

namespace portmon::testing {
namespace {

using host::windows::UiEvent;

// Starts the monitor before each test body. A dialog runs inside the monitor call that opens it,
// so a test queues its script first and then makes the call. Checks on the dialog's controls
// belong in the script, and checks on recorded events may come after the call.
class PortDialogTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    // This start loads what the registry holds now. A test that calls StorePort later has to call
    // Start again before the monitor knows the port.
    ASSERT_NE(Start(), nullptr);
  }
  void TearDown() override {
    host::windows::ClearDialogScripts();
    MonitorTest::TearDown();
  }
  static std::vector<UiEvent> Events(UiEvent::Kind kind) {
    std::vector<UiEvent> out;
    for (const UiEvent& e : host::windows::UiEvents())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  static std::u16string Text(HWND dialog, INT id) {
    WCHAR text[300] = {};
    GetDlgItemTextW(dialog, id, text, 300);
    return text;
  }
  // Returns the monitor's own answer, with the last error left for the caller to read. If OK is
  // refused the dialog is still up, and afterOk receives both fields as "name|address". If the
  // dialog has ended, afterOk stays as it was. The script does not press Cancel, yet a refused
  // entry comes back as cancelled once the script runs out.
  BOOL AddPort(const std::u16string& name, const std::u16string& address, std::u16string* afterOk = nullptr) {
    host::windows::PushDialogScript([=](HWND d) {
      EXPECT_EQ(host::windows::TypeText(d, IDC_PORT_NAME, name), "");
      EXPECT_EQ(host::windows::TypeText(d, IDC_PORT_ADDRESS, address), "");
      EXPECT_EQ(host::windows::ClickControl(d, IDOK), "");
      if (afterOk && !host::windows::DialogEnded(d)) *afterOk = Text(d, IDC_PORT_NAME) + u"|" + Text(d, IDC_PORT_ADDRESS);
    });
    std::u16string monitor = kMonitorName;
    // Zeroed so that a code read after the call was set by this call and not by an earlier one.
    SetLastError(0);
    return Calls().pfnAddPort(nullptr, nullptr, monitor.data());
  }
  // A null script queues nothing, which suits a COM name, where no dialog comes up, and also a
  // dialog that is to end without input. Scripts left over are dropped after the call, so they
  // cannot answer a later dialog.
  BOOL Configure(const std::u16string& name, host::windows::DialogScript script) {
    if (script) host::windows::PushDialogScript(std::move(script));
    std::u16string port = name;
    SetLastError(0);
    BOOL ok = Calls().pfnConfigurePort(nullptr, nullptr, port.data());
    host::windows::ClearDialogScripts();
    return ok;
  }
  // Gives "-" when there is no record or its address is null, which keeps both apart from an empty
  // address. The text is copied while the lock is held, because the record belongs to the monitor.
  static std::u16string AddressOf(const std::u16string& name) {
    SplSemLock lock;
    IniPort* port = FindIniKey(name.c_str());
    return port && port->Address ? std::u16string(port->Address) : u"-";
  }
  // Walks the monitor's linked list itself instead of calling its enumeration, and copies the
  // names under the lock.
  static std::vector<std::u16string> Listed() {
    SplSemLock lock;
    std::vector<std::u16string> names;
    for (IniPort* p = pIniFirstPort; p != nullptr; p = p->Next) names.push_back(p->Name);
    return names;
  }
  // Reads the file's raw text, so a test can check what was written without going through the
  // profile functions. A file that cannot be opened gives an empty string, and a search in it then
  // finds nothing.
  static std::string WinIni() {
    std::ifstream in(host::WindowsDirectory() + "/win.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // As a member it exists before SetUp and until after TearDown, so it spans the monitor's start
  // and stop as well as the test body.
  host::windows::UiScope ui_;
};

// Both the record in memory and the registry are checked after the one successful add. The port
// stays for the rest of the test, because the Q7DIALOG case below needs it as its duplicate.
TEST_F(PortDialogTest, AddPortTakesWhatTheUserTypedAndRefusesWhatItCannotStore) {
  ASSERT_TRUE(AddPort(u"Q7Dialog", u"127.0.31.4"));
  EXPECT_EQ(AddressOf(u"Q7Dialog"), u"127.0.31.4");
  EXPECT_EQ(StoredAddresses(u"Q7Dialog"), u"127.0.31.4");
  std::vector<UiEvent> dialogs = Events(UiEvent::Kind::Dialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, u"Port Name");
  EXPECT_EQ(dialogs[0].data, IDD_PORTNAME);
  EXPECT_TRUE(Events(UiEvent::Kind::MessageBox).empty());

  // All 260 characters fit in the name field, as the text read back shows. The refusal comes from
  // the check made on OK.
  const std::u16string name260(260, u'n');
  struct Case {
    std::u16string name, address;
    // TRUE does not mean that a port was added: a cancelled dialog also returns TRUE, and the last
    // error ERROR_CANCELLED tells the two apart.
    BOOL result;
    DWORD error;
    // The box quotes the port name even where the address is what was refused: name Q7Short with
    // address 1 gives "'Q7Short' is an invalid port name."
    std::u16string box;  // the message box's text
  } cases[] = {
      // The dialog stays open, the texts as typed, until the user cancels.
      {u"Q", u"127.0.31.5", TRUE, ERROR_CANCELLED, u"'Q' is an invalid port name."},
      {u"Q7Short", u"1", TRUE, ERROR_CANCELLED, u"'Q7Short' is an invalid port name."},
      {u"Q7\\Sub", u"127.0.31.5", TRUE, ERROR_CANCELLED, u"'Q7\\Sub' is an invalid port name."},
      {u"Q7Sub", u"a\\b", TRUE, ERROR_CANCELLED, u"'Q7Sub' is an invalid port name."},
      {name260, u"127.0.31.5", TRUE, ERROR_CANCELLED, u"'" + name260 + u"' is an invalid port name."},
      // Nothing is added, and the caller is told so.
      {u"Q7DIALOG", u"127.0.31.5", FALSE, ERROR_ALREADY_EXISTS, u"Port Q7DIALOG already exists."},
      {u"file:", u"127.0.31.5", FALSE, ERROR_ALREADY_EXISTS, u"Port file: already exists."},
      {u"COM3:", u"127.0.31.5", FALSE, ERROR_ALREADY_EXISTS, u"Port COM3: already exists."},
      {u"lpt2:", u"127.0.31.5", FALSE, ERROR_ALREADY_EXISTS, u"Port lpt2: already exists."},
  };
  for (const Case& c : cases) {
    // Cleared in each round, since the count of one message box below is meant per case.
    host::windows::ClearUiEvents();
    std::u16string left;
    EXPECT_EQ(AddPort(c.name, c.address, &left), c.result) << host::Utf16ToUtf8(c.box);
    EXPECT_EQ(GetLastError(), c.error) << host::Utf16ToUtf8(c.box);
    std::vector<UiEvent> boxes = Events(UiEvent::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u) << host::Utf16ToUtf8(c.box);
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].caption, u"Q-7700 TCP/IP Port");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    // The typed texts are compared just for refused input, where the dialog is still open after
    // OK.
    if (c.error == ERROR_CANCELLED) {
      EXPECT_EQ(left, c.name + u"|" + c.address);
    }
  }
  // Cancel, and another monitor's name.
  host::windows::PushDialogScript([](HWND d) { host::windows::ClickControl(d, IDCANCEL); });
  std::u16string monitor = kMonitorName;
  EXPECT_TRUE(Calls().pfnAddPort(nullptr, nullptr, monitor.data()));
  EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
  std::u16string other = u"Other Monitor";
  host::windows::ClearUiEvents();
  // A foreign monitor name is turned down before any dialog comes up, so no script is queued for
  // this call.
  EXPECT_FALSE(Calls().pfnAddPort(nullptr, nullptr, other.data()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(Events(UiEvent::Kind::Dialog).empty());
  // Nine refused entries, one cancel and one foreign monitor name later, the list still holds just
  // the first port.
  EXPECT_EQ(Listed(), std::vector<std::u16string>{u"Q7Dialog"});
}

TEST_F(PortDialogTest, ConfigurePortByKindOfName) {
  StorePort(u"Q7Config", u"127.0.31.6");
  // The port was stored after SetUp had started the monitor, so a second start is needed to load
  // it.
  ASSERT_NE(Start(), nullptr);
  // A network port: its name greyed, its address to change.
  EXPECT_TRUE(Configure(u"Q7Config", [](HWND d) {
    EXPECT_EQ(Text(d, IDC_PORT_NAME), u"Q7Config");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_PORT_NAME)));
    EXPECT_EQ(Text(d, IDC_PORT_ADDRESS), u"127.0.31.6");
    EXPECT_EQ(SendDlgItemMessageW(d, IDC_PORT_ADDRESS, EM_GETLIMITTEXT, 0, 0), 260);
    EXPECT_EQ(host::windows::TypeText(d, IDC_PORT_ADDRESS, u"127.0.31.7"), "");
    EXPECT_EQ(host::windows::ClickControl(d, IDOK), "");
  }));
  // The stored address and the one in the record are separate copies, and a change has to reach
  // both.
  EXPECT_EQ(StoredAddresses(u"Q7Config"), u"127.0.31.7");
  EXPECT_EQ(AddressOf(u"Q7Config"), u"127.0.31.7");
  // Cancelled, or an address the dialog refuses: nothing changes, still TRUE.
  EXPECT_TRUE(Configure(u"Q7Config", nullptr));
  // The backslash makes the dialog refuse the address on OK. The result is TRUE all the same, so a
  // caller cannot tell from it whether anything changed.
  EXPECT_TRUE(Configure(u"Q7Config", [](HWND d) {
    host::windows::TypeText(d, IDC_PORT_ADDRESS, u"1.2\\3");
    host::windows::ClickControl(d, IDOK);
  }));
  EXPECT_EQ(StoredAddresses(u"Q7Config"), u"127.0.31.7");

  // A COM name: the system's Ports applet, started and stopped.
  host::windows::ClearUiEvents();
  EXPECT_TRUE(Configure(u"COM1:", nullptr));
  std::vector<UiEvent> applet = Events(UiEvent::Kind::Applet);
  // The order matters: the applet is initialised, opened once as applet 0, and then told to exit.
  ASSERT_EQ(applet.size(), 3u);
  EXPECT_EQ(applet[0].type, CPL_INIT);
  EXPECT_EQ(applet[1].type, CPL_DBLCLK);  // applet 0
  EXPECT_EQ(applet[1].data, 0u);
  EXPECT_EQ(applet[2].type, CPL_EXIT);
  EXPECT_TRUE(Events(UiEvent::Kind::Dialog).empty());
  // An LPT name: dialog 300.
  EXPECT_TRUE(Configure(u"LPT1:", nullptr));
  // The applet's events are still in the record here. Filtering by kind leaves the one dialog that
  // the LPT name opened.
  std::vector<UiEvent> dialogs = Events(UiEvent::Kind::Dialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].data, IDD_CONFIGURE_LPT);
  EXPECT_EQ(dialogs[0].caption, u"Configure LPT Port");
}

TEST_F(PortDialogTest, TransmissionRetryFieldHoldsOneToNineHundredNinetyNineThousand) {
  // The steps build on each other, so their order counts: a refused text brings back the last
  // accepted value. "0" brings back the default 45, and "" brings back the 1 typed before it.
  // "1000000" has seven characters against a limit of six, so 100000 stays and is accepted, and
  // "12ab" then brings back that 100000.
  struct Step {
    std::u16string typed;
    std::u16string shown;
    bool selected;  // the value put back is selected
  } steps[] = {
      {u"0", u"45", true},          {u"1", u"1", false},           {u"", u"1", true},
      {u"999999", u"999999", false}, {u"1000000", u"100000", false}, {u"12ab", u"100000", true},
      {u"120", u"120", false},
  };
  EXPECT_TRUE(Configure(u"LPT1:", [&](HWND d) {
    EXPECT_EQ(Text(d, IDC_TRANSMISSION_RETRY), u"45");  // the default
    EXPECT_EQ(SendDlgItemMessageW(d, IDC_TRANSMISSION_RETRY, EM_GETLIMITTEXT, 0, 0), 6);
    for (const Step& s : steps) {
      // Collapses the selection before typing, so that a full selection found afterwards was made
      // during this step and is not left from the one before.
      SendDlgItemMessageW(d, IDC_TRANSMISSION_RETRY, EM_SETSEL, 3, 3);
      EXPECT_EQ(host::windows::TypeText(d, IDC_TRANSMISSION_RETRY, s.typed), "");
      EXPECT_EQ(Text(d, IDC_TRANSMISSION_RETRY), s.shown) << host::Utf16ToUtf8(s.typed);
      LRESULT sel = SendDlgItemMessageW(d, IDC_TRANSMISSION_RETRY, EM_GETSEL, 0, 0);
      // EM_GETSEL packs the start in the low word and the end in the high word. Start 0 with end
      // 0xFFFF is how the selected field reads here, so the next typing replaces the value put
      // back.
      EXPECT_EQ(sel == MAKELONG(0, 0xFFFF), s.selected) << host::Utf16ToUtf8(s.typed);
    }
    EXPECT_EQ(host::windows::ClickControl(d, IDOK), "");
  }));
  // 120 is the last step's value. The fallback 0 lies outside the field's range, so it cannot pass
  // for a stored value.
  EXPECT_EQ(GetProfileIntW(u"windows", u"TransmissionRetryTimeout", 0), 120u);
  EXPECT_NE(WinIni().find("[windows]"), std::string::npos);
  EXPECT_NE(WinIni().find("TransmissionRetryTimeout=120"), std::string::npos);

  // Cancel leaves win.ini alone; the dialog shows what win.ini holds.
  EXPECT_TRUE(Configure(u"LPT1:", [](HWND d) {
    EXPECT_EQ(Text(d, IDC_TRANSMISSION_RETRY), u"120");
    // 7 is a value the field accepts, so Cancel alone keeps it out of win.ini.
    host::windows::TypeText(d, IDC_TRANSMISSION_RETRY, u"7");
    host::windows::ClickControl(d, IDCANCEL);
  }));
  EXPECT_EQ(GetProfileIntW(u"windows", u"TransmissionRetryTimeout", 0), 120u);
  // A value the field could never hold comes up as the default, rather than
  // being put back into the field over and over.
  ASSERT_TRUE(WriteProfileStringW(u"windows", u"TransmissionRetryTimeout", u"0"));
  EXPECT_TRUE(Configure(u"LPT1:", [](HWND d) { EXPECT_EQ(Text(d, IDC_TRANSMISSION_RETRY), u"45"); }));
}

TEST_F(PortDialogTest, F1InTheTimeOutDialogPostsTheHelpMessage) {
  EXPECT_TRUE(Configure(u"LPT1:", [](HWND d) {
    // The hook exists while the dialog is up, which is why this is counted inside the script; the
    // count after Configure is back to 0.
    EXPECT_EQ(host::windows::InstalledHookCount(), 1u);
    EXPECT_NE(WM_Help, 0u);
    // Registering the same text again yields the same message number, so this shows which text
    // WM_Help was registered with.
    EXPECT_EQ(WM_Help, RegisterWindowMessageW(u"print manager help message"));
    host::windows::ClearUiEvents();
    EXPECT_EQ(host::windows::PressKey(d, IDC_TRANSMISSION_RETRY, VK_F1), "");
    std::vector<UiEvent> help = Events(UiEvent::Kind::Help);
    // A failed ASSERT here leaves just the script. The checks after Configure still run, which is
    // why they test for an empty list before using back().
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].owner, d);  // posted to the dialog, the edit's top-level window
    EXPECT_EQ(help[0].text, u"WINDOWS.HLP>proc4");
    EXPECT_EQ(help[0].type, HELP_CONTEXT);
    EXPECT_EQ(help[0].data, 8807704u);
    // Other keys are left to the dialog; the help button asks the same.
    EXPECT_EQ(host::windows::PressKey(d, IDC_TRANSMISSION_RETRY, 'A'), "");
    EXPECT_EQ(host::windows::ClickControl(d, IDC_LPT_HELP), "");
    // F1 made the first event and the help button the second; the 'A' key in between added none.
    EXPECT_EQ(Events(UiEvent::Kind::Help).size(), 2u);
  }));
  EXPECT_EQ(host::windows::InstalledHookCount(), 0u);
  std::vector<UiEvent> help = Events(UiEvent::Kind::Help);
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help.back().type, HELP_QUIT);  // the help closes with the dialog

  // Dialog 200 has no hook of its own: F1 there asks for nothing.
  StorePort(u"Q7Help", u"127.0.31.9");
  ASSERT_NE(Start(), nullptr);
  EXPECT_TRUE(Configure(u"Q7Help", [](HWND d) {
    host::windows::ClearUiEvents();
    EXPECT_EQ(host::windows::PressKey(d, IDC_PORT_ADDRESS, VK_F1), "");
    // Looks at every event, since the dialog itself is recorded too and an empty record cannot be
    // expected.
    for (const UiEvent& e : host::windows::UiEvents()) EXPECT_NE(e.kind, UiEvent::Kind::Help);
  }));
}

// A hook is removed only when both the calling thread and the dialog match. The test tries each
// mismatch alone and then the matching pair.
TEST_F(PortDialogTest, TheHookBelongsToTheThreadAndDialogThatMadeIt) {
  HWND mine = reinterpret_cast<HWND>(uintptr_t(0x1111));
  CreateMessageHook(mine);
  ASSERT_EQ(host::windows::InstalledHookCount(), 1u);
  std::thread([&] {
    // Another thread can neither replace nor remove it.
    CreateMessageHook(reinterpret_cast<HWND>(uintptr_t(0x2222)));
    // The right dialog from the wrong thread: the handle alone is not enough.
    FreeMessageHook(mine);
    FreeMessageHook(reinterpret_cast<HWND>(uintptr_t(0x2222)));
  }).join();
  // One hook means that the other thread neither added a second nor removed the first. The thread
  // has been joined, so the count is settled.
  EXPECT_EQ(host::windows::InstalledHookCount(), 1u);
  FreeMessageHook(reinterpret_cast<HWND>(uintptr_t(0x2222)));  // not its dialog
  EXPECT_EQ(host::windows::InstalledHookCount(), 1u);
  // Codes below zero go down the chain; only F1 of a dialog message is taken.
  MSG other{nullptr, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_EQ(MessageProc(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(MessageProc(-1, 0, reinterpret_cast<LPARAM>(&other)), 0);
  // Thread and dialog both match now, so the hook goes.
  FreeMessageHook(mine);
  EXPECT_EQ(host::windows::InstalledHookCount(), 0u);
}

// Attaching input takes two different threads, so the owner window is made on a helper thread and
// the dialog is run from the test's thread.
TEST_F(PortDialogTest, InputIsAttachedToTheOwnersThreadWhileTheDialogIsUp) {
  HWND owner = nullptr;
  DWORD ownerThread = 0;
  std::thread([&] {
    owner = host::windows::CreateWindowRecord(host::windows::Kind::Other, nullptr).handle;
    ownerThread = GetCurrentThreadId();
  }).join();
  host::windows::PushDialogScript([](HWND d) { host::windows::ClickControl(d, IDCANCEL); });
  std::u16string monitor = kMonitorName;
  EXPECT_TRUE(Calls().pfnAddPort(nullptr, owner, monitor.data()));
  // The input is detached after the dialog has ended, so the last error set by the cancel has to
  // survive that step.
  EXPECT_EQ(GetLastError(), ERROR_CANCELLED) << "undoing the attachment keeps the answer";
  std::vector<UiEvent> attach = Events(UiEvent::Kind::AttachInput);
  // One event for attaching and one for undoing it, both naming the same two threads; the 1 and 0
  // in answer tell them apart.
  ASSERT_EQ(attach.size(), 2u);
  EXPECT_EQ(attach[0].thread, GetCurrentThreadId());
  EXPECT_EQ(attach[0].data, ownerThread);
  EXPECT_EQ(attach[0].answer, 1);
  EXPECT_EQ(attach[1].thread, GetCurrentThreadId());
  EXPECT_EQ(attach[1].data, ownerThread);
  EXPECT_EQ(attach[1].answer, 0);
  EXPECT_EQ(Events(UiEvent::Kind::Dialog).at(0).owner, owner);
  // The window record outlived the thread that made it, so the test removes it itself.
  host::windows::RemoveWindowRecord(owner);
}

TEST_F(PortDialogTest, MessageTextsComeFromTheStringTable) {
  // A name of the dialogs' longest is shown whole.
  std::u16string name(260, u'x');
  host::windows::ClearUiEvents();
  // The whole text is 5 + 260 + 16 = 281 characters, so the room for the formatted message must
  // exceed the longest name by the text around it.
  EXPECT_EQ(Message(nullptr, MB_ICONERROR, IDS_PORT_TYPE, IDS_PORT_EXISTS, name.c_str()), IDOK);
  std::vector<UiEvent> boxes = Events(UiEvent::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Port " + name + u" already exists.");
  // A text the table lacks shows nothing.
  EXPECT_EQ(Message(nullptr, MB_OK, IDS_PORT_TYPE, 399, name.c_str()), 0);
  // The events were not cleared in between, so a count of 1 is still the first box.
  EXPECT_EQ(Events(UiEvent::Kind::MessageBox).size(), 1u);
}

}  // namespace
}  // namespace portmon::testing
