// How a deliverable declares the resources compiled into it: its version
// resource, its string tables and raw resources. The declaration is laid out at
// compile time into one table without pointers, placed in the library's own
// section ".q7rsrc" and exported as Q7ResourceTable, so the host reads it from
// a loaded module or straight from the file, without running the module's code.
//
//   constexpr q7res::VersionString kStrings[] = {{u"ProductVersion", u"1.0"}};
//   constexpr q7res::VersionBlock kBlocks[] = {{u"040904B0", kStrings}};
//   constexpr q7res::VersionResource kVersion{.fileVersion = {1, 0, 0, 0},
//                                             .productVersion = {1, 0, 0, 0},
//                                             .blocks = kBlocks};
//   Q7_RESOURCES((q7res::ResourceScript{.version = kVersion}));
//
// Dialog templates are declared by their fields and laid out in the platform's
// extended dialog-template form under RT_DIALOG:
//
//   constexpr q7res::DialogControl kControls[] = {
//       q7res::Button(1, u"OK", 10, 10, 50, 14, BS_DEFPUSHBUTTON)};
//   constexpr q7res::DialogTemplate kDialogs[] = {
//       {.id = 101, .caption = u"Control Dialog", .cx = 261, .cy = 169, .controls = kControls}};
//
// One Q7_RESOURCES per deliverable, in a source file linked into the library
// itself (not only into a static library it is built from).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "plat/types.h"
#include "plat/version.h"

