// Installed fonts through fontconfig and FreeType: the family a platform face
// name maps to, the pixel size a LOGFONT asks for, synthetic bold and italic
// when the font has none, a turned baseline, and a fallback font for the
// characters a font does not have (kanji in a Latin face).
#include "gdi/font_faces.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_map>
#include <vector>

#include "kernel/text.h"

namespace host::gdi {
namespace {

// Opens installed fonts for LOGFONTs and renders their characters as one-bit glyph images.
// FontFace::Open maps the face name to a family, has FindFont ask fontconfig for a file, loads it
// with FreeType, sets size and matrix and records the metrics. GlyphOf then picks the main or the
// fallback face for a character, applies synthetic styles and packs the bitmap. Open, GlyphOf and
// the destructor each hold FontLock; the helpers take no lock and count on their caller having it.
constexpr const char* kJapaneseFamily = "IPAGothic";
constexpr const char* kSansFamily = "DejaVu Sans";

// FreeType's library and fontconfig are used under one lock: faces are
// cheap to share and rendering a label's text is short.
std::mutex& FontLock() {
  static std::mutex lock;
  return lock;
}

FT_Library Library() {
  // Initialized once at first use; a failure is remembered as null and not tried again, and Open
  // then gives no font.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return library;
}

// What fontconfig chose: the file, the face's index within it, and which styles the font has by
// itself, so that Open knows which ones it must imitate.
struct Match {
  std::string file;
  int index = 0;
  bool bold = false;    // the font itself is bold
  bool italic = false;  // the font itself slants
};

// fontconfig's configuration, loaded once and released when the process ends.
bool FontconfigReady() {
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ready;
}

// Describes the wanted font as a pattern and takes fontconfig's closest match, which may be of
// another family than the one asked for. An empty family leaves the choice to the other
// properties.
bool FindFont(const std::string& family, const LOGFONTW& lf, Match* out) {
  if (!FontconfigReady()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Weights from 600 up ask for bold, the same limit Open uses when deciding on synthetic bold.
  FcPatternAddInteger(pattern, FC_WEIGHT, lf.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  if (lf.lfCharSet == SHIFTJIS_CHARSET) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // The configuration's rules and the defaults have to be filled in before FcFontMatch, which
  // expects a completed pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    // The string belongs to the match pattern, so it is copied before that pattern is destroyed
    // below.
    out->file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
    // These values stand when the matched font does not state its weight or slant.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out->bold = weight >= FC_WEIGHT_DEMIBOLD;
    out->italic = slant != FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return ok;
}

// The pixel size a LOGFONT height asks for: below 0 the character (em)
// height, above 0 the cell height; 0 is the caller's to resolve.
bool SetSize(FT_Face face, LONG height) {
  // A height of -20 asks for a 20-pixel em. A height of +20 asks for a cell of 20 pixels, passed
  // in 1/64 pixel as 1280, which gives a smaller em in fonts whose cell is taller than their em.
  if (height < 0) return FT_Set_Pixel_Sizes(face, 0, FT_UInt(-height)) == 0;
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, FT_Long(height) * 64, 0, 0};
  return FT_Request_Size(face, &request) == 0;
}

// Rounds 1/64 pixels up to whole ones: 64 gives 1 and 65 gives 2.
LONG Ceil64(FT_Pos v) { return LONG((v + 63) >> 6); }

// The faces opened so far, by LOGFONT; a few dozen at most, so that a
// program that opens ever new sizes does not keep them all.
constexpr size_t kCachedFaces = 64;
using FaceCache = std::map<std::string, std::shared_ptr<FontFace>>;
FaceCache& Faces() {
  static auto* cache = new FaceCache;
  return *cache;
}

}  // namespace

// Has three outcomes: a listed face gives its substitute, an unlisted name gives an empty string,
// which tells Open to use the name itself, and no name at all is settled by character set first
// and then by pitch. Names must match exactly, including case.
std::string MappedFamily(std::u16string_view face, BYTE charSet, BYTE pitchAndFamily) {
  struct Row {
    std::u16string_view face;
    const char* family;
  };
  // The driver's three default faces first, then the common platform faces.
  static constexpr Row kRows[] = {
      {u"ＭＳ 明朝", kJapaneseFamily},      {u"Helvetica", kSansFamily},         {u"Courier", "DejaVu Sans Mono"},
      {u"ＭＳ Ｐ明朝", "IPAPGothic"},       {u"ＭＳ ゴシック", kJapaneseFamily}, {u"ＭＳ Ｐゴシック", "IPAPGothic"},
      {u"MS Mincho", kJapaneseFamily},      {u"MS Gothic", kJapaneseFamily},     {u"MS PGothic", "IPAPGothic"},
      {u"Arial", kSansFamily},              {u"MS Sans Serif", kSansFamily},     {u"Courier New", "DejaVu Sans Mono"},
      {u"Times New Roman", "DejaVu Serif"}, {u"Times", "DejaVu Serif"},
  };
  for (const Row& r : kRows)
    if (face == r.face) return r.family;
  if (!face.empty()) return "";
  if (charSet == SHIFTJIS_CHARSET) return kJapaneseFamily;
  if ((pitchAndFamily & 0x3) == FIXED_PITCH) return "DejaVu Sans Mono";
  return kSansFamily;
}

struct FontFace::Impl {
  FT_Face face = nullptr;
  std::unordered_map<char32_t, Glyph> glyphs;
  std::unordered_map<char32_t, Advance> advances;  // of glyphs never rasterised
  FT_Face fallback = nullptr;
  bool fallbackTried = false;
  bool embolden = false;
  bool oblique = false;
  bool transformed = false;
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  LONG height = 0;
  std::string fallbackFamily;
  LOGFONTW lf{};

