// The deliverable as the spooler loads it: its module entry, its exports and
// the resources it carries.
#include "plat/resources.h"
#include "ui/ui_strings.h"
#include "ui/ui_test_fixture.h"

namespace {

using ModuleTest = ui_test::PrinterFixture;

TEST_F(ModuleTest, LoadsWithItsEntryAndStrings) {
  std::u16string path = DriverPath();
  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_NE(GetProcAddress(module, "DllInitialize"), nullptr);
  WCHAR text[32] = {};
  EXPECT_EQ(LoadStringW(module, IDS_DITHER_NONE, text, 32), 2);
  EXPECT_EQ(std::u16string(text), u"なし");
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
