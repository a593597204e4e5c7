// DEVMODE conversion: each mode's required arguments and error codes, the
// order in which they are checked, the size reported, and the form written.
#include <cstring>
#include <vector>

#include "engine/pool_control.h"
#include "model/self_dmode.h"
#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "ui/ui_test_fixture.h"

namespace {

// Drives DrvConvertDevMode through one helper that makes the call and hands back result, last
// error and size together. Input forms come from the driver itself: Default asks for
// CDM_DRIVER_DEFAULT, and the tests pass that buffer on or alter it first. A table walks through
// the argument checks, and the remaining tests cover a failed open, the bytes written and a failed
// allocation. Buffers filled with 0xEE show which bytes a call left alone.
constexpr LONG kForm = kZkOption ? 2920 : 2872;
// The size is spelled out as a number so that a changed layout stops the build here; taken from
// kDevModeFormSize, the expectations would silently move with it.
static_assert(kForm == LONG(kDevModeFormSize));

class Conversion : public ui_test::PrinterFixture {
 protected:
  struct Outcome {
    BOOL result;
    DWORD error;
    LONG size;
  };
  // One call; `size` < 0 passes no size pointer.
  Outcome Convert(DEVMODEW* in, DEVMODEW* out, LONG size, DWORD mode, std::u16string name = kName) {
    // Cleared so that an error left by an earlier call cannot pass for this one's.
    SetLastError(0);
    LONG s = size;
    // The name is a by-value copy because the entry takes a writable LPWSTR. With a negative size,
    // s is never handed over and comes back unchanged, hence the -1 in the table's last column.
    BOOL r = DrvConvertDevMode(name.data(), in, out, size < 0 ? nullptr : &s, mode);
    return {r, r ? 0 : GetLastError(), s};
  }
  std::vector<BYTE> Default() {
    std::vector<BYTE> form(kForm);
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(Convert(nullptr, Dm(form), kForm, CDM_DRIVER_DEFAULT).result);
    return form;
  }
  static DEVMODEW* Dm(std::vector<BYTE>& b) { return reinterpret_cast<DEVMODEW*>(b.data()); }
};

TEST_F(Conversion, ModesArgumentsAndErrorsInTheirOrder) {
  std::vector<BYTE> in = Default(), out(kForm + 16);
  const struct {
    const char* what;
    DEVMODEW* in;
    DEVMODEW* out;
    LONG size;
    DWORD mode;
    BOOL result;
    DWORD error;
    // The size is both input and output: kForm - 1 comes back as kForm, while a call refused for a
    // null pointer returns the 1 it was given.
    LONG sizeAfter;
  } cases[] = {
      {"convert", Dm(in), Dm(out), kForm, CDM_CONVERT, TRUE, 0, kForm},
      {"convert, larger buffer", Dm(in), Dm(out), kForm + 16, CDM_CONVERT, TRUE, 0, kForm},
      {"convert, one byte short", Dm(in), Dm(out), kForm - 1, CDM_CONVERT, FALSE, ERROR_INSUFFICIENT_BUFFER, kForm},
      {"convert without input", nullptr, Dm(out), kForm, CDM_CONVERT, FALSE, ERROR_INVALID_PARAMETER, kForm},
      // A missing pointer is reported before a short size.
      {"convert without output", Dm(in), nullptr, 1, CDM_CONVERT, FALSE, ERROR_INVALID_PARAMETER, 1},
      {"convert without size", Dm(in), Dm(out), -1, CDM_CONVERT, FALSE, ERROR_INVALID_PARAMETER, -1},
      {"3.51 form", Dm(in), Dm(out), kForm, CDM_CONVERT351, FALSE, ERROR_INVALID_PARAMETER, kForm},
      {"default", nullptr, Dm(out), kForm, CDM_DRIVER_DEFAULT, TRUE, 0, kForm},
      {"default, one byte short", nullptr, Dm(out), kForm - 1, CDM_DRIVER_DEFAULT, FALSE, ERROR_INSUFFICIENT_BUFFER,
       kForm},
      {"default, sizing", nullptr, nullptr, 0, CDM_DRIVER_DEFAULT, FALSE, ERROR_INSUFFICIENT_BUFFER, kForm},
      {"default without output", nullptr, nullptr, kForm, CDM_DRIVER_DEFAULT, FALSE, ERROR_INSUFFICIENT_BUFFER, kForm},
      {"default without size", nullptr, Dm(out), -1, CDM_DRIVER_DEFAULT, FALSE, ERROR_INVALID_PARAMETER, -1},
      {"mode 0", Dm(in), Dm(out), kForm, 0, FALSE, ERROR_INVALID_PARAMETER, kForm},
      {"mode 3", Dm(in), Dm(out), kForm, 3, FALSE, ERROR_INVALID_PARAMETER, kForm},
      {"mode 8", Dm(in), Dm(out), kForm, 8, FALSE, ERROR_INVALID_PARAMETER, kForm},
  };
  for (const auto& c : cases) {
    Outcome o = Convert(c.in, c.out, c.size, c.mode);
    EXPECT_EQ(o.result, c.result) << c.what;
    EXPECT_EQ(o.error, c.error) << c.what;
    EXPECT_EQ(o.size, c.sizeAfter) << c.what;
  }
}

TEST_F(Conversion, APrinterThatCannotBeOpenedIsAnInvalidParameter) {
  std::vector<BYTE> in = Default(), out(kForm);
  for (DWORD mode : {CDM_CONVERT, CDM_DRIVER_DEFAULT}) {
    Outcome o = Convert(Dm(in), Dm(out), kForm, mode, u"Nobody");
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.error, ERROR_INVALID_PARAMETER);
  }
}

