// The drawing script: lines split into words and quoted texts, each line
// checked and turned into one step that makes its drawing call on the
// device context; lengths in dots or millimetres, colours by name, grey
// level or #RRGGBB.
#include "cli/drawing_script.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/image_reader.h"
#include "kernel/text.h"
#include "plat/errors.h"

namespace host::cli {
namespace {

// One word or quoted text of a line. The flag matters after the quotes are gone: a quoted "none"
// is never taken as a keyword, nor a quoted "12" as a number.
struct Token {
  std::string text;
  bool quoted = false;
};

// Writes one code point as UTF-8, because a token's text is held as UTF-8 throughout. An escape
// therefore names a character, not a raw byte: \xff is U+00FF and becomes the two bytes C3 BF,
// since 0xFF >> 6 is 3 and its low six bits are 3F.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)), out += char(0x80 | ((c >> 6) & 0x3F)),
        out += char(0x80 | (c & 0x3F));
  }
}

// Words and quoted texts; '#' outside quotes starts a comment.
bool Tokenize(const std::string& line, std::vector<Token>* out, std::string* error) {
  // The loop has no step of its own, so each branch must move i forward or leave the loop. Tokens
  // need no blank between them after a closing quote: "a"b gives a quoted text and then a word.
  for (size_t i = 0; i < line.size();) {
    const char c = line[i];
    // A carriage return counts as a blank, so lines ending in CR LF read the same as those ending
    // in LF.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (c != '"') {
      Token t;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        t.text += line[i++];
      out->push_back(std::move(t));
      continue;
    }
    Token t{"", true};
    // Starts past the opening quote. Every path that goes round again must leave i on the last
    // character it used, as the loop's own step moves to the next one.
    for (++i;; ++i) {
      if (i >= line.size()) {
        *error = "a quoted text is not closed";
        return false;
      }
      if (line[i] == '"') {
        ++i;
        break;
      }
      if (line[i] != '\\') {
        t.text += line[i];
        continue;
      }
      if (++i >= line.size()) {
        *error = "a quoted text ends in a backslash";
        return false;
      }
      const char e = line[i];
      // Called with i on the letter x or u. At the end of the line substr returns fewer
      // characters, which the size check refuses. On success i rests on the last digit, where the
      // loop expects it; on failure neither the text nor i has changed.
      auto hex = [&](size_t digits) -> bool {
        const std::string h = line.substr(i + 1, digits);
        if (h.size() != digits || h.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        AppendUtf8(t.text, uint32_t(std::strtoul(h.c_str(), nullptr, 16)));
        i += digits;
        return true;
      };
      switch (e) {
        case '\\': t.text += '\\'; break;
        case '"': t.text += '"'; break;
        case 'e': t.text += '\x1b'; break;
        case 'n': t.text += '\n'; break;
        case 't': t.text += '\t'; break;
        case 'x':
          if (!hex(2)) {
            *error = "\\x needs two hexadecimal digits";
            return false;
          }
          break;
        case 'u':
          if (!hex(4)) {
            *error = "\\u needs four hexadecimal digits";
            return false;
          }
          break;
        default: *error = std::string("unknown escape \\") + e; return false;
      }
    }
    out->push_back(std::move(t));
  }
  return true;
}

// A length in dots, or in millimetres with "mm".
struct Length {
  double value = 0;
  bool mm = false;
  // Rounds to the nearest dot: 12.5mm at 203 dpi is 12.5 * 203 / 25.4 = 99.9, so 100 dots. A
  // length without a unit ignores the resolution.
  LONG Dots(INT dpi) const { return mm ? LONG(std::lround(value * dpi / 25.4)) : LONG(std::lround(value)); }
};

// Numbers and lengths stay below a million (dots or millimetres): far past
// any label, and small enough that no product of them overflows a LONG.
constexpr double kNumberLimit = 1e6;
constexpr const char* kNumberRange = "-999999 to 999999";

// Keeps a well-formed number that is too large apart from text that is no number, so that the
// error can name the value in the first case and show the usage in the second.
enum class Parsed { kNumber, kNotANumber, kOutOfRange };