  ~Impl() {
    if (fallback) FT_Done_Face(fallback);
    if (face) FT_Done_Face(face);
  }
  bool Prepare(FT_Face f) {
    if (!SetSize(f, height)) return false;
    if (transformed) FT_Set_Transform(f, &matrix, nullptr);
    return true;
  }
  FT_Face FaceFor(char32_t c) {
    if (FT_Get_Char_Index(face, c) != 0) return face;
    if (!fallbackTried) {
      fallbackTried = true;
      Match m;
      if (FindFont(fallbackFamily, lf, &m) && FT_New_Face(Library(), m.file.c_str(), m.index, &fallback) == 0 &&
          !Prepare(fallback)) {
        FT_Done_Face(fallback);
        fallback = nullptr;
      }
    }
    if (fallback && FT_Get_Char_Index(fallback, c) != 0) return fallback;
    return face;
  }
  // Loads c's outline into its face's glyph slot, emboldened and slanted as
  // the font asks (which moves the advance too); nullptr when it cannot.
  FT_GlyphSlot Load(char32_t c, HGLYPH* id) {
    FT_Face f = FaceFor(c);
    const FT_UInt index = FT_Get_Char_Index(f, c);
    *id = index;
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return nullptr;
    FT_GlyphSlot slot = f->glyph;
    if (embolden) FT_GlyphSlot_Embolden(slot);
    if (oblique) FT_GlyphSlot_Oblique(slot);
    return slot;
  }
};

std::shared_ptr<FontFace> FontFace::Open(const LOGFONTW& lf) {
  // The LOGFONT's bytes are the key, the face name without what follows its end.
  LOGFONTW key = lf;
  const size_t end = std::u16string_view(key.lfFaceName, LF_FACESIZE).find(u'\0');
  if (end != std::u16string_view::npos) std::fill(key.lfFaceName + end, key.lfFaceName + LF_FACESIZE, u'\0');
  std::string bytes(reinterpret_cast<const char*>(&key), sizeof key);
  // Faces dropped from the cache are released after the lock (their release takes it).
  std::vector<std::shared_ptr<FontFace>> dropped;
  std::lock_guard guard(FontLock());
  FaceCache& cache = Faces();
  if (auto it = cache.find(bytes); it != cache.end()) return it->second;
  std::shared_ptr<FontFace> font = Load(key);
  if (!font) return nullptr;
  if (cache.size() >= kCachedFaces) {
    // Faces no device context holds any more make room first.
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second.use_count() != 1) {
        ++it;
        continue;
      }
      dropped.push_back(std::move(it->second));
      it = cache.erase(it);
    }
  }
  if (cache.size() < kCachedFaces) cache.emplace(std::move(bytes), font);
  return font;
}

