// DOS device names (definition in front of earlier targets, removal, the
// lists QueryDosDeviceW gives), opening "\\.\NAME", the time-outs kept with a
// device's handle and BuildCommDCBW's two forms of mode text.
#include "plat/devices.h"

#include <vector>

#include "kernel/kernel_test_root.h"
#include "plat/errors.h"
#include "plat/files.h"

namespace {

class DosDevices : public KernelRoot {
 protected:
  static std::vector<std::u16string> List(LPCWSTR name) {
    WCHAR buffer[512];
    DWORD units = QueryDosDeviceW(name, buffer, 512);
    std::vector<std::u16string> out;
    for (DWORD at = 0; at + 1 < units;) {
      out.emplace_back(buffer + at);
      at += DWORD(out.back().size() + 1);
    }
    return out;
  }
};

TEST_F(DosDevices, DefinitionsStackAndComeOffAgain) {
  EXPECT_EQ(QueryDosDeviceW(u"COM3", nullptr, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(DefineDosDeviceW(DDD_RAW_TARGET_PATH, u"COM3", u"/dev/null"));
  ASSERT_TRUE(DefineDosDeviceW(0, u"com3", u"C:\\ports\\com3.txt"));
  ASSERT_TRUE(DefineDosDeviceW(DDD_RAW_TARGET_PATH, u"LPT1", u"\\Device\\Parallel0"));
  EXPECT_EQ(List(u"Com3"), (std::vector<std::u16string>{u"\\??\\C:\\ports\\com3.txt", u"/dev/null"}));
  EXPECT_EQ(List(nullptr), (std::vector<std::u16string>{u"COM3", u"LPT1"}));
  // The exact size is needed: the targets, their terminators and one more.
  WCHAR exact[19];
  EXPECT_EQ(QueryDosDeviceW(u"LPT1", exact, 18), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(QueryDosDeviceW(u"LPT1", exact, 19), 19u);

  // Removal: a matching target, else the newest; the last one takes the name.
  EXPECT_FALSE(DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, u"COM3", u"/dev"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(DefineDosDeviceW(DDD_REMOVE_DEFINITION, u"COM3", u"/dev"));
  EXPECT_EQ(List(u"COM3"), std::vector<std::u16string>{u"\\??\\C:\\ports\\com3.txt"});
  ASSERT_TRUE(DefineDosDeviceW(DDD_REMOVE_DEFINITION, u"COM3", nullptr));
  EXPECT_EQ(List(nullptr), std::vector<std::u16string>{u"LPT1"});
  EXPECT_FALSE(DefineDosDeviceW(DDD_REMOVE_DEFINITION, u"COM3", nullptr));
  for (LPCWSTR bad : {u"", u"A:B", u"A\\B"}) {
    EXPECT_FALSE(DefineDosDeviceW(DDD_RAW_TARGET_PATH, bad, u"/dev/null"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_FALSE(DefineDosDeviceW(DDD_RAW_TARGET_PATH, u"LPT2", nullptr));
}

TEST_F(DosDevices, DevicePathsOpenTheTargetAndKeepTimeOuts) {
  ASSERT_TRUE(DefineDosDeviceW(0, u"LPT3", u"C:\\ports\\lpt3.prn"));
  ASSERT_TRUE(DefineDosDeviceW(DDD_RAW_TARGET_PATH, u"LPT4", u"\\Device\\NamedPipe\\Spooler\\LPT4"));
  WriteHostFile("c/ports/keep", "");
  HANDLE h = CreateFileW(u"\\\\.\\lpt3", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, "label", 5, &written, nullptr));
  EXPECT_TRUE(SetEndOfFile(h));
  COMMTIMEOUTS set{1, 2, 3, 4, 45000}, got{};
  ASSERT_TRUE(SetCommTimeouts(h, &set));
  ASSERT_TRUE(GetCommTimeouts(h, &got));
  EXPECT_EQ(got.WriteTotalTimeoutConstant, 45000u);
  EXPECT_EQ(got.ReadIntervalTimeout, 1u);
  DCB dcb{};
  EXPECT_FALSE(GetCommState(h, &dcb)) << "a file has no line settings";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(h);
  EXPECT_EQ(ReadHostFile("c/ports/lpt3.prn"), "label");
  // A kernel name the host has no file for, and a name never defined.
  for (LPCWSTR path : {u"\\\\.\\LPT4", u"\\\\.\\LPT5"}) {
    EXPECT_EQ(CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  }
  // A file opened by its own name takes no time-outs.
  h = CreateFileW(u"C:\\ports\\keep", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(GetCommTimeouts(h, &got));
  CloseHandle(h);
}

TEST(CommMode, BothFormsApplyAndBadTextsChangeNothing) {
  struct Case {
    const char16_t* text;
    BOOL ok;
    DWORD baud;
    BYTE size, parity, stop;
    bool xon, cts;
  } cases[] = {
      {u"9600,n,8,1", TRUE, 9600, 8, NOPARITY, ONESTOPBIT, false, false},
      {u"COM1: 96,e,7,2,x", TRUE, 9600, 7, EVENPARITY, TWOSTOPBITS, true, false},
      {u"19200,o,8,1.5,p", TRUE, 19200, 8, ODDPARITY, ONE5STOPBITS, false, true},
      {u"baud=115200 parity=m data=5 stop=2 xon=on octs=off", TRUE, 115200, 5, MARKPARITY, TWOSTOPBITS, true, false},
      {u"BAUD=4800 PARITY=S", TRUE, 4800, 8, SPACEPARITY, ONESTOPBIT, false, false},
      {u"baud=19200 stop=2 d", FALSE, 1200, 8, NOPARITY, ONESTOPBIT, false, false},
      {u"", FALSE, 1200, 8, NOPARITY, ONESTOPBIT, false, false},
      {u"9600,q,8,1", FALSE, 1200, 8, NOPARITY, ONESTOPBIT, false, false},
      {u"9600,n,9", FALSE, 1200, 8, NOPARITY, ONESTOPBIT, false, false},
      {u"baud=fast", FALSE, 1200, 8, NOPARITY, ONESTOPBIT, false, false},
  };
  for (const Case& c : cases) {
    DCB dcb{};
    dcb.BaudRate = 1200;
    dcb.ByteSize = 8;
    EXPECT_EQ(BuildCommDCBW(c.text, &dcb), c.ok) << std::string(c.text, c.text + 4);
    EXPECT_EQ(dcb.BaudRate, c.baud) << std::string(c.text, c.text + 4);
    EXPECT_EQ(dcb.ByteSize, c.size);
    EXPECT_EQ(dcb.Parity, c.parity);
    EXPECT_EQ(dcb.StopBits, c.stop);
    EXPECT_EQ(bool(dcb.fOutX), c.xon);
    EXPECT_EQ(bool(dcb.fOutxCtsFlow), c.cts);
  }
}

}  // namespace