// Decimal numbers only: strtod would also take "0x10", "inf" and "nan".
Parsed ParseNumber(const std::string& s, double* v) {
  // The character check only narrows what strtod sees; it still lets "1e" or "1-2" through. Those
  // are caught below, where strtod must have read to the end of the string.
  if (s.empty() || s.find_first_not_of("+-.0123456789eE") != std::string::npos) return Parsed::kNotANumber;
  char* end = nullptr;
  errno = 0;
  *v = std::strtod(s.c_str(), &end);
  if (!end || *end != 0) return Parsed::kNotANumber;
  return errno == ERANGE || !std::isfinite(*v) || std::fabs(*v) >= kNumberLimit ? Parsed::kOutOfRange
                                                                               : Parsed::kNumber;
}

// Splits off the unit and leaves the rest to ParseNumber: "12.5mm" gives 12.5 with mm set. The
// size must be above 2, so a bare "mm" keeps its letters and is refused as a number.
Parsed ParseLength(const Token& t, Length* out) {
  if (t.quoted) return Parsed::kNotANumber;
  std::string s = t.text;
  out->mm = s.size() > 2 && s.compare(s.size() - 2, 2, "mm") == 0;
  if (out->mm) s.resize(s.size() - 2);
  return ParseNumber(s, &out->value);
}

// The words after the verb, with the checks every verb needs. A number out
// of range is noted (the first one), so the line's error can name it rather
// than repeat the verb's usage.
class Args {
 public:
  // Takes the tokens after the verb. The readers below move on only when they accept a token, so
  // after a refusal the same token can be tried as something else. That is how optional words and
  // alternative forms are parsed.
  explicit Args(std::vector<Token> t) : t_(std::move(t)) {}
  const std::string& OutOfRange() const { return outOfRange_; }
  size_t Left() const { return t_.size() - pos_; }
  bool AtEnd() const { return pos_ >= t_.size(); }
  const Token* Peek() const { return AtEnd() ? nullptr : &t_[pos_]; }
  bool Word(const char* w) {
    if (AtEnd() || t_[pos_].quoted || t_[pos_].text != w) return false;
    ++pos_;
    return true;
  }
  std::optional<Length> Len() {
    Length l;
    // AtEnd must be tested first, since Check reads the current token to build its message.
    if (AtEnd() || !Check(ParseLength(t_[pos_], &l))) return std::nullopt;
    ++pos_;
    return l;
  }
  std::optional<double> Number() {
    double v;
    if (AtEnd() || t_[pos_].quoted || !Check(ParseNumber(t_[pos_].text, &v))) return std::nullopt;
    ++pos_;
    return v;
  }
  std::optional<std::string> Quoted() {
    if (AtEnd() || !t_[pos_].quoted) return std::nullopt;
    return t_[pos_++].text;
  }
  std::optional<std::string> Any() {
    if (AtEnd()) return std::nullopt;
    return t_[pos_++].text;
  }
  // Tries the forms in turn. Nothing is consumed when no form matches, but the word grey is
  // already taken when its level turns out to be missing or wrong, so a caller should give up on
  // an empty result rather than try another reading.
  std::optional<COLORREF> Colour() {
    if (Word("black")) return RGB(0, 0, 0);
    if (Word("white")) return RGB(255, 255, 255);
    if (Word("grey") || Word("gray")) {
      auto v = Number();
      // Number accepts values up to its own, wider limit, so the level needs this second check.
      // Number has already moved past the level, hence pos_ - 1 for its text. An earlier range
      // error is kept.
      if (v && (*v < 0 || *v > 255) && outOfRange_.empty())
        outOfRange_ = "grey " + t_[pos_ - 1].text + " is out of range (0 to 255)";
      if (!v || *v < 0 || *v > 255) return std::nullopt;
      // A fraction is cut off, not rounded: grey 127.9 gives 127.
      const BYTE g = BYTE(*v);
      return RGB(g, g, g);
    }
    const Token* t = Peek();
    if (t && !t->quoted && t->text.size() == 7 && t->text[0] == '#' &&
        t->text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      const unsigned long v = std::strtoul(t->text.c_str() + 1, nullptr, 16);
      ++pos_;
      return RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
    }
    return std::nullopt;
  }

