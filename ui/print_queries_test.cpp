// Document events, print queries and the driver upgrade: fixed answers, and
// the caller's records left as they were.
#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "ui/ui_test_fixture.h"

namespace {

// Handle, device context and buffers are null for each escape, so the answer must not depend on
// any of them.
TEST(DocumentEvent, NoEscapeIsHandled) {
  for (INT escape : {0, DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_ENDDOC,
                     DOCUMENTEVENT_DELETEDC, 11, 14, -1})
    EXPECT_EQ(DrvDocumentEvent(nullptr, nullptr, escape, 0, nullptr, 0, nullptr), DOCUMENTEVENT_UNSUPPORTED);
}

TEST(PrintQuery, EveryJobMayPrint) {
  // A nonzero start shows that the query itself writes the 0.
  DWORD resource = 77;
  EXPECT_TRUE(DevQueryPrint(nullptr, nullptr, &resource));
  EXPECT_EQ(resource, 0u);
  EXPECT_TRUE(DevQueryPrint(nullptr, nullptr, nullptr));

  DEVMODEW dm{};
  WCHAR text[8] = u"keep";
  // The two passes take both successful paths of DevQueryPrintEx: the null devmode skips
  // UduQueryPrintEx and keeps the initial TRUE, while &dm goes through it. They share one text
  // buffer.
  for (DEVMODEW* devmode : {static_cast<DEVMODEW*>(nullptr), &dm}) {
    DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, nullptr, devmode, text, 8, 0};
    EXPECT_TRUE(DevQueryPrintEx(&info));
    EXPECT_EQ(std::u16string(text), u"keep") << "the error text is never written";
    EXPECT_EQ(info.cchNeeded, 0u);
  }
}

TEST(PrintQuery, NoRequestIsAnInvalidParameter) {
  // Cleared first, so an error code left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  EXPECT_FALSE(DevQueryPrintEx(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Upgrade, OnlyLevelOneWithItsRecord) {
  WCHAR name[] = u"Label Printer";
  DRIVER_UPGRADE_INFO_1 info{name, nullptr};
  EXPECT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
  // Each pair breaks one condition only: the right level without a record, then a good record
  // under level 2 and level 0.
  for (auto [level, record] : {std::pair<DWORD, void*>{1, nullptr}, {2, &info}, {0, &info}}) {
    SetLastError(0);
    EXPECT_FALSE(DrvUpgradePrinter(level, static_cast<LPBYTE>(record))) << level;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << level;
  }
}

}  // namespace