namespace q7res {

// ---------------------------------------------------------------------------
// What a deliverable declares.
// ---------------------------------------------------------------------------
struct FourPartVersion {
  WORD major = 0;
  WORD minor = 0;
  WORD build = 0;
  WORD revision = 0;
};
struct VersionString {
  std::u16string_view name;
  std::u16string_view value;
};
// A string block of the version resource, keyed by language and code page in
// eight hexadecimal digits ("040904B0": US English, UTF-16).
struct VersionBlock {
  std::u16string_view key;
  std::span<const VersionString> strings;
};
struct Translation {
  WORD language;
  WORD codePage;
};
struct VersionResource {
  FourPartVersion fileVersion = {};
  FourPartVersion productVersion = {};
  DWORD fileFlagsMask = VS_FFI_FILEFLAGSMASK;
  DWORD fileFlags = 0;
  DWORD fileOS = VOS_NT_WINDOWS32;
  DWORD fileType = VFT_DLL;
  DWORD fileSubtype = 0;
  std::span<const VersionBlock> blocks = {};
  // The pairs of "\VarFileInfo\Translation"; empty: those the block keys name.
  std::span<const Translation> translations = {};
  // The language the resource itself is filed under; 0: that of the first block.
  WORD language = 0;
};
struct StringEntry {
  UINT id;
  std::u16string_view text;
};
// The strings of one language; ids need not be in order.
struct StringTable {
  WORD language;
  std::span<const StringEntry> strings;
};
// Resource type ids (the values behind RT_BITMAP and the others).
enum : WORD {
  kTypeCursor = 1,
  kTypeBitmap = 2,
  kTypeIcon = 3,
  kTypeMenu = 4,
  kTypeDialog = 5,
  kTypeString = 6,
  kTypeRcData = 10,
  kTypeGroupCursor = 12,
  kTypeGroupIcon = 14,
  kTypeVersion = 16,
};
// Any other resource, its bytes given as they are to be found.
struct RawResource {
  WORD type;
  WORD id;
  WORD language;
  std::span<const BYTE> data;
};
// One control of a dialog template. The class is an atom of the platform's
// own classes (button, edit, static, list box, combo box) or, with atom 0, a
// class name ("msctls_updown32"). WS_CHILD is always added; a control is
// visible unless `hidden`.
struct DialogControl {
  INT id = -1;  // -1: a static that nobody addresses
  WORD classAtom = 0;
  std::u16string_view className = {};
  std::u16string_view text = {};
  WORD textId = 0;  // an integer text in place of `text` (the icon of an SS_ICON static)
  DWORD style = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  bool hidden = false;
  DWORD exStyle = 0;
};
struct DialogTemplate {
  WORD id = 0;
  WORD language = 0;
  std::u16string_view caption = {};
  DWORD style = 0;  // DS_SETFONT is added when a font is named
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  WORD fontSize = 0;
  std::u16string_view font = {};
  std::span<const DialogControl> controls = {};
  DWORD exStyle = 0;
};
// Makers of the usual controls (class atoms of the extended template).
constexpr DialogControl Control(WORD atom, INT id, std::u16string_view text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                                DWORD style) {
  return DialogControl{.id = id, .classAtom = atom, .text = text, .style = style, .x = x, .y = y, .cx = cx, .cy = cy};
}
constexpr DialogControl Hidden(DialogControl c) {
  c.hidden = true;
  return c;
}
constexpr DWORD kTabStop = 0x00010000;  // WS_TABSTOP
constexpr DWORD kGroup = 0x00020000;    // WS_GROUP
constexpr DialogControl Text(INT id, std::u16string_view text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                             DWORD style = 0) {
  return Control(0x0082, id, text, x, y, cx, cy, style);
}
constexpr DialogControl Icon(INT id, WORD iconId, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  DialogControl c = Control(0x0082, id, {}, x, y, cx, cy, 0x3 /* SS_ICON */);
  c.textId = iconId;
  return c;
}
constexpr DialogControl Edit(INT id, SHORT x, SHORT y, SHORT cx, SHORT cy, DWORD style = 0) {
  return Control(0x0081, id, {}, x, y, cx, cy, style | kTabStop | 0x00800000 /* WS_BORDER */);
}
constexpr DialogControl DropList(INT id, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  return Control(0x0085, id, {}, x, y, cx, cy, 0x3 /* CBS_DROPDOWNLIST */ | 0x00200000 /* WS_VSCROLL */ | kTabStop);
}
constexpr DialogControl ListBox(INT id, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  return Control(0x0083, id, {}, x, y, cx, cy, 0x1 /* LBS_NOTIFY */ | 0x00200000 | kTabStop);
}
constexpr DialogControl Button(INT id, std::u16string_view text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                               DWORD style = 0) {
  return Control(0x0080, id, text, x, y, cx, cy, style | kTabStop);
}
constexpr DialogControl Check(INT id, std::u16string_view text, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  return Control(0x0080, id, text, x, y, cx, cy, 0x3 /* BS_AUTOCHECKBOX */ | kTabStop);
}
constexpr DialogControl Radio(INT id, std::u16string_view text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                              DWORD style = 0) {
  return Control(0x0080, id, text, x, y, cx, cy, 0x9 /* BS_AUTORADIOBUTTON */ | style);
}
constexpr DialogControl Group(INT id, std::u16string_view text, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  return Control(0x0080, id, text, x, y, cx, cy, 0x7 /* BS_GROUPBOX */);
}
constexpr DialogControl OwnerDrawn(INT id, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  return Control(0x0080, id, {}, x, y, cx, cy, 0xB /* BS_OWNERDRAW */);
}
// An up-down control bound to the control before it, setting its text.
constexpr DialogControl Spin(INT id, SHORT x, SHORT y, SHORT cx, SHORT cy, DWORD style = 0) {
  return DialogControl{.id = id, .className = u"msctls_updown32",
                       .style = style | 0x2 /* UDS_SETBUDDYINT */ | 0x4 /* UDS_ALIGNRIGHT */ |
                                0x10 /* UDS_AUTOBUDDY */ | 0x20 /* UDS_ARROWKEYS */ | 0x80 /* UDS_NOTHOUSANDS */,
                       .x = x, .y = y, .cx = cx, .cy = cy};
}

struct ResourceScript {
  // Held by value: whether a pointer to a constant is null is not always a
  // constant expression (objects of templates, inline variables).
  std::optional<VersionResource> version = std::nullopt;
  std::span<const StringTable> strings = {};
  std::span<const RawResource> raw = {};
  std::span<const DialogTemplate> dialogs = {};
};

// ---------------------------------------------------------------------------
// The table's layout (all values little-endian). A 16-byte header, one 16-byte
// entry per resource, then each resource's bytes at a multiple of 4. A string
// table is stored as the platform stores it: bundle n (id n) holds strings
// (n - 1) * 16 to (n - 1) * 16 + 15, each a WORD count and that many UTF-16
// units without a terminator. The version resource is the platform's
// VS_VERSIONINFO tree.
// ---------------------------------------------------------------------------
inline constexpr DWORD kTableMagic = 0x53523751;  // "Q7RS"
inline constexpr DWORD kTableLayout = 1;
inline constexpr size_t kHeaderSize = 16;  // magic, layout, total size, entry count
inline constexpr size_t kEntrySize = 16;   // type, id, language, 0 (WORDs); offset, size (DWORDs)
inline constexpr WORD kVersionId = 1;
inline constexpr const char* kTableSymbol = "Q7ResourceTable";
inline constexpr const char* kTableSection = ".q7rsrc";

namespace detail {

// Calling one of these during constant evaluation stops the build with its name.
void ResourceTableTooLarge();
void VersionNodeTooLong();
void VersionBlockKeyIsNotEightHexDigits();
void DuplicateStringId();
void StringTooLong();
void DuplicateStringTableLanguage();
void RawResourceNeedsTypeAndId();
void RawResourceTypeIsBuiltIn();
void DuplicateRawResource();
void DuplicateDialog();
void DuplicateControlId();
void DialogNeedsId();

// Writes the table, or only counts its bytes when given no buffer.
class Writer {
 public:
  constexpr explicit Writer(BYTE* out) : out_(out) {}
  constexpr size_t Position() const { return position_; }
  constexpr void Byte(BYTE b) {
    if (out_) out_[position_] = b;
    ++position_;
  }
  constexpr void Word(WORD w) {
    Byte(BYTE(w));
    Byte(BYTE(w >> 8));
  }
  constexpr void Dword(DWORD d) {
    Word(WORD(d));
    Word(WORD(d >> 16));
  }
  constexpr void Units(std::u16string_view text) {
    for (char16_t c : text) Word(WORD(c));
  }
  constexpr void Align4() {
    while (position_ % 4) Byte(0);
  }
  constexpr void PatchWord(size_t at, WORD w) {
    if (out_) {
      out_[at] = BYTE(w);
      out_[at + 1] = BYTE(w >> 8);
    }
  }
  constexpr void PatchDword(size_t at, DWORD d) {
    PatchWord(at, WORD(d));
    PatchWord(at + 2, WORD(d >> 16));
  }