 private:
  // Turns a parse result into yes or no and records the first range error on the way. It must run
  // before pos_ moves, because the message quotes the current token.
  bool Check(Parsed p) {
    if (p == Parsed::kOutOfRange && outOfRange_.empty())
      outOfRange_ = t_[pos_].text + " is out of range (numbers and lengths are " + kNumberRange + ")";
    return p == Parsed::kNumber;
  }
  std::vector<Token> t_;
  size_t pos_ = 0;
  std::string outOfRange_;
};

// Coordinates as written, x and y alternating. They stay lengths until a step runs, because
// millimetres become dots only once the device's resolution is known; a script can thus be printed
// at different resolutions without parsing it again.
struct Points {
  std::vector<Length> xy;
  std::vector<POINT> Dots(const DrawingScript::Device& d) const {
    std::vector<POINT> p;
    // Even entries use the horizontal resolution and odd ones the vertical, which may differ. The
    // four lengths of a rectangle come out as two points, its left top and right bottom corners.
    for (size_t i = 0; i + 1 < xy.size(); i += 2) p.push_back(POINT{xy[i].Dots(d.dpiX), xy[i + 1].Dots(d.dpiY)});
    return p;
  }
};

// Every length left on the line, in pairs; false for anything else.
bool ReadPairs(Args& a, Points* out) {
  // Reads to the end of the line, so options cannot follow coordinates. An empty rest succeeds
  // with no pairs, which is why the callers check the count themselves.
  while (!a.AtEnd()) {
    auto v = a.Len();
    if (!v) return false;
    out->xy.push_back(*v);
  }
  return out->xy.size() % 2 == 0;
}

std::u16string Wide(const std::string& utf8) { return Utf8ToUtf16(utf8); }

}  // namespace

// The list of created GDI objects, shared by the steps that add to it and by Print, which deletes
// them and empties it. Copies of a script share the same list, so their prints must not overlap.
struct DrawingScript::Objects {
  std::vector<HGDIOBJ> owned;
  HGDIOBJ Own(HGDIOBJ o) {
    // A failed creation is not recorded but still returned as null. SelectObject then fails on it,
    // and with it the step.
    if (o) owned.push_back(o);
    return o;
  }
};

bool DrawingScript::Load(const std::string& path, DrawingScript* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the script " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Images named in the script are looked up beside it. A script given by bare file name has an
  // empty parent path, so the current directory stands in.
  const std::string base = std::filesystem::path(path).parent_path().string();
  if (!Parse(text.str(), base.empty() ? "." : base, out, error)) {
    *error = "script " + path + ", " + *error;
    return false;
  }
  return true;
}