TEST_F(Conversion, WritesTheWholeFormAndNothingAfterIt) {
  std::vector<BYTE> in = Default();
  auto* caller = Dm(in);
  // Only the copies are marked as set, so the 7 found in the output must have come from the
  // caller.
  caller->dmFields = DM_COPIES;
  caller->dmCopies = 7;
  // The eight extra bytes are included in the stated size, so the driver is told it may use them
  // and must still leave them alone.
  std::vector<BYTE> out(kForm + 8, 0xEE);
  ASSERT_TRUE(Convert(caller, Dm(out), kForm + 8, CDM_CONVERT).result);
  const DEVMODEW* dm = Dm(out);
  EXPECT_EQ(dm->dmSize, 220);
  // Both sizes together span the form: 220 + 2652 = 2872, or 220 + 2700 = 2920.
  EXPECT_EQ(dm->dmDriverExtra, kForm - 220);
  EXPECT_EQ(dm->dmSpecVersion, 0x0401);
  EXPECT_EQ(dm->dmCopies, 7) << "the caller's public field is merged";
  DWORD signature;
  std::memcpy(&signature, out.data() + kForm - 4, 4);
  EXPECT_EQ(signature, 0x28116119u);
  for (size_t i = size_t(kForm); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "byte " << i;
}

TEST_F(Conversion, NoWorkAreaIsOutOfMemoryAndWritesNothing) {
  // The default form needs a work area too, so it is fetched before allocations are made to fail.
  std::vector<BYTE> in = Default(), out(kForm, 0xEE);
  host::pool::Scope memory;
  host::pool::FailTag(host::pool::kUserGlobalTag);
  for (DWORD mode : {CDM_CONVERT, CDM_DRIVER_DEFAULT}) {
    Outcome o = Convert(Dm(in), Dm(out), kForm, mode);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.error, ERROR_NOT_ENOUGH_MEMORY);
    // The first byte belongs to the public part and the last to the private tail, so neither end
    // may have been touched.
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(out[kForm - 1], 0xEE);
  }
  host::pool::ClearFailures();
  EXPECT_EQ(memory.LeakedBlocks(), 0);
}

}  // namespace
