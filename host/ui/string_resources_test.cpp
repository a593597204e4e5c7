// String tables and raw resources of a loaded module: ids across bundles and
// languages, cut texts, the read-only form, ANSI texts, FindResource and the
// calls after it, and modules that have no table of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/code_page_setting.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/resources.h"
#include "ui/resource_test_root.h"

namespace {

class LoadedModule : public ResourceRoot {
 protected:
  void SetUp() override {
    ResourceRoot::SetUp();
    InstallSystemFile(TestModule("Q7UIRES.so"), "Q7UIRES.so");
    module_ = LoadLibraryW(u"Q7UIRES.DLL");
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    ResourceRoot::TearDown();
  }
  std::u16string Load(UINT id, INT size = 256) {
    std::vector<WCHAR> buffer(size_t(size) + 1, u'#');
    INT n = LoadStringW(module_, id, buffer.data(), size);
    EXPECT_EQ(buffer[size_t(n)], 0) << "terminated after the characters copied";
    return std::u16string(buffer.data(), size_t(n));
  }
  HMODULE module_ = nullptr;
};

struct StringCase {
  UINT id;
  const char16_t* text;  // nullptr: not there
};
const StringCase kStrings[] = {
    {300, u"ポート"},  // in both tables: the machine's language first
    {1, u"one"},
    {15, u"fifteen"},  // last of the first bundle
    {16, u"sixteen"},  // first of the second
    {307, u"English only"},
    {346, u"\u3000\u3000\u3000ﾌｧｰﾑ： "},
    {349, u"プリンタ名： "},
    {400, u"%s is %d"},
    {500, u"a\U0001F600b"},
    {0xFFEF, u"last"},
    {0, nullptr},  // an empty slot of a bundle that is there
    {2, nullptr},
    // The language is chosen per bundle: the Japanese bundle of 288 to 303 has
    // no 301, and the English one is not looked at.
    {301, nullptr},
    {9999, nullptr},
    {0xFFFF, nullptr},
    {0x100000, nullptr},
};

TEST_F(LoadedModule, StringsById) {
  for (const StringCase& c : kStrings) {
    SCOPED_TRACE(c.id);
    SetLastError(12345);
    std::u16string text = Load(c.id);
    if (c.text) {
      EXPECT_EQ(text, c.text);
      EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    } else {
      EXPECT_EQ(text, u"");
      EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    }
  }
}

TEST_F(LoadedModule, CutToTheBuffer) {
  const std::u16string whole = u"English only";
  for (INT size : {1, 2, 5, INT(whole.size()), INT(whole.size()) + 1, 100}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Load(307, size), whole.substr(0, std::min(whole.size(), size_t(size) - 1)));
  }
}

TEST_F(LoadedModule, ReadOnlyFormGivesTheModulesOwnCopy) {
  const WCHAR* text = nullptr;
  INT n = LoadStringW(module_, 16, reinterpret_cast<LPWSTR>(&text), 0);
  ASSERT_EQ(n, 7);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, 7), u"sixteen");
  // It is the counted string in the bundle itself: its count comes just before it.
  EXPECT_EQ(text[-1], 7);
  const WCHAR* missing = nullptr;
  EXPECT_EQ(LoadStringW(module_, 2, reinterpret_cast<LPWSTR>(&missing), 0), 0);
  EXPECT_EQ(missing, nullptr);
}