bool DrawingScript::Parse(const std::string& text, const std::string& baseDir, DrawingScript* out,
                          std::string* error) {
  // Steps are gathered in a local script and moved to *out only after the last line has passed, so
  // a failure leaves the caller's script as it was.
  DrawingScript script;
  // A run keeps its objects here so that the steps share them; the script
  // itself is only read by Print.
  auto objects = std::make_shared<Objects>();
  std::istringstream lines(text);
  std::string line;
  // The count moves on for blank and comment lines too, so the reported number is the line's place
  // in the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    std::vector<Token> tokens;
    std::string why;
    // Stays null until the words after the verb exist, as fail may be called before that.
    const Args* args = nullptr;
    auto fail = [&](const std::string& message) {
      // A noted range error replaces whatever message the verb passes. For "rect 0 0 2000000 10"
      // the user reads that 2000000 is out of range, not the usage of rect.
      const bool range = args != nullptr && !args->OutOfRange().empty();
      *error = "line " + std::to_string(number) + ": " + (range ? args->OutOfRange() : message);
      return false;
    };
    if (line.size() > kMaxLineBytes) return fail("a line has at most " + std::to_string(kMaxLineBytes) + " bytes");
    if (!Tokenize(line, &tokens, &why)) return fail(why);
    if (tokens.empty()) continue;
    if (tokens[0].quoted) return fail("a line starts with a command, not a quoted text");
    const std::string verb = tokens[0].text;
    Args a(std::vector<Token>(tokens.begin() + 1, tokens.end()));
    args = &a;
    // Each verb below either sets this or returns through fail; a new verb must do the same, since
    // Print calls every stored step without testing it. Checks on the input belong here at parse
    // time, and the lambda should hold only what depends on the device.
    std::function<bool(Device&)> run;
    const std::string usage = "usage: ";

    if (verb == "pen") {
      if (a.Word("none")) {
        // Stock objects bypass Own, because they belong to the system and are not the script's to
        // delete.
        run = [](Device& d) { return SelectObject(d.hdc, GetStockObject(NULL_PEN)) != nullptr; };
      } else {
        auto width = a.Len();
        // The colour may be left out and is then black. Having words left that are no colour is an
        // error, not a reason to use the default.
        auto colour = a.AtEnd() ? std::optional<COLORREF>(RGB(0, 0, 0)) : a.Colour();
        if (!width || !colour || !a.AtEnd()) return fail(usage + "pen WIDTH [COLOUR] | pen none");
        if (width->value < 0) return fail("the pen width " + tokens[1].text + " is negative");
        run = [w = *width, c = *colour, objects](Device& d) {
          // A thin pen can round to nothing: 0.05mm at 203 dpi is 0.4 dots, so 0. The lower bound
          // makes it one dot wide.
          return SelectObject(d.hdc, objects->Own(CreatePen(PS_SOLID, std::max<LONG>(1, w.Dots(d.dpiX)), c))) != nullptr;
        };
      }
    } else if (verb == "brush") {
      if (a.Word("none")) {
        run = [](Device& d) { return SelectObject(d.hdc, GetStockObject(NULL_BRUSH)) != nullptr; };
      } else if (a.Word("hatch")) {
        // The order is fixed: the index is passed to CreateHatchBrush as the style, and it matches
        // HS_HORIZONTAL (0) to HS_DIAGCROSS (5).
        static const char* kStyles[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"};
        int style = -1;
        // Stops at the first match, since Word has then consumed the style and the next word
        // belongs to the colour.
        for (int i = 0; i < 6 && style < 0; ++i)
          if (a.Word(kStyles[i])) style = i;
        auto colour = a.AtEnd() ? std::optional<COLORREF>(RGB(0, 0, 0)) : a.Colour();
        if (style < 0 || !colour || !a.AtEnd())
          return fail(usage + "brush hatch horizontal|vertical|fdiagonal|bdiagonal|cross|diagcross [COLOUR]");
        run = [style, c = *colour, objects](Device& d) {
          return SelectObject(d.hdc, objects->Own(CreateHatchBrush(style, c))) != nullptr;
        };
      } else {
        auto colour = a.Colour();
        if (!colour || !a.AtEnd()) return fail(usage + "brush COLOUR | brush hatch STYLE [COLOUR] | brush none");
        run = [c = *colour, objects](Device& d) {
          return SelectObject(d.hdc, objects->Own(CreateSolidBrush(c))) != nullptr;
        };
      }
    } else if (verb == "textcolor") {
      auto colour = a.Colour();
      if (!colour || !a.AtEnd()) return fail(usage + "textcolor COLOUR");
      run = [c = *colour](Device& d) { return SetTextColor(d.hdc, c) != CLR_INVALID; };
    } else if (verb == "background") {
      if (a.Word("transparent")) {
        run = [](Device& d) { return SetBkMode(d.hdc, TRANSPARENT) != 0; };
      } else {
        auto colour = a.Colour();
        if (!colour || !a.AtEnd()) return fail(usage + "background transparent | background COLOUR");
        // The colour shows behind text only in opaque mode, so both are set; a plain "background
        // transparent" switches it off again.
        run = [c = *colour](Device& d) { return SetBkMode(d.hdc, OPAQUE) != 0 && SetBkColor(d.hdc, c) != CLR_INVALID; };
      }
    } else if (verb == "fillmode") {
      const bool alternate = a.Word("alternate");
      const bool winding = !alternate && a.Word("winding");
      if ((!alternate && !winding) || !a.AtEnd()) return fail(usage + "fillmode alternate|winding");
      run = [winding](Device& d) { return SetPolyFillMode(d.hdc, winding ? WINDING : ALTERNATE) != 0; };
    } else if (verb == "rect" || verb == "fill") {
      Points p;
      if (!ReadPairs(a, &p) || p.xy.size() != 4) return fail(usage + verb + " LEFT TOP RIGHT BOTTOM");
      const bool plain = verb == "fill";
      run = [p, plain](Device& d) {
        const auto c = p.Dots(d);
        // PatBlt paints with the brush alone, while Rectangle also draws an outline with the pen.
        // PatBlt wants a size instead of a second corner: "fill 10 20 110 70" is 100 wide and 50
        // high.
        return plain ? PatBlt(d.hdc, c[0].x, c[0].y, c[1].x - c[0].x, c[1].y - c[0].y, PATCOPY) != FALSE
                     : Rectangle(d.hdc, c[0].x, c[0].y, c[1].x, c[1].y) != FALSE;
      };
    } else if (verb == "line") {
      Points p;
      if (!ReadPairs(a, &p) || p.xy.size() != 4) return fail(usage + "line X1 Y1 X2 Y2");
      run = [p](Device& d) {
        const auto c = p.Dots(d);
        return MoveToEx(d.hdc, c[0].x, c[0].y, nullptr) && LineTo(d.hdc, c[1].x, c[1].y);
      };
    } else if (verb == "polyline" || verb == "polygon") {
      Points p;
      // Counts lengths, not points: a polygon needs three points, so 6, and a polyline two, so 4.
      const size_t least = verb == "polygon" ? 6 : 4;
      if (!ReadPairs(a, &p) || p.xy.size() < least) return fail(usage + verb + " X Y X Y ...");
      const bool closed = verb == "polygon";
      run = [p, closed](Device& d) {
        const auto c = p.Dots(d);
        return (closed ? Polygon(d.hdc, c.data(), INT(c.size())) : Polyline(d.hdc, c.data(), INT(c.size()))) != FALSE;
      };
    } else if (verb == "region" || verb == "clip") {
      const bool clip = verb == "clip";
      Points p;
      // Only clip knows "none"; for region the word falls through to ReadPairs and is refused
      // there.
      if (clip && a.Word("none")) {
        if (!a.AtEnd()) return fail(usage + "clip none");
        run = [](Device& d) { return SelectClipRgn(d.hdc, nullptr) != ERROR_REGION; };
      } else {
        if (!ReadPairs(a, &p) || p.xy.empty() || p.xy.size() % 4) return fail(usage + verb + " LEFT TOP RIGHT BOTTOM ...");
        if (p.xy.size() / 4 > kMaxRegionRects)
          return fail("a region has at most " + std::to_string(kMaxRegionRects) + " rectangles");
        run = [p, clip](Device& d) {
          const auto c = p.Dots(d);
          // The rectangles go to the region in one call: combining them one
          // by one would cost each the whole region made so far.
          std::vector<BYTE> data(offsetof(RGNDATA, Buffer) + c.size() / 2 * sizeof(RECT));
          auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
          *header = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(c.size() / 2), 0, RECT{}};
          for (size_t i = 0; i + 1 < c.size(); i += 2) {
            const RECT r{c[i].x, c[i].y, c[i + 1].x, c[i + 1].y};
            // i counts points, so i / 2 is the rectangle's index: points 2 and 3 fill the second
            // RECT.
            std::memcpy(data.data() + offsetof(RGNDATA, Buffer) + i / 2 * sizeof(RECT), &r, sizeof r);
          }
          HRGN region = ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
          if (!region) return false;
          // A region is filled with the selected brush (PaintRgn).
          const bool ok = clip ? SelectClipRgn(d.hdc, region) != ERROR_REGION : PaintRgn(d.hdc, region) != FALSE;
          // Can go at once even after a clip, because SelectClipRgn works with a copy of the
          // region.
          DeleteObject(region);
          return ok;
        };
      }
    } else if (verb == "font") {
      INT stock = -1;
      if (a.Word("default")) stock = DEVICE_DEFAULT_FONT;
      else if (a.Word("ansi-var")) stock = ANSI_VAR_FONT;
      else if (a.Word("ansi-fixed")) stock = ANSI_FIXED_FONT;
      if (stock >= 0) {
        if (!a.AtEnd()) return fail(usage + "font default|ansi-var|ansi-fixed");
        run = [stock](Device& d) { return SelectObject(d.hdc, GetStockObject(stock)) != nullptr; };
      } else {
        auto face = a.Quoted();
        auto size = a.Len();
        if (!face || !size) return fail(usage + "font \"FACE\" SIZE [bold] [italic] [underline] [strikeout] [turn DEGREES]");
        if (size->value <= 0) return fail("the font size " + tokens[2].text + " is not above 0");
        LOGFONTW lf{};
        lf.lfWeight = FW_NORMAL;
        double turn = 0;
        // Options may come in any order, and a repeated turn replaces the earlier one. The loop
        // runs only while a word is left, so Any in the last branch has something to return.
        while (!a.AtEnd()) {
          if (a.Word("bold")) lf.lfWeight = 700;
          else if (a.Word("italic")) lf.lfItalic = 1;
          else if (a.Word("underline")) lf.lfUnderline = 1;
          else if (a.Word("strikeout")) lf.lfStrikeOut = 1;
          else if (a.Word("turn")) {
            auto deg = a.Number();
            if (!deg) return fail("turn needs DEGREES");
            turn = *deg;
          } else {
            return fail("unknown font option " + *a.Any());
          }
        }
        const std::u16string wide = Wide(*face);
        // LF_FACESIZE is 32 with the terminating zero. The zero itself comes from the cleared
        // structure, so at most 31 UTF-16 units may be copied.
        if (wide.size() >= size_t(LF_FACESIZE)) return fail("the face name is longer than 31 characters");
        std::copy(wide.begin(), wide.end(), lf.lfFaceName);
        lf.lfCharSet = DEFAULT_CHARSET;
        // The fields count tenths of a degree: turn 90 is stored as 900. Both get the same angle,
        // so the characters turn with their baseline.
        lf.lfEscapement = lf.lfOrientation = LONG(std::lround(turn * 10));
        // The height waits for the device's resolution, so the lambda fills it into its own copy
        // of the structure at each run and has to be mutable for that.
        run = [lf, s = *size, objects](Device& d) mutable {
          // A negative height asks for the character height without internal leading: 10mm at 203
          // dpi gives -80. The bound of 1 keeps a tiny size from becoming 0, which GDI takes as a
          // request for a default height.
          lf.lfHeight = -std::max<LONG>(1, s.Dots(d.dpiY));
          return SelectObject(d.hdc, objects->Own(CreateFontIndirectW(&lf))) != nullptr;
        };
      }
    } else if (verb == "align") {
      UINT horizontal, vertical = TA_TOP;
      if (a.Word("left")) horizontal = TA_LEFT;
      else if (a.Word("center") || a.Word("centre")) horizontal = TA_CENTER;
      else if (a.Word("right")) horizontal = TA_RIGHT;
      else return fail(usage + "align left|center|right [top|baseline|bottom]");
      if (a.Word("baseline")) vertical = TA_BASELINE;
      else if (a.Word("bottom")) vertical = TA_BOTTOM;
      else a.Word("top");
      if (!a.AtEnd()) return fail(usage + "align left|center|right [top|baseline|bottom]");
      run = [align = horizontal | vertical](Device& d) { return SetTextAlign(d.hdc, align) != GDI_ERROR; };
    } else if (verb == "text" || verb == "barcode") {
      auto x = a.Len();
      auto y = a.Len();
      auto t = a.Quoted();
      if (!x || !y || !t || !a.AtEnd()) return fail(usage + verb + " X Y \"TEXT\"");
      const std::u16string wide = Wide(*t);
      if (wide.empty()) return fail("the text is empty");
      // Counts UTF-16 units, so a character outside the basic plane counts as two.
      if (wide.size() > kMaxTextChars)
        return fail("a text has at most " + std::to_string(kMaxTextChars) + " characters");
      const bool barcode = verb == "barcode";
      run = [x = *x, y = *y, wide, barcode](Device& d) {
        const LONG px = x.Dots(d.dpiX), py = y.Dots(d.dpiY);
        if (!barcode) return TextOutW(d.hdc, px, py, wide.c_str(), INT(wide.size())) != FALSE;
        // The printer's position at the text's place, its bar-code command, the end of bar-code mode.
        const std::u16string command = u"\x1b" + wide;
        return TextOutW(d.hdc, px, py, u"\x02", 1) && TextOutW(d.hdc, px, py, command.c_str(), INT(command.size())) &&
               TextOutW(d.hdc, px, py, u"\x03", 1);
      };
    } else if (verb == "passthrough") {
      auto t = a.Quoted();
      if (!t || !a.AtEnd()) return fail(usage + "passthrough \"DATA\"");
      const std::u16string wide = Wide(*t);
      // The block opens with a 16-bit count, low byte first, reserved here and filled in once the
      // data are known. For 300 bytes, 0x012C, it holds 2C 01.
      std::string block(2, '\0');
      for (char16_t c : wide) {
        if (c > 0xFF) return fail("pass-through data are bytes: characters up to \\xff only");
        block += char(c);
      }
      if (wide.size() > 0xFFFF) return fail("pass-through data longer than 65535 bytes");
      block[0] = char(wide.size() & 0xFF);
      block[1] = char(wide.size() >> 8);
      // Input size 0: the escape takes the block's own count.
      run = [block](Device& d) { return Escape(d.hdc, PASSTHROUGH, 0, block.data(), nullptr) > 0; };
    } else if (verb == "copies") {
      auto n = a.Number();
      // Number also accepts fractions, so the floor test is what refuses 2.5; 1e3 passes as 1000.
      if (!n || *n < 1 || *n > 9999 || *n != std::floor(*n) || !a.AtEnd()) return fail(usage + "copies N (1..9999)");
      run = [count = INT(*n)](Device& d) {
        return Escape(d.hdc, SETCOPYCOUNT, sizeof count, reinterpret_cast<LPCSTR>(&count), nullptr) > 0;
      };
    } else if (verb == "image") {
      auto x = a.Len();
      auto y = a.Len();
      // Any takes the file name quoted or not; the quotes are needed when it contains blanks.
      auto file = a.AtEnd() ? std::nullopt : a.Any();
      std::optional<Length> w, h;
      if (!a.AtEnd()) {
        // Width and height come together or not at all, so the step can decide by w alone.
        w = a.Len();
        h = a.Len();
        if (!w || !h) return fail(usage + "image X Y FILE [WIDTH HEIGHT]");
      }
      if (!x || !y || !file || !a.AtEnd()) return fail(usage + "image X Y FILE [WIDTH HEIGHT]");
      std::filesystem::path path(*file);
      if (path.is_relative()) path = std::filesystem::path(baseDir) / path;
      auto image = std::make_shared<ImageBits>();
      // The image is read while parsing, so a missing or unreadable file is reported before a
      // document is started.
      if (!ReadImage(path.string(), image.get(), &why)) return fail(why);
      // A top-down bitmap with the image's two colours (a set bit white) or 256 greys.
      auto info = std::make_shared<std::vector<BYTE>>(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
      auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info->data());
      header->biSize = sizeof(BITMAPINFOHEADER);
      header->biWidth = LONG(image->width);
      // A negative height is how a DIB says that its first row is the top one.
      header->biHeight = -LONG(image->height);
      header->biPlanes = 1;
      header->biBitCount = image->grey ? 8 : 1;
      auto* table = reinterpret_cast<RGBQUAD*>(info->data() + sizeof(BITMAPINFOHEADER));
      for (int i = 0; i < (image->grey ? 256 : 2); ++i) {
        // With two colours, entry 0 becomes 0 and entry 1 becomes 255; with greys each index is
        // its own level.
        const BYTE g = image->grey ? BYTE(i) : BYTE(i * 255);
        table[i] = RGBQUAD{g, g, g, 0};
      }
      run = [x = *x, y = *y, w, h, image, info](Device& d) {
        const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info->data());
        const LONG px = x.Dots(d.dpiX), py = y.Dots(d.dpiY);
        const INT iw = INT(image->width), ih = INT(image->height);
        // Without a size each image pixel becomes one dot, so the printed size depends on the
        // resolution. With a size the image is stretched to fill it, and its proportions are up to
        // the script.
        if (!w) return SetDIBitsToDevice(d.hdc, px, py, DWORD(iw), DWORD(ih), 0, 0, 0, UINT(ih), image->bits.data(), bmi,
                                         DIB_RGB_COLORS) > 0;
        return StretchDIBits(d.hdc, px, py, w->Dots(d.dpiX), h->Dots(d.dpiY), 0, 0, iw, ih, image->bits.data(), bmi,
                             DIB_RGB_COLORS, SRCCOPY) > 0;
      };
    } else if (verb == "page") {
      if (!a.AtEnd()) return fail(usage + "page");
      // Only ends one page and opens the next; Print opens the first and closes the last, so a
      // script with one page line prints two pages.
      run = [](Device& d) { return EndPage(d.hdc) > 0 && StartPage(d.hdc) > 0; };
    } else {
      return fail("unknown command '" + verb + "'");
    }
    script.steps_.push_back(Step{number, verb, std::move(run)});
  }
  script.objects_ = objects;
  *out = std::move(script);
  return true;
}

