/*
 * Checks the services a graphics driver calls outside drawing: memory, last error, code page
 * conversion and printer access. The memory tests open a pool::Scope first and end by asking it
 * for leaked blocks, so each must free what it allocated. Failure injection and the ANSI code page
 * are settings that outlive a single call, so the tests that change them also clear or restore
 * them. The printer tests share a fixture that adds a printer and opens it twice, with full and
 * with default rights, so that access checks can be seen from both sides.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/codepage_control.h"
#include "engine/engine_device.h"
#include "engine/pool_control.h"
#include "kernel/text.h"
#include "plat/engine_services.h"
#include "plat/errors.h"
#include "plat/memory.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "registry/test_root.h"
#include "spooler/printer_store.h"

namespace {

namespace pool = host::pool;

// ---- pool memory ----

TEST(PoolMemory, ZeroFillIsHonouredAndOtherBlocksArePoisoned) {
  pool::Scope scope;
  auto* zeroed = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, 3336, PoolTag("Dad0")));
  auto* raw = static_cast<BYTE*>(EngAllocMem(0, 64, PoolTag("Dal0")));
  ASSERT_NE(zeroed, nullptr);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(zeroed) % 16, 0u);
  for (size_t i = 0; i < 3336; ++i) ASSERT_EQ(zeroed[i], 0) << i;
  // Memory not asked to be zeroed is filled with a known byte, so a driver that relies on it being
  // zero fails visibly instead of by chance.
  for (size_t i = 0; i < 64; ++i) ASSERT_EQ(raw[i], pool::kPoisonByte) << i;
  EngFreeMem(zeroed);
  EngFreeMem(raw);
  EXPECT_EQ(scope.LeakedBlocks(), 0);
}

TEST(PoolMemory, LiveBlocksAndBytesAreCountedPerTag) {
  pool::Scope scope;
  const ULONG dap0 = PoolTag("Dap0"), das0 = PoolTag("Das0");
  // Only differences from this reading are tested: two blocks of 100 and 50 bytes add 150, and
  // freeing the second leaves 100.
  const pool::TagUsage before = pool::Usage(dap0);
  void* a = EngAllocMem(FL_ZERO_MEMORY, 100, dap0);
  void* b = EngAllocMem(0, 50, dap0);
  void* c = EngAllocMem(0, 7, das0);
  EXPECT_EQ(pool::Usage(dap0).blocks, before.blocks + 2);
  EXPECT_EQ(pool::Usage(dap0).bytes, before.bytes + 150);
  // The scope counts across tags: two blocks under the first tag and one under the second.
  EXPECT_EQ(scope.LeakedBlocks(), 3);
  EngFreeMem(b);
  EXPECT_EQ(pool::Usage(dap0).bytes, before.bytes + 100);
  EngFreeMem(a);
  EngFreeMem(c);
  // Freeing null is allowed and changes no count.
  EngFreeMem(nullptr);
  EXPECT_EQ(pool::Usage(dap0).blocks, before.blocks);
  EXPECT_EQ(scope.LeakedBlocks(), 0);
  // The tag's bytes read as its letters in memory, as in a pool dump.
  char letters[4];
  // On a little-endian machine the first letter must sit in the lowest byte of the tag for this to
  // read forwards.
  std::memcpy(letters, &dap0, 4);
  EXPECT_EQ(std::string(letters, 4), "Dap0");
}

TEST(PoolMemory, StrayFreesAreIgnored) {
  pool::Scope scope;
  int local = 0;
  EngFreeMem(&local);  // not a pool block: must not be followed
  void* block = EngAllocMem(0, 8, PoolTag("Test"));
  EngFreeMem(block);
  EngFreeMem(block);  // twice
  HGLOBAL g = GlobalAlloc(GPTR, 8);
  EngFreeMem(g);  // user memory is not pool memory
  // The one block left is g: EngFreeMem did not release it, and the scope counts user memory as
  // well as pool memory.
  EXPECT_EQ(scope.LeakedBlocks(), 1);
  // GlobalFree reports failure by returning the handle it was given, and success by returning
  // null.
  EXPECT_EQ(GlobalFree(&local), &local);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalFree(g), nullptr);
  EXPECT_EQ(scope.LeakedBlocks(), 0);
}

TEST(PoolMemory, FailuresCanBeInjectedByCountTagAndBudget) {
  pool::Scope scope;
  const ULONG tag = PoolTag("Inj0");
  std::vector<void*> blocks;
  // The count starts here, so blocks[2] is the null one. The allocations after it succeed again.
  pool::FailNth(3);
  for (int i = 0; i < 5; ++i) blocks.push_back(EngAllocMem(0, 16, tag));
  EXPECT_NE(blocks[0], nullptr);
  EXPECT_NE(blocks[1], nullptr);
  EXPECT_EQ(blocks[2], nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_NE(blocks[3], nullptr) << "only the third fails";
  EXPECT_EQ(pool::InjectedFailures(), 1u);

  pool::ClearFailures();
  // With andAfter set, the failure persists from the second allocation on, whichever allocator is
  // called.
  pool::FailNth(2, /*andAfter=*/true);
  EXPECT_NE(blocks.emplace_back(EngAllocMem(0, 16, tag)), nullptr);
  EXPECT_EQ(blocks.emplace_back(EngAllocMem(0, 16, tag)), nullptr);
  EXPECT_EQ(blocks.emplace_back(GlobalAlloc(GMEM_FIXED, 16)), nullptr) << "user memory fails too";

  pool::ClearFailures();
  // Only the named tag fails; the same size under another tag still succeeds.
  pool::FailTag(PoolTag("Dra0"));
  EXPECT_EQ(EngAllocMem(0, 16, PoolTag("Dra0")), nullptr);
  EXPECT_NE(blocks.emplace_back(EngAllocMem(0, 16, tag)), nullptr);

  pool::ClearFailures();
  // The budget is an absolute total, so what is already in use is added first. After 600 bytes,
  // 401 would make 1001 and is refused, while 400 lands exactly on 1000. The refused request uses
  // up nothing.
  pool::SetByteBudget(pool::TotalUsage().bytes + 1000);
  EXPECT_NE(blocks.emplace_back(EngAllocMem(0, 600, tag)), nullptr);
  EXPECT_EQ(EngAllocMem(0, 401, tag), nullptr) << "over the budget";
  EXPECT_NE(blocks.emplace_back(EngAllocMem(0, 400, tag)), nullptr) << "exactly the budget";
  // Added to the bytes in use, this size would wrap a 32-bit sum round to a small number; it must
  // be refused all the same.
  EXPECT_EQ(EngAllocMem(0, 0xFFFFFFFFu, tag), nullptr);

  pool::ClearFailures();
  // The list mixes pool blocks with null results, so both frees are tried on each entry; the one
  // that does not own it ignores it.
  for (void* b : blocks) {
    EngFreeMem(b);
    GlobalFree(b);
  }
  EXPECT_EQ(scope.LeakedBlocks(), 0);
}

