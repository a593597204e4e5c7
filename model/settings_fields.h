// The settings by name: every public DEVMODE field and every private and
// tail field of SelfDMode with its place in the block and the values it may
// take. Tools and dialogs read and change settings through this one table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/self_dmode.h"
#include "plat/types.h"

enum class SettingsArea : BYTE {
  Public,   // CmnDModeArea: changed through the merge of a DEVMODE
  Private,  // PrivDModeArea: travels with the DEVMODE
  Tail,     // RegDModeArea: only in the printer's "Private DevMode"
};

// What a value must be.
enum class SettingsCheck : BYTE {
  ReadOnly,     // shown, never set (derived or runtime state)
  Range,        // Min .. Max
  RangeOrZero,  // 0 (not set), or Min .. Max
  PaperId,      // a g_PaperList id
  MediaTypeId,  // a g_MediaTypeList id
  BinId,        // a g_BinList id
  DpiHorz,      // a g_ResolutionList Horz
  DpiVert,      // a g_ResolutionList Vert
  Speed,        // a g_SpeedList value
  Density,      // a g_DensityList value
  LabelSensor,  // a g_LabelSensorList value
  RunMode,      // a g_RunModeList value
  PrintMode,    // a g_PrintModeList value
  ZKMode,       // a g_ZKModeList value
  Text,         // UTF-16 text of at most Max units (the field holds Max + 1 with its NUL)
};

struct SettingsField {
  std::string Name;    // "PaperSize", "PrinterSet[3].PrintSpeed", "dmCopies"
  SettingsArea Area;
  DWORD Offset;        // byte offset in the block
  BYTE Size;           // 2 or 4 for numbers; the field's bytes for texts
  bool Signed;
  SettingsCheck Check;
  LONG Min;
  LONG Max;
  DWORD DmField;       // public fields: their dmFields bit
  bool Hex;            // shown in hexadecimal (flags and signatures)
};

// The fields in block order: public, private (records in list order, then the
// common record), tail.
std::span<const SettingsField> UdcSettingsFields();
// By name, without regard to case; nullptr when there is no such field.
const SettingsField* UdcFindSettingsField(std::string_view name);

// The field's value in `bytes` (a block or a DEVMODE form of `size` bytes) as
// text: a number, or UTF-8 text. Empty when the field lies beyond `size`.
std::string UdcFormatSettingsField(const void* bytes, DWORD size, const SettingsField& field);
// The list text that goes with a list value ("150mm/sec"), in UTF-8; empty
// for fields without a list or values not in it.
std::string UdcSettingsValueLabel(const SettingsField& field, LONG value);

// A value a list field takes, with its list text ("150mm/sec").
struct SettingsChoice {
  LONG Value;
  std::string Label;  // UTF-8
};
// The values of a list field in list order (for PrinterSet[k] records: the
// paper list's row k is record k); empty for ranges, texts and read-only fields.
std::vector<SettingsChoice> UdcSettingsFieldChoices(const SettingsField& field);
// The values the field allows in words: "1 to 9999", "0 or 40 to 1120", a
// list's values, "a text of at most 65 characters", or "" for read-only fields.
std::string UdcSettingsFieldAllowed(const SettingsField& field);

// Checks `value` for `field`: FALSE with a one-line reason in *error.
BOOL UdcCheckSettingsValue(const SettingsField& field, std::string_view value, std::string* error);

// Changes one field of a whole block: public fields through the merge of a
// DEVMODE, private and tail fields in place, then the public area rebuilt.
// FALSE (block unchanged) with a reason for an unknown field, a read-only
// field, a bad value, or a public value the settings do not take.
BOOL UdcSetSettingsField(SelfDMode* block, std::string_view name, std::string_view value, LPCWSTR printerName,
                         std::string* error);

// Applies FIELD=VALUE pairs to a DEVMODE form (a job's DEVMODE, `size`
// bytes): private fields into its private part (which must be this driver's),
// the public area then rebuilt from it with the device name kept; public
// fields set with their dmFields bit, so the driver merges them. Tail fields
// are refused (they never travel in a DEVMODE). All or nothing: FALSE with a
// reason leaves the form unchanged.
BOOL UdcApplySettingsToDevMode(void* form, DWORD size, std::span<const std::pair<std::string, std::string>> pairs,
                               std::string* error);

// After the driver merged a form that UdcApplySettingsToDevMode made: TRUE
// when every public field of `pairs` holds its value in the merged form,
// else FALSE with why (the settings derive that field otherwise).
BOOL UdcCheckMergedSettings(const void* form, DWORD size, std::span<const std::pair<std::string, std::string>> pairs,
                            std::string* error);

// Applies FIELD=VALUE pairs of tail fields to a "Private DevMode" tail
// (kRegDModeSize bytes). Public and private fields are refused (they travel
// in the DEVMODE). All or nothing, as UdcApplySettingsToDevMode.
BOOL UdcApplySettingsToTail(void* tail, DWORD size, std::span<const std::pair<std::string, std::string>> pairs,
                            std::string* error);