TEST_F(LoadedModule, BadArguments) {
  WCHAR buffer[4] = {u'x'};
  EXPECT_EQ(LoadStringW(module_, 1, nullptr, 10), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(LoadStringW(module_, 1, buffer, -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(LoadStringW(reinterpret_cast<HMODULE>(0x1234), 1, buffer, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(LoadedModule, AnsiTextsInCodePage932NeverSplitACharacter) {
  ASSERT_TRUE(host::SetAnsiCodePage(932));
  // Shift JIS: U+3000 is 81 40, the half-width katakana one byte each, U+FF1A is 81 46.
  const std::string whole = "\x81\x40\x81\x40\x81\x40\xCC\xA7\xB0\xD1\x81\x46 ";
  struct {
    INT size;
    size_t bytes;
  } cuts[] = {{1, 0}, {2, 0}, {3, 2}, {4, 2}, {7, 6}, {8, 7}, {13, 12}, {14, 13}, {64, 13}};
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.size);
    std::vector<char> buffer(size_t(c.size) + 1, '#');
    INT n = LoadStringA(module_, 346, buffer.data(), c.size);
    EXPECT_EQ(n, INT(c.bytes));
    EXPECT_EQ(std::string(buffer.data()), whole.substr(0, c.bytes));
  }
  char buffer[8] = {'x'};
  EXPECT_EQ(LoadStringA(module_, 2, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(LoadStringA(module_, 1, buffer, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ResourceRoot, ModulesWithoutTablesOfTheirOwn) {
  // The plain module links to the test module, whose exported table a lookup
  // through the plain module's handle would find first if it were taken.
  InstallSystemFile(TestModule("Q7UIPLAIN.so"), "Q7UIPLAIN.so");
  HMODULE plain = LoadLibraryW(u"Q7UIPLAIN.DLL");
  ASSERT_NE(plain, nullptr) << GetLastError();
  WCHAR buffer[16] = {u'x'};
  EXPECT_EQ(LoadStringW(plain, 1, buffer, 16), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(FindResourceW(plain, MAKEINTRESOURCEW(120), RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  FreeLibrary(plain);
  // Nor the program, nor the host's own libraries.
  EXPECT_EQ(LoadStringW(nullptr, 1, buffer, 16), 0);
  HMODULE user = LoadLibraryW(u"user32.dll");
  EXPECT_EQ(LoadStringW(user, 1, buffer, 16), 0);
  FreeLibrary(user);
}

// ---------------------------------------------------------------------------
// Raw resources.
// ---------------------------------------------------------------------------
std::vector<BYTE> DataOf(HMODULE module, HRSRC resource) {
  HGLOBAL loaded = LoadResource(module, resource);
  auto* p = static_cast<const BYTE*>(LockResource(loaded));
  DWORD size = SizeofResource(module, resource);
  return p ? std::vector<BYTE>(p, p + size) : std::vector<BYTE>{};
}

TEST_F(LoadedModule, RawResourcesByTypeIdAndLanguage) {
  struct {
    const WCHAR* type;
    const WCHAR* name;
    LANGID language;
    std::vector<BYTE> data;
  } found[] = {
      {RT_BITMAP, MAKEINTRESOURCEW(120), LANG_NEUTRAL, {'B', 'M', 1, 2, 3, 4, 5}},
      {RT_BITMAP, u"#120", LANG_NEUTRAL, {'B', 'M', 1, 2, 3, 4, 5}},
      {u"#2", u"#120", LANG_NEUTRAL, {'B', 'M', 1, 2, 3, 4, 5}},
      {RT_RCDATA, MAKEINTRESOURCEW(7), LANG_NEUTRAL, {10, 20}},  // neutral before German
      {RT_RCDATA, MAKEINTRESOURCEW(7), 0x0407, {30, 40, 50}},
      {RT_RCDATA, MAKEINTRESOURCEW(8), LANG_NEUTRAL, {}},  // only in English
  };
  for (const auto& f : found) {
    HRSRC r = FindResourceExW(module_, f.type, f.name, f.language);
    ASSERT_NE(r, nullptr) << GetLastError();
    EXPECT_EQ(DataOf(module_, r), f.data);
    EXPECT_EQ(SizeofResource(module_, r), f.data.size());
  }
  EXPECT_EQ(DataOf(module_, FindResourceW(module_, MAKEINTRESOURCEW(7), RT_RCDATA)), (std::vector<BYTE>{10, 20}));
}

TEST_F(LoadedModule, RawResourcesNotFound) {
  struct {
    const WCHAR* type;
    const WCHAR* name;
    LANGID language;
    DWORD error;
  } missing[] = {
      {RT_ICON, MAKEINTRESOURCEW(120), LANG_NEUTRAL, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {u"BITMAP", MAKEINTRESOURCEW(120), LANG_NEUTRAL, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {RT_BITMAP, MAKEINTRESOURCEW(121), LANG_NEUTRAL, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_BITMAP, u"LOGO", LANG_NEUTRAL, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_BITMAP, u"#0", LANG_NEUTRAL, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_BITMAP, u"#70000", LANG_NEUTRAL, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_BITMAP, u"#12a", LANG_NEUTRAL, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_BITMAP, nullptr, LANG_NEUTRAL, ERROR_RESOURCE_NAME_NOT_FOUND},
      {RT_RCDATA, MAKEINTRESOURCEW(7), 0x0409, ERROR_RESOURCE_LANG_NOT_FOUND},
  };
  for (const auto& m : missing) {
    EXPECT_EQ(FindResourceExW(module_, m.type, m.name, m.language), nullptr);
    EXPECT_EQ(GetLastError(), m.error);
  }
}

TEST_F(LoadedModule, StringBundleIsStoredAsThePlatformStoresIt) {
  HRSRC r = FindResourceW(module_, MAKEINTRESOURCEW(1), RT_STRING);
  ASSERT_NE(r, nullptr);
  std::vector<BYTE> data = DataOf(module_, r);
  // Sixteen counted strings without terminators; ids 1 and 15 are set.
  std::vector<std::u16string> slots;
  for (size_t at = 0; slots.size() < 16 && at + 2 <= data.size();) {
    size_t count = size_t(data[at] | data[at + 1] << 8);
    at += 2;
    std::u16string s;
    for (size_t i = 0; i < count && at + 2 <= data.size(); ++i, at += 2) s += char16_t(data[at] | data[at + 1] << 8);
    slots.push_back(s);
  }
  std::vector<std::u16string> expected(16);
  expected[1] = u"one";
  expected[15] = u"fifteen";
  EXPECT_EQ(slots, expected);
  EXPECT_EQ(data.size(), 16 * 2 + (3 + 7) * 2u);
}

TEST_F(LoadedModule, HandlesOfOtherModulesAreRefused) {
  HRSRC bitmap = FindResourceW(module_, MAKEINTRESOURCEW(120), RT_BITMAP);
  ASSERT_NE(bitmap, nullptr);
  // An address inside the table that is not an entry, and an entry handed to another module.
  HRSRC inside = reinterpret_cast<HRSRC>(static_cast<BYTE*>(bitmap) + 2);
  EXPECT_EQ(LoadResource(module_, inside), nullptr);
  EXPECT_EQ(SizeofResource(module_, inside), 0u);
  EXPECT_EQ(LoadResource(nullptr, bitmap), nullptr);
  EXPECT_EQ(LoadResource(module_, nullptr), nullptr);
  BYTE elsewhere[16] = {};
  EXPECT_EQ(LoadResource(module_, elsewhere), nullptr);
  EXPECT_EQ(FreeResource(LoadResource(module_, bitmap)), FALSE);
}

}  // namespace