std::shared_ptr<FontFace> FontFace::Load(const LOGFONTW& lf) {
  if (!Library()) return nullptr;
  std::u16string_view face(lf.lfFaceName, LF_FACESIZE);
  face = face.substr(0, face.find(u'\0'));
  std::string family = MappedFamily(face, lf.lfCharSet, lf.lfPitchAndFamily);
  if (family.empty()) family = Utf16ToUtf8(face);
  Match m;
  if (!FindFont(family, lf, &m)) return nullptr;
  std::shared_ptr<FontFace> font(new FontFace);
  font->impl_ = std::make_unique<Impl>();
  Impl& impl = *font->impl_;
  impl.lf = lf;
  impl.height = lf.lfHeight;
  if (FT_New_Face(Library(), m.file.c_str(), m.index, &impl.face) != 0 || !SetSize(impl.face, impl.height))
    return nullptr;
  impl.embolden = lf.lfWeight >= 600 && !m.bold;
  impl.oblique = lf.lfItalic && !m.italic;
  impl.fallbackFamily = family == kJapaneseFamily ? kSansFamily : kJapaneseFamily;
  font->file_ = m.file;

  const FT_Size_Metrics& sm = impl.face->size->metrics;
  FaceMetrics& fm = font->metrics_;
  fm.ascent = Ceil64(sm.ascender);
  fm.descent = Ceil64(-sm.descender);
  fm.emHeight = sm.y_ppem;
  fm.maxCharWidth = Ceil64(sm.max_advance);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(impl.face, FT_SFNT_OS2));
  fm.aveCharWidth = os2 && os2->xAvgCharWidth > 0 ? Ceil64(FT_MulFix(os2->xAvgCharWidth, sm.x_scale))
                                                  : std::max<LONG>(fm.maxCharWidth / 2, 1);
  if (FT_IS_SCALABLE(impl.face)) {
    fm.underlinePosition = LONG(std::lround(-FT_MulFix(impl.face->underline_position, sm.y_scale) / 64.0));
    fm.underlineThickness = std::max<LONG>(1, LONG(std::lround(FT_MulFix(impl.face->underline_thickness, sm.y_scale) / 64.0)));
  }
  // The underline stays inside the text's cell, below the baseline.
  fm.underlinePosition = std::clamp<LONG>(fm.underlinePosition, 1, std::max<LONG>(1, fm.descent - fm.underlineThickness));
  // A given width narrows or widens the characters; an escapement turns the baseline.
  double sx = 1;
  if (lf.lfWidth > 0 && fm.aveCharWidth > 0) sx = double(lf.lfWidth) / fm.aveCharWidth;
  const double angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
  if (sx != 1 || lf.lfEscapement % 3600 != 0) {
    const double c = std::cos(angle), s = std::sin(angle);
    impl.matrix = FT_Matrix{FT_Fixed(std::lround(c * sx * 0x10000)), FT_Fixed(std::lround(-s * 0x10000)),
                            FT_Fixed(std::lround(s * sx * 0x10000)), FT_Fixed(std::lround(c * 0x10000))};
    impl.transformed = true;
    FT_Set_Transform(impl.face, &impl.matrix, nullptr);
    fm.aveCharWidth = std::max<LONG>(1, LONG(std::lround(fm.aveCharWidth * sx)));
  }
  font->escapement_ = lf.lfEscapement;
  return font;
}

FontFace::~FontFace() {
  std::lock_guard guard(FontLock());
  // Released explicitly inside the locked scope; left to member destruction, the faces would be
  // closed after the guard had let go.
  impl_.reset();
}

const FontFace::Glyph& FontFace::GlyphOf(char32_t c) {
  std::lock_guard guard(FontLock());
  auto it = impl_->glyphs.find(c);
  if (it == impl_->glyphs.end()) it = impl_->glyphs.emplace(c, Render(c)).first;
  return it->second;
}

FontFace::Advance FontFace::AdvanceOf(char32_t c) {
  std::lock_guard guard(FontLock());
  if (auto it = impl_->glyphs.find(c); it != impl_->glyphs.end())
    return Advance{it->second.image.id, it->second.advanceX, it->second.advanceY};
  auto it = impl_->advances.find(c);
  if (it == impl_->advances.end()) {
    Advance a;
    FT_GlyphSlot slot = impl_->Load(c, &a.id);
    if (slot) {
      a.x = LONG(slot->advance.x);
      a.y = LONG(-slot->advance.y);
    }
    it = impl_->advances.emplace(c, a).first;
  }
  return it->second;
}

FontFace::Glyph FontFace::Render(char32_t c) {
  Glyph out;
  FT_GlyphSlot slot = impl_->Load(c, &out.image.id);
  if (!slot) {
    out.image.size = SIZEL{1, 1};
    out.image.rows = {0};
    return out;
  }
  out.advanceX = LONG(slot->advance.x);
  out.advanceY = LONG(-slot->advance.y);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0 || slot->bitmap.width == 0 || slot->bitmap.rows == 0) {
    // A glyph that shows nothing (a space) is a blank one-pixel bitmap.
    out.image.size = SIZEL{1, 1};
    out.image.rows = {0};
    return out;
  }
  const FT_Bitmap& b = slot->bitmap;
  const LONG cx = LONG(b.width), cy = LONG(b.rows);
  const size_t stride = size_t(cx + 7) / 8;
  out.image.size = SIZEL{cx, cy};
  out.image.origin = POINTL{slot->bitmap_left, -slot->bitmap_top};
  std::vector<BYTE> bits(stride * size_t(cy), 0);
  for (LONG y = 0; y < cy; ++y) {
    const unsigned char* row = b.buffer + ptrdiff_t(y) * b.pitch;
    for (LONG x = 0; x < cx; ++x) {
      const bool on = b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
      if (on) bits[size_t(y) * stride + size_t(x >> 3)] |= BYTE(0x80 >> (x & 7));
    }
  }
  out.image.rows = engine::GlyphRows(std::move(bits));
  return out;
}

}  // namespace host::gdi