TEST(PoolMemory, ThreadsAllocatingAtOnceKeepTheCountsRight) {
  pool::Scope scope;
  const ULONG tag = PoolTag("Thr0");
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([tag] {
      // Each thread frees only its own blocks, so any wrong total at the end comes from the shared
      // counting. Sizes run from 1 to 97 bytes, which would expose bytes lost from the sums even
      // where the block count is right.
      std::vector<void*> mine;
      for (int i = 0; i < 500; ++i) mine.push_back(EngAllocMem(i % 2 ? FL_ZERO_MEMORY : 0, ULONG(1 + i % 97), tag));
      for (void* b : mine) EngFreeMem(b);
      for (int i = 0; i < 100; ++i) LocalFree(LocalAlloc(LPTR, 32));
    });
  for (auto& t : threads) t.join();
  // Zero is tested outright here, not as a difference, because the tag belongs to this test alone
  // and the threads have been joined.
  EXPECT_EQ(pool::Usage(tag).blocks, 0u);
  EXPECT_EQ(pool::Usage(tag).bytes, 0u);
  EXPECT_EQ(pool::Usage(pool::kUserLocalTag).blocks, 0u);
  EXPECT_EQ(scope.LeakedBlocks(), 0);
}

// Each direction is tried with its own code, so a value left over from the first half cannot pass
// the second.
TEST(EngineLastError, IsTheThreadsLastError) {
  EngSetLastError(122);
  EXPECT_EQ(GetLastError(), 122u);
  SetLastError(87);
  EXPECT_EQ(EngGetLastError(), 87u);
}

// ---- code pages ----

