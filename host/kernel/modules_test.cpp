// The module loader with a small test module: platform paths and bare names,
// the entry point's own handle, exports, reference counts, several copies of
// one library side by side, and the platform libraries the host serves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/debug_output.h"
#include "kernel/kernel_test_root.h"
#include "kernel/modules.h"
#include "kernel/text.h"
#include "plat/kernel.h"

#ifndef Q7_KERNEL_TEST_MODULE
#define Q7_KERNEL_TEST_MODULE ""
#endif

namespace {

// Runs the module loader through the platform calls, against copies of one test library placed
// below a per-test root. A typical test installs a copy, loads it by platform path or bare name,
// calls its exports and frees it again. Loading and unloading are seen from outside through the
// debug sink, which the fixture points at its own string for the length of a test. Tests clear
// that string before a FreeLibrary whose effect they want to see alone. The later tests cover load
// errors, libraries the host serves itself and the buffer rules for file names.
class Modules : public KernelRoot {
 protected:
  void SetUp() override {
    KernelRoot::SetUp();
    // The sink captures this fixture, so TearDown has to put the previous one back; otherwise
    // later debug output would be appended to a destroyed string.
    previous_ = host::SetDebugSink([this](std::u16string_view t) { debug_ += t; });
  }
  void TearDown() override {
    host::SetDebugSink(previous_);
    KernelRoot::TearDown();
  }
  // Puts a copy of the test module at a host path below the root.
  void Install(const std::string& relative) {
    std::filesystem::path to = root_ + "/" + relative;
    // copy_file does not create missing parents, and the driver copies go several folders deep.
    std::filesystem::create_directories(to.parent_path());
    // This overload throws on failure, so a copy that cannot be made ends the test here and not in
    // a puzzling load error later.
    std::filesystem::copy_file(Q7_KERNEL_TEST_MODULE, to, std::filesystem::copy_options::overwrite_existing);
  }
  template <class F>
  F Export(HMODULE m, const char* name) {
    // A failed lookup stays a null function pointer through the cast. The caller must pick an F
    // that matches the export's real signature, as nothing checks it.
    return reinterpret_cast<F>(GetProcAddress(m, name));
  }
  std::u16string FileName(HMODULE m) {
    WCHAR buf[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(m, buf, MAX_PATH);
    // Built from the returned length, so a call that returns 0 yields an empty string.
    return std::u16string(buf, n);
  }
  std::u16string debug_;
  host::DebugSink previous_;
};

using SelfFn = HMODULE (*)();
using BumpFn = int (*)();

TEST_F(Modules, LoadsByPlatformPathAndGivesTheModuleItsHandle) {
  Install("windows/system32/TWZRN.so");
  HMODULE m = LoadLibraryW(u"C:\\WINDOWS\\system32\\TWZRN.DLL");
  ASSERT_NE(m, nullptr) << GetLastError();
  EXPECT_EQ(debug_, u"attach C:\\WINDOWS\\system32\\TWZRN.DLL\n");
  auto self = Export<SelfFn>(m, "TestModuleSelf");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self(), m);
  EXPECT_EQ(FileName(m), u"C:\\WINDOWS\\system32\\TWZRN.DLL");
  EXPECT_EQ(GetModuleHandleW(u"twzrn.dll"), m);
  EXPECT_EQ(GetModuleHandleW(u"TWZRN"), m);
  EXPECT_EQ(host::ModuleFromAddress(reinterpret_cast<void*>(self)), m);
  EXPECT_NE(host::ModuleLibraryHandle(m), nullptr);
  EXPECT_EQ(Export<SelfFn>(m, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(2)), nullptr);  // an ordinal the module does not publish
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  debug_.clear();
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(debug_, u"detach C:\\WINDOWS\\system32\\TWZRN.DLL\n");
  EXPECT_FALSE(FreeLibrary(m));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetProcAddress(m, "TestModuleSelf"), nullptr);
}

