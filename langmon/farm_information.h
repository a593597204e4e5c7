// The printer's firmware information: the request bytes, the parsing of the
// printer's 128-byte reply into its four fields, and the 256-byte record
// stored as the printer data value "FarmInformation".
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "plat/types.h"

// The request, written as one piece (its terminating zero is not sent).
inline constexpr char kFirmwareRequest[] = "\x1C" "VG" "\x1A";
constexpr size_t kFirmwareReplySize = 128;
// The reply begins with four bytes that carry nothing the monitor uses.
constexpr size_t kFirmwareReplySkip = 4;
constexpr size_t kFirmwareFieldChars = 31;

// Four slots of 32 UTF-16 units: printer name, firmware, OS, resolution.
struct FarmInformation {
  WCHAR Slot[4][32];
};
static_assert(sizeof(FarmInformation) == 256);

// Reply fields in their order on the wire, and the slot each one fills.
enum FirmwareField : size_t { kFieldPrinterName = 0, kFieldResolution = 1, kFieldFirmware = 2, kFieldOs = 3 };
inline constexpr std::array<size_t, 4> kSlotOfField = {0, 3, 1, 2};

// Splits the reply (from byte 4, fields ended by commas, never past the
// reply; a field's text ends at a zero byte) into four byte strings of at
// most 31 bytes. A longer field is cut at
// the last whole character that fits: isLeadByte tells the first byte of a
// two-byte character of the ANSI code page, so no character is ever split.
std::array<std::string, 4> ParseFirmwareReply(std::span<const BYTE> reply,
                                              const std::function<bool(BYTE)>& isLeadByte);