std::string ToCodePage(UINT cp, std::u16string_view text, int outSize) {
  // The buffer is filled with a byte that the expected results do not contain, so a write beyond
  // the returned length shows. The input length is passed in bytes, two for each unit.
  std::string out(size_t(outSize), '\x7F');
  INT n = EngWideCharToMultiByte(cp, const_cast<WCHAR*>(text.data()), INT(text.size() * 2), out.data(), outSize);
  EXPECT_GE(n, 0);
  EXPECT_LE(n, outSize);
  for (size_t i = size_t(std::max(n, 0)); i < out.size(); ++i) EXPECT_EQ(out[i], '\x7F') << "written past the result";
  return out.substr(0, size_t(std::max(n, 0)));
}

TEST(CodePage, WideTextConvertsToCodePage932And1252) {
  struct Case {
    const char* what;
    UINT cp;
    std::u16string text;
    int outSize;
    std::string expected;
  };
  // The tight sizes matter most: with 3 bytes of room the second kanji would need bytes 3 and 4,
  // so it is dropped whole and 2 bytes come back. A character without a mapping becomes one
  // question mark, also when it takes two UTF-16 units.
  const Case cases[] = {
      {"ascii", 932, u"ABC 123", 16, "ABC 123"},
      {"half-width katakana are one byte", 932, u"ｶｯﾀ", 16, "\xB6\xAF\xC0"},
      {"kanji are two bytes", 932, u"定義", 16, "\x92\xE8\x8B\x60"},
      {"hiragana and katakana", 932, u"なしユーザー", 16, "\x82\xC8\x82\xB5\x83\x86\x81\x5B\x83\x55\x81\x5B"},
      {"a two-byte character is never cut", 932, u"定義", 3, "\x92\xE8"},
      {"room for nothing", 932, u"定", 1, ""},
      {"unmappable in 932", 932, u"A\u20ACB", 16, "A?B"},
      {"a surrogate pair is one unmappable character", 932, u"A\U0001F600B", 16, "A?B"},
      {"a lone surrogate", 932, std::u16string(u"A") + char16_t(0xD800) + u"B", 16, "A?B"},
      {"1252 euro and accents", 1252, u"\u20AC\u00E9\u00FC", 16, "\x80\xE9\xFC"},
      {"kanji in 1252", 1252, u"x定y", 16, "x?y"},
      {"output size is a hard limit", 1252, u"abcdef", 4, "abcd"},
      {"an embedded NUL is converted", 1252, std::u16string(u"a\0b", 3), 8, std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ToCodePage(c.cp, c.text, c.outSize), c.expected);
  }
}

TEST(CodePage, ArgumentsOutsideTheContractFail) {
  char out[8];
  WCHAR text[] = u"ab";
  EXPECT_EQ(EngWideCharToMultiByte(437, text, 4, out, 8), -1) << "only 932 and 1252 are offered";
  EXPECT_EQ(EngWideCharToMultiByte(932, text, -2, out, 8), -1);
  EXPECT_EQ(EngWideCharToMultiByte(932, text, 4, nullptr, 8), -1);
  // No room is not an error: the answer is 0, while a null buffer, a negative length or an
  // unsupported code page gives -1.
  EXPECT_EQ(EngWideCharToMultiByte(932, text, 4, out, 0), 0);
  // Three bytes hold one whole unit and half of another, so only the first letter is converted.
  EXPECT_EQ(EngWideCharToMultiByte(932, text, 3, out, 8), 1) << "an odd byte count converts whole units only";
}