bool DrawingScript::Print(HDC hdc, const std::u16string& docName, std::string* error, DWORD* endError) const {
  Device d{hdc, GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY)};
  Objects* objects = objects_.get();
  DOCINFOW doc{sizeof(DOCINFOW), docName.c_str(), nullptr, nullptr, 0};
  if (StartDocW(hdc, &doc) <= 0) {
    *error = "cannot start the document (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // A script without steps still gives one blank page.
  bool ok = StartPage(hdc) > 0;
  if (!ok) *error = "cannot start the page (error " + std::to_string(GetLastError()) + ")";
  for (const Step& step : steps_) {
    if (!ok) break;
    // The first step that fails ends the run, and its error code is read before the cleanup below
    // can change it.
    if (!step.run(d)) {
      *error = "line " + std::to_string(step.line) + ": " + step.verb + " failed (error " +
               std::to_string(GetLastError()) + ")";
      ok = false;
    }
  }
  // The objects the script made go before the document ends either way.
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  // GDI does not delete an object that is still selected, so stock objects take the place of the
  // script's pen, brush and font before the loop below deletes them.
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  SelectObject(hdc, GetStockObject(DEVICE_DEFAULT_FONT));
  for (HGDIOBJ o : objects->owned) DeleteObject(o);
  // Empties the shared list, so a later print of the same script starts afresh and does not delete
  // these handles again.
  objects->owned.clear();
  if (!ok) {
    AbortDoc(hdc);
    return false;
  }
  if (EndPage(hdc) <= 0 || EndDoc(hdc) <= 0) {
    // Taken first, before the string work or another call can overwrite it.
    const DWORD code = GetLastError();
    *error = "the document failed at its end (error " + std::to_string(code) + ")";
    // Set only for a failure at this point, and never to 0: a caller that starts with 0 can tell
    // it from the earlier failures, which leave the value alone.
    if (endError) *endError = code ? code : ERROR_WRITE_FAULT;
    return false;
  }
  return true;
}

bool PrintScript(const std::u16string& printer, const DrawingScript& script, const std::vector<BYTE>& devmode,
                 const std::u16string& docName, std::string* error, DWORD* endError) {
  // Viewed in place, so the bytes must stay alive until the context has been created; an empty
  // vector becomes a null DEVMODE.
  const auto* dm = devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devmode.data());
  HDC hdc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, dm);
  if (!hdc) {
    *error = "cannot open a device context (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  const bool ok = script.Print(hdc, docName, error, endError);
  // Print has already deselected and deleted the script's objects on both its outcomes, so the
  // context can go whether or not the document succeeded.
  DeleteDC(hdc);
  return ok;
}

}  // namespace host::cli