TEST_F(Modules, OrdinalsAreFoundThroughTheModulesPublishedTable) {
  Install("windows/system32/quirn.so");
  HMODULE m = LoadLibraryW(u"quirn.dll");
  ASSERT_NE(m, nullptr) << GetLastError();
  auto bump = Export<BumpFn>(m, MAKEINTRESOURCEA(7));
  ASSERT_NE(bump, nullptr);
  EXPECT_EQ(bump, Export<BumpFn>(m, "TestModuleBump"));
  EXPECT_EQ(Export<SelfFn>(m, MAKEINTRESOURCEA(3))(), m);
  for (WORD missing : {0, 1, 9}) {  // 0 is no ordinal; 9 names an export the module lacks
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(missing)), nullptr) << missing;
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  // The host's own libraries carry no ordinal table.
  EXPECT_EQ(GetProcAddress(LoadLibraryA("kernel32.dll"), MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(Modules, BareNamesAreLookedUpInTheSystemDirectoryWithoutCase) {
  Install("windows/system32/q7monnt.so");
  HMODULE m = LoadLibraryW(u"Q7MONNT.DLL");
  ASSERT_NE(m, nullptr);
  // The reported name has the spelling of the load request, not that of the file on disk, which is
  // q7monnt.so.
  EXPECT_EQ(FileName(m), u"C:\\WINDOWS\\system32\\Q7MONNT.DLL");
  HMODULE again = LoadLibraryW(u"c:\\windows\\SYSTEM32\\q7monnt.dll");
  EXPECT_EQ(again, m);  // one module, counted twice
  debug_.clear();
  // Two loads made a count of 2, so this free leaves 1 and no detach line appears; the free of the
  // second handle reaches 0 and detaches.
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(debug_, u"");  // still loaded
  EXPECT_NE(Export<SelfFn>(m, "TestModuleSelf"), nullptr);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_NE(debug_, u"");
}

TEST_F(Modules, CopiesWithTheSameExportsLiveSideBySide) {
  Install("windows/system32/spool/drivers/Q-7700-12/Q7XPD12.so");
  Install("windows/system32/spool/drivers/Q-7700-8/Q7XPD8.so");
  HMODULE a = LoadLibraryW(u"C:\\WINDOWS\\system32\\spool\\drivers\\Q-7700-12\\Q7XPD12.DLL");
  HMODULE b = LoadLibraryW(u"C:\\WINDOWS\\system32\\spool\\drivers\\Q-7700-8\\Q7XPD8.DLL");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  auto bumpA = Export<BumpFn>(a, "TestModuleBump");
  auto bumpB = Export<BumpFn>(b, "TestModuleBump");
  // Different addresses for the same export show that each copy was loaded separately. The
  // counters confirm it: a goes 1, 2 while b still starts at 1.
  EXPECT_NE(reinterpret_cast<void*>(bumpA), reinterpret_cast<void*>(bumpB));
  EXPECT_EQ(bumpA(), 1);
  EXPECT_EQ(bumpA(), 2);
  EXPECT_EQ(bumpB(), 1);  // its own state
  EXPECT_EQ(Export<SelfFn>(b, "TestModuleSelf")(), b);
  FreeLibrary(a);
  FreeLibrary(b);
}

TEST_F(Modules, FailuresToLoad) {
  // This is the same library that loads under other names, so the name is the only difference
  // behind the refused initialisation.
  Install("windows/system32/REFUSE.so");
  WriteHostFile("windows/system32/BROKEN.so", "not a shared library");
  struct Case {
    const char16_t* name;
    DWORD error;
  };
  const Case cases[] = {
      {u"REFUSE.DLL", ERROR_DLL_INIT_FAILED},
      {u"BROKEN.DLL", ERROR_BAD_FORMAT},
      {u"MISSING.DLL", ERROR_MOD_NOT_FOUND},
      {u"C:\\WINDOWS\\nowhere\\X.DLL", ERROR_MOD_NOT_FOUND},
      {u"", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(host::Utf16ToUtf8(c.name));
    // Cleared for each case because two neighbouring cases expect the same code, and a left-over
    // value would hide a missing SetLastError.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(GetModuleHandleW(u"REFUSE.DLL"), nullptr);  // not left registered
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
}

TEST_F(Modules, PlatformLibrariesAreServedByTheHost) {
  HMODULE spl = LoadLibraryW(u"spoolss.dll");
  ASSERT_NE(spl, nullptr);
  EXPECT_EQ(LoadLibraryA("SPOOLSS"), spl);
  auto tick = reinterpret_cast<DWORD (*)()>(GetProcAddress(LoadLibraryA("kernel32.dll"), "GetTickCount"));
  ASSERT_NE(tick, nullptr);
  EXPECT_NE(tick(), 0u);
  EXPECT_EQ(FileName(spl), u"C:\\WINDOWS\\system32\\spoolss.dll");
  // Registered with its extension but loaded without it and in upper case, so both differences
  // must be bridged for host libraries too.
  host::RegisterSystemModule(u"extra.dll");
  EXPECT_NE(LoadLibraryW(u"EXTRA"), nullptr);
  EXPECT_TRUE(FreeLibrary(spl));
  // The handle is that of spoolss, yet it still resolves a function that was fetched through
  // kernel32 above.
  EXPECT_NE(GetProcAddress(spl, "GetTickCount"), nullptr);  // never unloaded
}

TEST_F(Modules, FileNameOfTheProgramAndBufferRules) {
  HMODULE program = GetModuleHandleW(nullptr);
  ASSERT_NE(program, nullptr);
  std::u16string name = FileName(nullptr);
  EXPECT_EQ(name, FileName(program));
  EXPECT_NE(name.find(u"host_kernel_tests"), std::u16string::npos);
  EXPECT_EQ(name.find(u'/'), std::u16string::npos);

  Install("windows/system32/TWZRN.so");
  HMODULE m = LoadLibraryW(u"TWZRN.DLL");
  WCHAR small[8];
  // The filler makes a missing terminator visible, since the buffer would otherwise hold arbitrary
  // characters.
  std::fill(std::begin(small), std::end(small), u'#');
  // A return equal to the buffer size signals truncation: of 8 places, 7 hold text and the last
  // holds the terminator.
  EXPECT_EQ(GetModuleFileNameW(m, small, 8), 8u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(small), u"C:\\WIND");  // cut and terminated
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(uintptr_t(0x1234)), small, 8), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  FreeLibrary(m);
}

}  // namespace