TEST(CodePage, MultiByteTextConvertsBack) {
  struct Case {
    const char* what;
    UINT cp;
    std::string bytes;
    int outUnits;
    std::u16string expected;
  };
  // The last input is written as two adjoining literals because a hex escape takes in every hex
  // digit that follows, and the letter b is one.
  const Case cases[] = {
      {"kanji and katakana", 932, "\x92\xE8\x8B\x60\xB6\xAF\xC0", 16, u"定義ｶｯﾀ"},
      {"a lead byte without its trail byte", 932, "A\x92", 16, u"A?"},
      {"output room for one unit", 932, "\x92\xE8\x8B\x60", 1, u"定"},
      {"1252", 1252, "\x80\xE9", 16, u"\u20AC\u00E9"},
      {"undefined 1252 byte", 1252, "a\x81" "b", 16, u"a?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::u16string out(size_t(c.outUnits), u'#');
    // Both lengths here are in bytes, hence the doubling of outUnits and the halving of the result
    // below.
    INT n = EngMultiByteToWideChar(c.cp, out.data(), c.outUnits * 2, const_cast<char*>(c.bytes.data()),
                                   INT(c.bytes.size()));
    ASSERT_GE(n, 0);
    EXPECT_EQ(out.substr(0, size_t(n) / 2), c.expected);
  }
}

TEST(CodePage, TheAnsiCodePageIsAHostSetting) {
  USHORT oem = 0, ansi = 0;
  // The setting is shared by the whole process, so it is saved here and put back at the end.
  UINT saved = host::engine::AnsiCodePage();
  EXPECT_FALSE(host::engine::SetAnsiCodePage(850));
  ASSERT_TRUE(host::engine::SetAnsiCodePage(932));
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(ansi, 932);
  // Code page 932 serves as both OEM and ANSI, whereas 1252 is paired with 437.
  EXPECT_EQ(oem, 932);
  ASSERT_TRUE(host::engine::SetAnsiCodePage(1252));
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(ansi, 1252);
  EXPECT_EQ(oem, 437);
  host::engine::SetAnsiCodePage(saved);
}

// ---- printer services through the engine ----

class EnginePrinterServices : public ::testing::Test {
 protected:
  // One handle asks for full access and the other passes no defaults, so a test can try the same
  // call with and without the right to change the printer.
  void SetUp() override {
    ASSERT_EQ(host::spooler::AddPrinter({u"Engine Printer", u"Q-7700-12ZK", u"/tmp/q7-engine.prn", {}, {}, {}, {}}),
              ERROR_SUCCESS);
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    char16_t name[] = u"Engine Printer";
    ASSERT_TRUE(OpenPrinterW(name, &admin_, &all));
    ASSERT_TRUE(OpenPrinterW(name, &user_, nullptr));
  }
  void TearDown() override {
    ClosePrinter(admin_);
    ClosePrinter(user_);
  }
  // As a member, it is constructed before SetUp adds the printer and destroyed after TearDown has
  // closed both handles.
  host::testing::TempRoot root_;
  HANDLE admin_ = nullptr;
  HANDLE user_ = nullptr;
};

TEST_F(EnginePrinterServices, PrinterDataAndInformationGoThroughTheSpoolerHandle) {
  char16_t value[] = u"Private DevMode";
  std::vector<BYTE> tail(416, 0xA5);
  // Writing is refused through the default handle, while reading the stored value back through it
  // works below.
  EXPECT_EQ(EngSetPrinterData(user_, value, REG_BINARY, tail.data(), 416), ERROR_ACCESS_DENIED);
  EXPECT_EQ(EngSetPrinterData(admin_, value, REG_BINARY, tail.data(), 416), ERROR_SUCCESS);
  DWORD type = 0, needed = 0;
  std::vector<BYTE> got(416);
  // A buffer of 100 bytes is too small for 416, and the call still reports the full size needed.
  EXPECT_EQ(EngGetPrinterData(user_, value, &type, got.data(), 100, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 416u);
  EXPECT_EQ(EngGetPrinterData(user_, value, &type, got.data(), 416, &needed), ERROR_SUCCESS);
  EXPECT_EQ(got, tail);

  needed = 0;
  // The usual two-step query: the first call has no buffer and fails, but yields the size that the
  // second one uses.
  EXPECT_FALSE(EngGetPrinter(user_, 2, nullptr, 0, &needed));
  EXPECT_EQ(EngGetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(EngGetPrinter(user_, 2, info.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrinterName), u"Engine Printer");
}

TEST_F(EnginePrinterServices, TheDriverNameIsTheDevicesOwnFile) {
  std::u16string path = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Q-7700-12ZK\\Q7XPD12.DLL";
  HDEV device = host::engine::CreateDeviceHandle(path, admin_);
  ASSERT_NE(device, nullptr);
  ASSERT_NE(EngGetDriverName(device), nullptr);
  EXPECT_EQ(std::u16string(EngGetDriverName(device)), path);
  EXPECT_EQ(host::engine::DevicePrinter(device), admin_);
  // Deleting the device takes its path text with it, so the name must be copied before this point.
  // A stale handle then gives null and an error code.
  host::engine::DeleteDeviceHandle(device);
  EXPECT_EQ(EngGetDriverName(device), nullptr);
  EXPECT_EQ(EngGetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