 private:
  BYTE* out_;
  size_t position_ = 0;
};

constexpr DWORD High(const FourPartVersion& v) { return DWORD(v.major) << 16 | v.minor; }
constexpr DWORD Low(const FourPartVersion& v) { return DWORD(v.build) << 16 | v.revision; }

constexpr WORD HexWord(std::u16string_view digits) {
  WORD value = 0;
  for (char16_t c : digits) {
    int d = c >= u'0' && c <= u'9'   ? c - u'0'
            : c >= u'A' && c <= u'F' ? c - u'A' + 10
            : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                     : -1;
    if (d < 0) VersionBlockKeyIsNotEightHexDigits();
    value = WORD(value << 4 | d);
  }
  return value;
}
constexpr Translation KeyTranslation(std::u16string_view key) {
  if (key.size() != 8) VersionBlockKeyIsNotEightHexDigits();
  return {HexWord(key.substr(0, 4)), HexWord(key.substr(4, 4))};
}

// A node of the version tree: WORD length, WORD value length, WORD type (1 text,
// 0 binary), the key with its terminator, padding to 4; the value and the
// children follow, each child at a multiple of 4. The length covers the node up
// to the end of its last child, without padding after it.
constexpr size_t BeginNode(Writer& w, std::u16string_view key, WORD valueLength, WORD type) {
  w.Align4();
  size_t start = w.Position();
  w.Word(0);
  w.Word(valueLength);
  w.Word(type);
  w.Units(key);
  w.Word(0);
  w.Align4();
  return start;
}
constexpr void EndNode(Writer& w, size_t start) {
  size_t length = w.Position() - start;
  if (length > 0xFFFF) VersionNodeTooLong();
  w.PatchWord(start, WORD(length));
}

constexpr void WriteVersion(Writer& w, const VersionResource& v) {
  size_t root = BeginNode(w, u"VS_VERSION_INFO", WORD(sizeof(VS_FIXEDFILEINFO)), 0);
  for (DWORD d :
       {VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, High(v.fileVersion), Low(v.fileVersion), High(v.productVersion),
        Low(v.productVersion), v.fileFlagsMask, v.fileFlags, v.fileOS, v.fileType, v.fileSubtype, DWORD(0), DWORD(0)})
    w.Dword(d);
  if (!v.blocks.empty()) {
    size_t info = BeginNode(w, u"StringFileInfo", 0, 1);
    for (const VersionBlock& b : v.blocks) {
      KeyTranslation(b.key);
      size_t table = BeginNode(w, b.key, 0, 1);
      for (const VersionString& s : b.strings) {
        if (s.value.size() >= 0xFFFF) VersionNodeTooLong();
        size_t node = BeginNode(w, s.name, WORD(s.value.size() + 1), 1);
        w.Units(s.value);
        w.Word(0);
        EndNode(w, node);
      }
      EndNode(w, table);
    }
    EndNode(w, info);
  }
  size_t pairs = v.translations.empty() ? v.blocks.size() : v.translations.size();
  if (pairs) {
    if (pairs * 4 > 0xFFFF) VersionNodeTooLong();
    size_t info = BeginNode(w, u"VarFileInfo", 0, 1);
    size_t var = BeginNode(w, u"Translation", WORD(pairs * 4), 0);
    for (size_t i = 0; i < pairs; ++i) {
      Translation t = v.translations.empty() ? KeyTranslation(v.blocks[i].key) : v.translations[i];
      w.Word(t.language);
      w.Word(t.codePage);
    }
    EndNode(w, var);
    EndNode(w, info);
  }
  EndNode(w, root);
}

constexpr WORD BundleOf(UINT id) { return WORD((id >> 4) + 1); }

// Whether an earlier string of the table lies in the same bundle as string i.
constexpr bool BundleSeenBefore(const StringTable& t, size_t i) {
  for (size_t j = 0; j < i; ++j)
    if (BundleOf(t.strings[j].id) == BundleOf(t.strings[i].id)) return true;
  return false;
}

constexpr void CheckStrings(const ResourceScript& s) {
  for (size_t k = 0; k < s.strings.size(); ++k) {
    const StringTable& t = s.strings[k];
    for (size_t j = 0; j < k; ++j)
      if (s.strings[j].language == t.language) DuplicateStringTableLanguage();
    for (size_t i = 0; i < t.strings.size(); ++i) {
      if (t.strings[i].id > 0xFFFEF || t.strings[i].text.size() > 0xFFFF) StringTooLong();
      for (size_t j = 0; j < i; ++j)
        if (t.strings[j].id == t.strings[i].id) DuplicateStringId();
    }
  }
}

constexpr void CheckRaw(const ResourceScript& s) {
  for (size_t i = 0; i < s.raw.size(); ++i) {
    const RawResource& r = s.raw[i];
    if (r.type == 0 || r.id == 0) RawResourceNeedsTypeAndId();
    if (r.type == kTypeString || r.type == kTypeVersion) RawResourceTypeIsBuiltIn();
    for (size_t j = 0; j < i; ++j)
      if (s.raw[j].type == r.type && s.raw[j].id == r.id && s.raw[j].language == r.language) DuplicateRawResource();
  }
}

constexpr void CheckDialogs(const ResourceScript& s) {
  for (size_t i = 0; i < s.dialogs.size(); ++i) {
    const DialogTemplate& d = s.dialogs[i];
    if (d.id == 0) DialogNeedsId();
    for (size_t j = 0; j < i; ++j)
      if (s.dialogs[j].id == d.id && s.dialogs[j].language == d.language) DuplicateDialog();
    for (const RawResource& r : s.raw)
      if (r.type == kTypeDialog && r.id == d.id && r.language == d.language) DuplicateDialog();
    // Two controls with one id: the dialog's procedure could reach only the first.
    for (size_t a = 0; a < d.controls.size(); ++a)
      for (size_t b = 0; b < a; ++b)
        if (d.controls[a].id != -1 && d.controls[a].id == d.controls[b].id) DuplicateControlId();
  }
}

constexpr size_t CountEntries(const ResourceScript& s) {
  size_t n = s.version ? 1 : 0;
  for (const StringTable& t : s.strings)
    for (size_t i = 0; i < t.strings.size(); ++i)
      if (!BundleSeenBefore(t, i)) ++n;
  return n + s.raw.size() + s.dialogs.size();
}

// A text or an integer (0xFFFF and the integer), as the template stores names.
constexpr void NameOrOrdinal(Writer& w, std::u16string_view text, WORD ordinal) {
  if (ordinal) {
    w.Word(0xFFFF);
    w.Word(ordinal);
    return;
  }
  w.Units(text);
  w.Word(0);
}

// The extended dialog template: header, then each control at a multiple of 4.
constexpr void WriteDialog(Writer& w, size_t start, const DialogTemplate& d) {
  DWORD style = d.style | (d.font.empty() ? 0u : 0x40u /* DS_SETFONT */);
  w.Word(1);       // dlgVer
  w.Word(0xFFFF);  // signature of the extended form
  w.Dword(0);      // helpID
  w.Dword(d.exStyle);
  w.Dword(style);
  w.Word(WORD(d.controls.size()));
  for (SHORT v : {d.x, d.y, d.cx, d.cy}) w.Word(WORD(v));
  w.Word(0);  // no menu
  w.Word(0);  // the dialog class
  NameOrOrdinal(w, d.caption, 0);
  if (style & 0x40u) {
    w.Word(d.fontSize);
    w.Word(400);  // weight
    w.Byte(0);    // italic
    w.Byte(1);    // DEFAULT_CHARSET
    NameOrOrdinal(w, d.font, 0);
  }
  for (const DialogControl& c : d.controls) {
    while ((w.Position() - start) % 4) w.Byte(0);
    w.Dword(0);  // helpID
    w.Dword(c.exStyle);
    w.Dword(c.style | 0x40000000u /* WS_CHILD */ | (c.hidden ? 0u : 0x10000000u /* WS_VISIBLE */));
    for (SHORT v : {c.x, c.y, c.cx, c.cy}) w.Word(WORD(v));
    w.Dword(DWORD(c.id));
    NameOrOrdinal(w, c.className, c.classAtom);
    NameOrOrdinal(w, c.text, c.textId);
    w.Word(0);  // no creation data
  }
}

// Starts the data of the next entry; returns where it starts.
constexpr size_t BeginEntry(Writer& w, size_t entry, WORD type, WORD id, WORD language) {
  w.Align4();
  size_t at = kHeaderSize + entry * kEntrySize;
  w.PatchWord(at, type);
  w.PatchWord(at + 2, id);
  w.PatchWord(at + 4, language);
  w.PatchDword(at + 8, DWORD(w.Position()));
  return w.Position();
}
constexpr void EndEntry(Writer& w, size_t entry, size_t start) {
  w.PatchDword(kHeaderSize + entry * kEntrySize + 12, DWORD(w.Position() - start));
}

constexpr void WriteTable(Writer& w, const ResourceScript& s) {
  CheckStrings(s);
  CheckRaw(s);
  CheckDialogs(s);
  size_t entries = CountEntries(s);
  w.Dword(kTableMagic);
  w.Dword(kTableLayout);
  w.Dword(0);  // total size, patched at the end
  w.Dword(DWORD(entries));
  for (size_t i = 0; i < entries * kEntrySize; ++i) w.Byte(0);
  size_t entry = 0;
  if (s.version) {
    WORD language = s.version->language         ? s.version->language
                    : s.version->blocks.empty() ? WORD(0)
                                                : KeyTranslation(s.version->blocks[0].key).language;
    size_t start = BeginEntry(w, entry, kTypeVersion, kVersionId, language);
    WriteVersion(w, *s.version);
    EndEntry(w, entry++, start);
  }
  for (const StringTable& t : s.strings) {
    for (size_t i = 0; i < t.strings.size(); ++i) {
      if (BundleSeenBefore(t, i)) continue;
      WORD bundle = BundleOf(t.strings[i].id);
      size_t start = BeginEntry(w, entry, kTypeString, bundle, t.language);
      for (UINT id = UINT(bundle - 1) * 16; id < UINT(bundle) * 16; ++id) {
        std::u16string_view text;
        for (const StringEntry& e : t.strings)
          if (e.id == id) text = e.text;
        w.Word(WORD(text.size()));
        w.Units(text);
      }
      EndEntry(w, entry++, start);
    }
  }
  for (const RawResource& r : s.raw) {
    size_t start = BeginEntry(w, entry, r.type, r.id, r.language);
    for (BYTE b : r.data) w.Byte(b);
    EndEntry(w, entry++, start);
  }
  for (const DialogTemplate& d : s.dialogs) {
    size_t start = BeginEntry(w, entry, kTypeDialog, d.id, d.language);
    WriteDialog(w, start, d);
    EndEntry(w, entry++, start);
  }
  if (w.Position() > 0xFFFFFFFFu) ResourceTableTooLarge();
  w.PatchDword(8, DWORD(w.Position()));
}

}  // namespace detail

// The table's size in bytes.
constexpr size_t TableSize(const ResourceScript& script) {
  detail::Writer w(nullptr);
  detail::WriteTable(w, script);
  return w.Position();
}

// The table itself; N is TableSize(script).
template <size_t N>
constexpr std::array<BYTE, N> Table(const ResourceScript& script) {
  std::array<BYTE, N> bytes{};
  detail::Writer w(bytes.data());
  detail::WriteTable(w, script);
  return bytes;
}

}  // namespace q7res

// Defines the deliverable's resource table from a ResourceScript constant
// expression (in parentheses when it holds commas).
#define Q7_RESOURCES(script)                                                                       \
  extern "C" [[gnu::visibility("default"), gnu::used, gnu::section(".q7rsrc"), gnu::aligned(8)]] \
  constinit const std::array<BYTE, ::q7res::TableSize(script)>                                    \
      Q7ResourceTable = ::q7res::Table<::q7res::TableSize(script)>(script)
