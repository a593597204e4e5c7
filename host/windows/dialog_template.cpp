// The extended dialog template read field by field, every read checked
// against the resource's size, so a broken template only fails.
#include "windows/dialog_template.h"

#include "plat/resources.h"
#include "windows/window_messages.h"
#include "windows/window_table.h"

namespace host::windows {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const BYTE> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  size_t position() const { return at_; }
  WORD Word() {
    if (at_ + 2 > bytes_.size()) {
      ok_ = false;
      return 0;
    }
    WORD w = WORD(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return w;
  }
  DWORD Dword() {
    DWORD low = Word();
    return low | DWORD(Word()) << 16;
  }
  BYTE Byte() {
    if (at_ + 1 > bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return bytes_[at_++];
  }
  std::u16string Units() {
    std::u16string s;
    for (WORD c = Word(); ok_ && c != 0; c = Word()) s += char16_t(c);
    return s;
  }
  // A name or an ordinal: 0 none, 0xFFFF and an integer, else a text.
  void NameOrOrdinal(std::u16string* text, WORD* ordinal) {
    WORD first = Word();
    if (first == 0) return;
    if (first == 0xFFFF) {
      *ordinal = Word();
      return;
    }
    *text += char16_t(first);
    *text += Units();
  }
  void Align4() {
    while (at_ % 4) ++at_;
    if (at_ > bytes_.size()) ok_ = false;
  }
  void Skip(size_t n) {
    if (at_ + n > bytes_.size()) ok_ = false;
    at_ += n;
  }

 private:
  std::span<const BYTE> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

std::optional<DialogTemplateData> ParseDialogTemplate(std::span<const BYTE> bytes) {
  Reader r(bytes);
  DialogTemplateData d;
  if (r.Word() != 1 || r.Word() != 0xFFFF) return std::nullopt;
  r.Dword();  // helpID
  d.exStyle = r.Dword();
  d.style = r.Dword();
  WORD count = r.Word();
  d.x = SHORT(r.Word());
  d.y = SHORT(r.Word());
  d.cx = SHORT(r.Word());
  d.cy = SHORT(r.Word());
  std::u16string menu, cls;
  WORD menuId = 0, classId = 0;
  r.NameOrOrdinal(&menu, &menuId);
  r.NameOrOrdinal(&cls, &classId);
  d.caption = r.Units();
  if (d.style & DS_SETFONT) {
    d.fontSize = r.Word();
    r.Word();  // weight
    r.Byte();  // italic
    r.Byte();  // character set
    d.font = r.Units();
  }
  for (WORD i = 0; i < count && r.ok(); ++i) {
    r.Align4();
    TemplateControl c;
    r.Dword();  // helpID
    c.exStyle = r.Dword();
    c.style = r.Dword();
    c.x = SHORT(r.Word());
    c.y = SHORT(r.Word());
    c.cx = SHORT(r.Word());
    c.cy = SHORT(r.Word());
    c.id = r.Dword();
    r.NameOrOrdinal(&c.className, &c.classAtom);
    r.NameOrOrdinal(&c.text, &c.textId);
    r.Skip(r.Word());  // creation data
    d.controls.push_back(std::move(c));
  }
  if (!r.ok()) return std::nullopt;
  return d;
}

std::optional<DialogTemplateData> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (!found) return std::nullopt;
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  DWORD size = SizeofResource(instance, found);
  if (!data) return std::nullopt;
  return ParseDialogTemplate({data, size});
}

HWND CreateDialogFromTemplate(const DialogTemplateData& data, HWND parent, DLGPROC proc, HINSTANCE instance,
                              WORD templateId) {
  Window& d = CreateWindowRecord(Kind::Dialog, parent);
  d.style = data.style;
  d.exStyle = data.exStyle;
  d.text = data.caption;
  d.proc = proc;
  d.instance = instance;
  d.templateId = templateId;
  HWND dialog = d.handle;
  HWND previous = nullptr;
  for (const TemplateControl& t : data.controls) {
    Window& c = CreateWindowRecord(KindOfClass(t.classAtom, t.className), dialog);
    c.className = t.classAtom ? std::u16string() : t.className;
    c.id = INT(t.id);
    c.style = t.style;
    c.exStyle = t.exStyle;
    c.text = t.text;
    c.enabled = !(t.style & WS_DISABLED);
    c.visible = (t.style & WS_VISIBLE) != 0;
    if (c.kind == Kind::Static && t.textId) c.image = LoadIconW(instance, MAKEINTRESOURCEW(t.textId));
    if (c.kind == Kind::UpDown && (t.style & UDS_AUTOBUDDY)) c.buddy = previous;
    previous = c.handle;
  }
  for (HWND child : FindWindowRecord(dialog)->children) {
    Window* c = FindWindowRecord(child);
    if (c && !d.focus && c->visible && c->enabled && (c->style & WS_TABSTOP)) FindWindowRecord(dialog)->focus = child;
  }
  return dialog;
}

HWND CreateDialogWindow(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  std::optional<DialogTemplateData> data = LoadDialogTemplate(instance, name);
  if (!data) return nullptr;
  WORD id = IS_INTRESOURCE(name) ? WORD(reinterpret_cast<ULONG_PTR>(name)) : 0;
  HWND dialog = CreateDialogFromTemplate(*data, parent, proc, instance, id);
  SendMessageW(dialog, WM_INITDIALOG, 0, param);
  return dialog;
}

void DestroyDialogWindow(HWND dialog) {
  if (!FindWindowRecord(dialog)) return;
  SendMessageW(dialog, WM_DESTROY, 0, 0);
  RemoveWindowRecord(dialog);
}

}  // namespace host::windows
