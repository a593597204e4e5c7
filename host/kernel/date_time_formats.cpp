// Dates and times formatted by a locale's pictures: the user's long and short
// date and its time format in Japanese and US English, the way a label
// application prints "today" on a page.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/text.h"
#include "kernel/user_locale_setting.h"
#include "plat/kernel.h"

namespace {

struct LocaleFormats {
  LCID lcid;
  std::u16string_view shortDate;
  std::u16string_view longDate;
  std::u16string_view time;
  std::u16string_view am, pm;
  std::array<std::u16string_view, 7> days;  // Sunday first
  std::array<std::u16string_view, 7> shortDays;
  std::array<std::u16string_view, 12> months;
  std::array<std::u16string_view, 12> shortMonths;
};

constexpr LocaleFormats kLocales[] = {
    {0x0411, u"yyyy/MM/dd", u"yyyy'年'M'月'd'日'", u"H:mm:ss", u"午前", u"午後",
     {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"},
     {u"日", u"月", u"火", u"水", u"木", u"金", u"土"},
     {u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"},
     {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"}},
    {0x0409, u"M/d/yyyy", u"dddd, MMMM dd, yyyy", u"h:mm:ss tt", u"AM", u"PM",
     {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
     {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
     {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October",
      u"November", u"December"},
     {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"}},
};

const LocaleFormats* FindLocale(LCID locale) {
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0) locale = host::UserLocale();
  for (const auto& l : kLocales)
    if (l.lcid == (locale & 0xFFFF)) return &l;
  return nullptr;
}

// One piece of a picture: a run of one element letter, or literal text.
struct Piece {
  char16_t letter = 0;  // 0: literal
  size_t count = 0;
  std::u16string text;
};

bool ElementLetter(char16_t c, bool date) {
  return date ? (c == u'd' || c == u'M' || c == u'y' || c == u'g')
              : (c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't');
}

std::vector<Piece> Split(std::u16string_view picture, bool date) {
  std::vector<Piece> pieces;
  auto literal = [&](char16_t c) {
    if (pieces.empty() || pieces.back().letter) pieces.push_back({});
    pieces.back().text += c;
  };
  for (size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      // Quoted text; '' inside or outside quotes is one quote.
      ++i;
      if (i < picture.size() && picture[i] == u'\'') {
        literal(u'\''), ++i;
        continue;
      }
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            literal(u'\''), i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal(picture[i++]);
      }
    } else if (ElementLetter(c, date)) {
      size_t n = 0;
      while (i < picture.size() && picture[i] == c) ++n, ++i;
      pieces.push_back({c, n, {}});
    } else {
      literal(c), ++i;
    }
  }
  return pieces;
}

// Leaves out the elements of the letters asked, with the literal text before
// each (the separator that belongs to it), as "H:mm:ss" becomes "H:mm".
void Drop(std::vector<Piece>& pieces, std::u16string_view letters) {
  std::vector<Piece> kept;
  for (Piece& p : pieces) {
    if (p.letter && letters.find(p.letter) != std::u16string_view::npos) {
      if (!kept.empty() && !kept.back().letter) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(p));
  }
  pieces = std::move(kept);
}

std::u16string Number(unsigned value, size_t digits) {
  std::u16string s = host::Utf8ToUtf16(std::to_string(value));
  while (s.size() < digits) s.insert(s.begin(), u'0');
  return s;
}

std::u16string DatePiece(const Piece& p, const SYSTEMTIME& t, const LocaleFormats& l) {
  switch (p.letter) {
    case u'd':
      if (p.count <= 2) return Number(t.wDay, p.count);
      return std::u16string(p.count == 3 ? l.shortDays[t.wDayOfWeek % 7] : l.days[t.wDayOfWeek % 7]);
    case u'M':
      if (p.count <= 2) return Number(t.wMonth, p.count);
      return std::u16string(p.count == 3 ? l.shortMonths[t.wMonth - 1] : l.months[t.wMonth - 1]);
    case u'y':
      if (p.count <= 2) return Number(t.wYear % 100, p.count);
      return Number(t.wYear, 4);
    default: return {};  // eras: the Gregorian calendar names none here
  }
}

std::u16string TimePiece(const Piece& p, const SYSTEMTIME& t, const LocaleFormats& l, bool force24) {
  switch (p.letter) {
    case u'h':
      if (!force24) return Number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, std::min<size_t>(p.count, 2));
      [[fallthrough]];
    case u'H': return Number(t.wHour, std::min<size_t>(p.count, 2));
    case u'm': return Number(t.wMinute, std::min<size_t>(p.count, 2));
    case u's': return Number(t.wSecond, std::min<size_t>(p.count, 2));
    case u't': {
      const std::u16string_view marker = t.wHour < 12 ? l.am : l.pm;
      return std::u16string(p.count == 1 ? marker.substr(0, 1) : marker);
    }
    default: return {};
  }
}

// Day of the week by Zeller's rule (0: Sunday), so a caller's date needs none.
WORD DayOfWeek(const SYSTEMTIME& t) {
  int y = t.wYear, m = t.wMonth;
  if (m < 3) m += 12, --y;
  const int h = (t.wDay + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;  // 0: Saturday
  return WORD((h + 6) % 7);
}

bool ValidDate(const SYSTEMTIME& t) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1) return false;
  const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
  return t.wDay <= kDays[t.wMonth - 1] && !(t.wMonth == 2 && t.wDay == 29 && !leap);
}

bool ValidTime(const SYSTEMTIME& t) { return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60; }

INT Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// The text handed out by the platform's counting rules (the terminator counted).
INT HandOutWide(const std::u16string& text, LPWSTR out, INT size) {
  const INT needed = INT(text.size() + 1);
  if (size == 0) return needed;
  if (size < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return needed;
}

INT HandOutAnsi(const std::u16string& text, LPSTR out, INT size) {
  const INT needed = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return 0;
  if (size == 0) return needed;
  if (size < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, size, nullptr, nullptr);
}

// The formatted text, or an error code in *error.
std::u16string FormatDate(LCID locale, DWORD flags, const SYSTEMTIME* date, const std::u16string* picture,
                          DWORD* error) {
  const LocaleFormats* l = FindLocale(locale);
  if (!l) return *error = ERROR_INVALID_PARAMETER, std::u16string();
  const DWORD kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE);
  if ((flags & ~(kinds | LOCALE_NOUSEROVERRIDE)) || kinds == (DATE_SHORTDATE | DATE_LONGDATE) ||
      (picture && kinds))
    return *error = ERROR_INVALID_FLAGS, std::u16string();
  SYSTEMTIME t{};
  if (date) t = *date;
  else GetLocalTime(&t);
  if (!ValidDate(t)) return *error = ERROR_INVALID_PARAMETER, std::u16string();
  t.wDayOfWeek = DayOfWeek(t);
  const std::u16string_view used = picture ? std::u16string_view(*picture) : kinds == DATE_LONGDATE ? l->longDate
                                                                                                   : l->shortDate;
  std::u16string text;
  for (const Piece& p : Split(used, true)) text += p.letter ? DatePiece(p, t, *l) : p.text;
  return text;
}

std::u16string FormatTime(LCID locale, DWORD flags, const SYSTEMTIME* time, const std::u16string* picture,
                          DWORD* error) {
  const LocaleFormats* l = FindLocale(locale);
  if (!l) return *error = ERROR_INVALID_PARAMETER, std::u16string();
  constexpr DWORD kKnown = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT |
                           LOCALE_NOUSEROVERRIDE;
  if (flags & ~kKnown) return *error = ERROR_INVALID_FLAGS, std::u16string();
  SYSTEMTIME t{};
  if (time) t = *time;
  else GetLocalTime(&t);
  if (!ValidTime(t)) return *error = ERROR_INVALID_PARAMETER, std::u16string();
  std::vector<Piece> pieces = Split(picture ? std::u16string_view(*picture) : l->time, false);
  if (flags & TIME_NOMINUTESORSECONDS) Drop(pieces, u"ms");
  else if (flags & TIME_NOSECONDS) Drop(pieces, u"s");
  if (flags & TIME_NOTIMEMARKER) Drop(pieces, u"t");
  std::u16string text;
  for (const Piece& p : pieces) text += p.letter ? TimePiece(p, t, *l, flags & TIME_FORCE24HOURFORMAT) : p.text;
  return text;
}

std::u16string AnsiPicture(LPCSTR format) {
  const INT n = MultiByteToWideChar(CP_ACP, 0, format, -1, nullptr, 0);
  std::u16string wide(size_t(std::max(n, 1)), u'\0');
  MultiByteToWideChar(CP_ACP, 0, format, -1, wide.data(), n);
  wide.resize(host::WideLength(wide.c_str()));
  return wide;
}

template <typename Format, typename Char, typename HandOut>
INT Answer(Format format, LCID locale, DWORD flags, const SYSTEMTIME* t, const std::u16string* picture, Char* out,
           INT size, HandOut handOut) {
  if (size < 0 || (size > 0 && !out)) return Fail(ERROR_INVALID_PARAMETER);
  DWORD error = ERROR_SUCCESS;
  const std::u16string text = format(locale, flags, t, picture, &error);
  if (error != ERROR_SUCCESS) return Fail(error);
  return handOut(text, out, size);
}

}  // namespace

LCID GetUserDefaultLCID() { return host::UserLocale(); }

INT GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, INT size) {
  const std::u16string picture = format ? std::u16string(format) : std::u16string();
  return Answer(FormatDate, locale, flags, date, format ? &picture : nullptr, out, size, HandOutWide);
}

INT GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, INT size) {
  const std::u16string picture = format ? std::u16string(format) : std::u16string();
  return Answer(FormatTime, locale, flags, time, format ? &picture : nullptr, out, size, HandOutWide);
}

INT GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out, INT size) {
  const std::u16string picture = format ? AnsiPicture(format) : std::u16string();
  return Answer(FormatDate, locale, flags, date, format ? &picture : nullptr, out, size, HandOutAnsi);
}

INT GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out, INT size) {
  const std::u16string picture = format ? AnsiPicture(format) : std::u16string();
  return Answer(FormatTime, locale, flags, time, format ? &picture : nullptr, out, size, HandOutAnsi);
}
