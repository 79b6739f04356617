/*
 * Turns the bytes of a TrueType font into a signed-distance glyph atlas with metrics, and lays
 * UTF-8 text out as quads that point into that atlas. Load and FromMemory both go through Make,
 * which checks the tables, reads the vertical metrics, then takes a baked atlas file or calls
 * Bake. SaveAtlas and UseAtlasFile write and read the same byte layout, so they must change
 * together. Metrics stay in baked pixels, and Layout scales them to the wanted size. Find needs
 * the glyphs sorted by codepoint, which both ways of filling them ensure.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/render/detail/TrueTypeCheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

struct Font::Glyph {
  std::uint32_t codepoint = 0;
  float advance = 0.0f;              // baked pixels
  Vec2 offset{0.0f}, extent{0.0f};  // bitmap top left from the pen on the baseline, and its size
  Vec2 uvMin{0.0f}, uvMax{0.0f};
  // False for a glyph without a bitmap, such as a space: it moves the pen but gives no quad.
  bool visible = false;
};

// stb_truetype keeps a pointer to the font bytes in info, so _ttf must stay alive and unchanged as
// long as this is used.
struct Font::Impl {
  stbtt_fontinfo info{};
};

namespace {

// Atomic, so fonts made on several threads still get different ids. Counting starts at 1, which
// leaves 0 for a font that has not been given one.
std::atomic<std::uint64_t> g_nextFontId{1};

// The whole file in one read; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  // Opening at the end lets tellg give the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  // A short read sets the stream's fail state and gives false. An empty file counts as read, with
  // no bytes, and is left to the caller's checks.
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// 64-bit FNV-1a; the multiplication wraps modulo 2^64 by design. The result is stored in atlas
// files, so another hash here would make the existing ones stale.
std::uint64_t Fnv1a(const std::vector<unsigned char>& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// The baked atlas file, little-endian:
//   header: "TSFA", format version (u32), FNV-1a hash of the .ttf (u64), its size in bytes (u64),
//           bake size and distance range (f32 each), atlas width, height and glyph count (u32 each)
//   glyphs: codepoint (u32), advance, offset x/y, extent x/y, uv min x/y, uv max x/y (f32 each),
//           visible (u32: 0 or 1); strictly rising codepoints
//   pixels: width * height bytes, row by row
// A change to the baking (codepoints, packing, field) must raise the version so that old files go stale.
constexpr char kAtlasMagic[4] = {'T', 'S', 'F', 'A'};
constexpr std::uint32_t kAtlasVersion = 1;
// 44 bytes, summed from the stored fields rather than a struct's sizeof, so padding cannot enter
// the format.
constexpr std::size_t kAtlasHeaderSize = 4 + 4 + 8 + 8 + 4 * 2 + 4 * 3;
constexpr std::size_t kAtlasGlyphSize = 4 + 4 * 9 + 4;
// Limits what UseAtlasFile accepts: at most 4096 * 4096 pixels, about 16.8 million bytes, and
// sides that fit an int.
constexpr std::uint32_t kMaxAtlasSide = 4096;

// Appends the raw bytes of each value without padding. The type of the argument decides how many
// bytes are written, so callers cast to fixed-width types first.
class ByteWriter {
 public:
  template <typename T>
  void Put(T v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    bytes.insert(bytes.end(), b, b + sizeof(T));
  }
  std::vector<unsigned char> bytes;
};

// Reads fields in order; the caller has checked the size of the file first.
class ByteReader {
 public:
  explicit ByteReader(const std::vector<unsigned char>& bytes) : _bytes(bytes) {}
  template <typename T>
  T Get() {
    T v;
    // memcpy works at any offset, whereas reading through a cast pointer would need aligned
    // fields.
    std::memcpy(&v, _bytes.data() + _at, sizeof(T));
    _at += sizeof(T);
    return v;
  }
  std::size_t at() const { return _at; }

 private:
  // A reference, not a copy: the buffer must outlive the reader.
  const std::vector<unsigned char>& _bytes;
  std::size_t _at = 0;
};

// Printable ASCII, Latin-1 and a few signs the game's texts may use.
std::vector<std::uint32_t> BakedCodepoints() {
  // Gives 95 + 96 + 17 = 208 codepoints. UseAtlasFile takes this count as the upper limit for a
  // file's glyphs, and '?' is among them because Find falls back to it.
  std::vector<std::uint32_t> cps;
  for (std::uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (std::uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (std::uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu,
                          0x2122u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2665u, 0x266Au}) {
    cps.push_back(c);
  }
  return cps;
}

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      // The lead byte gives the top bits and each following byte adds six. C3 A9 starts as 3, then
      // (3 << 6) | 0x29 gives 0xE9.
      cp = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, extra = 3;
    } else {
      // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // A sequence that would run past the end gives one U+FFFD and ends the decoding. This also
    // keeps the reads of s[i + k] below within the text.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a broken sequence only the lead byte is skipped, so the byte that broke it is decoded
    // afresh: C3 41 gives U+FFFD and then 'A'.
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

}  // namespace

// Defined here because Glyph and Impl are incomplete types in the header, and destroying the
// members needs them whole.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) {
    if (error) *error = "font " + path + ": cannot open the file";
    return nullptr;
  }
  return Make(std::move(bytes), path, AtlasPath(path), error);
}

// Passes no atlas path, so Make skips the file lookup and bakes.
std::unique_ptr<Font> Font::FromMemory(std::vector<unsigned char> ttf, const std::string& name, std::string* error) {
  return Make(std::move(ttf), name, std::string(), error);
}

std::unique_ptr<Font> Font::Make(std::vector<unsigned char> ttf, const std::string& name, const std::string& atlasPath,
                                 std::string* error) {
  std::unique_ptr<Font> font(new Font());
  font->_name = name;
  // The bytes move into the font before parsing, since the parsed info will point into them. The
  // hash must be set before UseAtlasFile compares it.
  font->_ttf = std::move(ttf);
  font->_ttfHash = Fnv1a(font->_ttf);
  font->_impl = std::make_unique<Impl>();
  // The library reads the file without bounds checks: everything it will read is checked first.
  detail::TrueTypeCheck check(font->_ttf);
  std::string fault = check.CheckTables();
  // Runs only when the table check found no fault, so the library does not parse a file that
  // failed it.
  if (fault.empty() && !stbtt_InitFont(&font->_impl->info, font->_ttf.data(), 0)) fault = "not a TrueType font";
  if (!fault.empty()) {
    if (error) *error = "font " + name + ": " + fault;
    return nullptr;
  }
  const stbtt_fontinfo& info = font->_impl->info;
  // Maps one em to _bakeSize pixels. With 2048 units per em the scale is 48 / 2048 = 0.0234.
  font->_scale = stbtt_ScaleForMappingEmToPixels(&info, font->_bakeSize);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  font->_ascent = static_cast<float>(ascent) * font->_scale;
  // Descent is negative below the baseline, so subtracting it adds to the height: (1900 - (-500) +
  // 0) units at that scale make 56.25 pixels.
  font->_lineHeight = static_cast<float>(ascent - descent + lineGap) * font->_scale;

  bool fromFile = false;
  if (!atlasPath.empty()) {
    std::error_code ec;
    std::string why;
    // The error_code overload does not throw; a path that cannot be examined is treated as
    // missing. A missing atlas is only logged as information, an unusable one as a warning, and
    // both lead to baking.
    if (!std::filesystem::exists(atlasPath, ec)) {
      LogInfo("font " + name + ": no baked atlas " + atlasPath + ", baking it");
    } else if (font->UseAtlasFile(atlasPath, &why)) {
      fromFile = true;
    } else {
      LogWarning(why + "; baking the font's atlas instead");
    }
  }
  if (!fromFile && !font->Bake(check, error)) return nullptr;
  // The id is given last, so a font that failed uses none up.
  font->_id = g_nextFontId++;
  return font;
}

bool Font::Bake(detail::TrueTypeCheck& check, std::string* error) {
  const stbtt_fontinfo& info = _impl->info;
  // The pixels belong to stb_truetype and have no destructor to release them, so each way out of
  // Bake must free those made so far.
  struct Bitmap {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
  };
  const std::vector<std::uint32_t> cps = BakedCodepoints();
  std::vector<Bitmap> bitmaps;
  const int pad = static_cast<int>(_padding);
  // Field units per pixel: 128 / 6 is about 21.3, so the value falls from 128 on the outline to 0
  // six pixels outside it.
  const float distScale = 128.0f / _padding;
  for (std::uint32_t cp : cps) {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Index 0 means the font lacks the character. It is left out, so Find shows '?' instead; the
    // space is kept regardless so that it has an advance.
    if (glyph == 0 && cp != ' ') continue;
    // Each glyph is checked before its metrics and outline are read. One bad glyph fails the whole
    // bake.
    if (const std::string fault = check.CheckGlyph(glyph); !fault.empty()) {
      for (Bitmap& bm : bitmaps) stbtt_FreeSDF(bm.pixels, nullptr);
      char character[16];
      std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(cp));
      if (error) *error = "font " + _name + ": " + character + ": " + fault;
      return false;
    }
    Glyph g;
    g.codepoint = cp;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
    g.advance = static_cast<float>(advance) * _scale;
    Bitmap bm;
    int xoff = 0, yoff = 0;
    bm.pixels = stbtt_GetGlyphSDF(&info, _scale, glyph, pad, 128, distScale, &bm.w, &bm.h, &xoff, &yoff);
    // Null means there is nothing to draw. Offset and extent include the padding around the shape,
    // so quads cover the whole field.
    if (bm.pixels) {
      g.visible = true;
      g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(yoff));
      g.extent = Vec2(static_cast<float>(bm.w), static_cast<float>(bm.h));
    }
    // Both lists grow together, so index i means the same glyph in _glyphs, bitmaps and placed
    // until the final sort.
    _glyphs.push_back(g);
    bitmaps.push_back(bm);
  }
  if (_glyphs.empty()) {
    if (error) *error = "font " + _name + ": has none of the needed glyphs";
    return false;
  }

  // Shelf packing, tallest first, one pixel of gap so bilinear filtering never bleeds between glyphs.
  std::vector<std::size_t> order(_glyphs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Equal heights fall back to the index, which gives a definite order and so a repeatable
    // atlas.
    return bitmaps[a].h != bitmaps[b].h ? bitmaps[a].h > bitmaps[b].h : a < b;
  });
  _atlasWidth = 1024;
  std::vector<Vec2> placed(_glyphs.size());
  int x = 1, y = 1, shelf = 0;
  for (std::size_t i : order) {
    const Bitmap& bm = bitmaps[i];
    if (!bm.pixels) continue;
    // Starts a new shelf when the bitmap and its gap no longer fit: at x = 1000 a width of 40
    // needs 1041 of 1024, so it goes to x = 1 below the tallest bitmap of the old shelf.
    if (x + bm.w + 1 > _atlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    placed[i] = Vec2(static_cast<float>(x), static_cast<float>(y));
    x += bm.w + 1;
    shelf = std::max(shelf, bm.h);
  }
  // Rounds the height up to a power of two: y = 200 with a shelf of 70 needs 271 rows and gets
  // 512.
  _atlasHeight = 1;
  while (_atlasHeight < y + shelf + 1) _atlasHeight *= 2;
  _atlas.assign(static_cast<std::size_t>(_atlasWidth) * _atlasHeight, 0);
  for (std::size_t i = 0; i < _glyphs.size(); ++i) {
    Bitmap& bm = bitmaps[i];
    if (!bm.pixels) continue;
    const int px = static_cast<int>(placed[i].x), py = static_cast<int>(placed[i].y);
    for (int row = 0; row < bm.h; ++row) {
      std::copy_n(bm.pixels + static_cast<std::ptrdiff_t>(row) * bm.w, bm.w,
                  _atlas.begin() + static_cast<std::ptrdiff_t>(py + row) * _atlasWidth + px);
    }
    const Vec2 atlasSize(static_cast<float>(_atlasWidth), static_cast<float>(_atlasHeight));
    // The coordinates are pixel edges, not centres: a bitmap at x = 1 of width 40 spans 1/1024 to
    // 41/1024.
    _glyphs[i].uvMin = placed[i] / atlasSize;
    _glyphs[i].uvMax = (placed[i] + _glyphs[i].extent) / atlasSize;
    stbtt_FreeSDF(bm.pixels, nullptr);
  }
  // Must come last, because it breaks the index match with bitmaps and placed. Find's binary
  // search and the order check in UseAtlasFile depend on it.
  std::sort(_glyphs.begin(), _glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
  return true;
}

std::string Font::AtlasPath(const std::string& fontPath) {
  return std::filesystem::path(fontPath).replace_extension(".atlas").string();
}

bool Font::SaveAtlas(const std::string& path, std::string* error) const {
  ByteWriter w;
  for (char c : kAtlasMagic) w.Put(c);
  w.Put(kAtlasVersion);
  w.Put(_ttfHash);
  // Cast to a fixed width, as size_t differs between platforms.
  w.Put(static_cast<std::uint64_t>(_ttf.size()));
  w.Put(_bakeSize);
  w.Put(_padding);
  w.Put(static_cast<std::uint32_t>(_atlasWidth));
  w.Put(static_cast<std::uint32_t>(_atlasHeight));
  w.Put(static_cast<std::uint32_t>(_glyphs.size()));
  for (const Glyph& g : _glyphs) {
    w.Put(g.codepoint);
    for (float f : {g.advance, g.offset.x, g.offset.y, g.extent.x, g.extent.y, g.uvMin.x, g.uvMin.y, g.uvMax.x,
                    g.uvMax.y}) {
      w.Put(f);
    }
    w.Put(static_cast<std::uint32_t>(g.visible));
  }
  w.bytes.insert(w.bytes.end(), _atlas.begin(), _atlas.end());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
  // Closing flushes the buffered data, so the test after it also catches errors that appear only
  // then. A failed open is caught there too, because the stream stays failed.
  out.close();
  if (!out) {
    if (error) *error = "font atlas " + path + ": cannot write the file";
    return false;
  }
  return true;
}

// Everything is read into locals and checked; the members change only after the last check, which
// is what leaves the font untouched on failure.
bool Font::UseAtlasFile(const std::string& path, std::string* why) {
  auto fail = [&](const std::string& what) {
    if (why) *why = "font atlas " + path + ": " + what;
    return false;
  };
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) return fail("cannot open the file");
  if (bytes.size() < kAtlasHeaderSize) return fail("truncated header");
  if (std::memcmp(bytes.data(), kAtlasMagic, sizeof kAtlasMagic) != 0) return fail("not a font atlas file");
  ByteReader r(bytes);
  for (std::size_t i = 0; i < sizeof kAtlasMagic; ++i) r.Get<char>();
  // The version is tested before the remaining fields because their layout depends on it.
  if (const auto version = r.Get<std::uint32_t>(); version != kAtlasVersion) {
    return fail("format version " + std::to_string(version) + ", expected " + std::to_string(kAtlasVersion));
  }
  const auto hash = r.Get<std::uint64_t>();
  const auto ttfSize = r.Get<std::uint64_t>();
  if (hash != _ttfHash || ttfSize != _ttf.size()) return fail("made from another font file (stale)");
  const auto bakeSize = r.Get<float>();
  const auto padding = r.Get<float>();
  if (bakeSize != _bakeSize || padding != _padding) return fail("baked at another size or distance range");
  // Declarators are initialised from left to right, so the three fields are read in file order.
  const auto width = r.Get<std::uint32_t>(), height = r.Get<std::uint32_t>(), count = r.Get<std::uint32_t>();
  if (width == 0 || height == 0 || width > kMaxAtlasSide || height > kMaxAtlasSide) {
    return fail("atlas size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
  }
  if (count == 0 || count > BakedCodepoints().size()) return fail("glyph count " + std::to_string(count) + " out of range");
  // Computed in 64 bits so it cannot wrap. 200 glyphs and 1024 x 512 pixels give 44 + 8800 +
  // 524288 = 533132 bytes. An exact match keeps every later read inside the buffer.
  const std::uint64_t expected = kAtlasHeaderSize + std::uint64_t{count} * kAtlasGlyphSize +
                                 std::uint64_t{width} * height;
  if (bytes.size() != expected) {
    return fail(std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected));
  }
  std::vector<Glyph> glyphs(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Glyph& g = glyphs[i];
    g.codepoint = r.Get<std::uint32_t>();
    float f[9];
    for (float& v : f) v = r.Get<float>();
    const auto visible = r.Get<std::uint32_t>();
    const std::string where = "glyph " + std::to_string(i) + ": ";
    // Strictly rising order is what Find's binary search needs, and it rules out duplicates.
    if (i > 0 && g.codepoint <= glyphs[i - 1].codepoint) return fail(where + "codepoints out of order");
    for (float v : f) {
      // NaN would slip through the extent test below, since comparisons with it are false.
      if (!std::isfinite(v)) return fail(where + "a metric is not a finite number");
    }
    if (visible > 1) return fail(where + "visible flag is neither 0 nor 1");
    g.advance = f[0];
    g.offset = Vec2(f[1], f[2]);
    g.extent = Vec2(f[3], f[4]);
    g.uvMin = Vec2(f[5], f[6]);
    g.uvMax = Vec2(f[7], f[8]);
    g.visible = visible == 1;
    const bool uvInside = g.uvMin.x >= 0.0f && g.uvMin.y >= 0.0f && g.uvMax.x <= 1.0f && g.uvMax.y <= 1.0f &&
                          g.uvMin.x <= g.uvMax.x && g.uvMin.y <= g.uvMax.y;
    if (g.extent.x < 0.0f || g.extent.y < 0.0f || !uvInside) return fail(where + "outside the atlas");
  }
  // The reader now stands just past the last glyph, so the rest is exactly width * height pixels.
  std::vector<std::uint8_t> pixels(bytes.begin() + static_cast<std::ptrdiff_t>(r.at()), bytes.end());
  _glyphs = std::move(glyphs);
  _atlas = std::move(pixels);
  _atlasWidth = static_cast<int>(width);
  _atlasHeight = static_cast<int>(height);
  return true;
}

const Font::Glyph* Font::Find(std::uint32_t codepoint) const {
  auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), codepoint,
                             [](const Glyph& g, std::uint32_t cp) { return g.codepoint < cp; });
  if (it != _glyphs.end() && it->codepoint == codepoint) return &*it;
  // Falls back at most once; a font without '?' gives null, which callers must handle.
  if (codepoint != '?') return Find('?');
  return nullptr;
}

// In baked pixels, looked up for the real codepoints even where Find would show '?'.
float Font::Kern(std::uint32_t a, std::uint32_t b) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(a), static_cast<int>(b))) *
         _scale;
}

// Works in two passes: break the text into lines with their widths, then place the quads, since
// alignment needs the widths first.
TextLayout Font::Layout(std::string_view utf8, const TextLayoutOptions& options) const {
  TextLayout layout;
  const std::vector<std::uint32_t> text = DecodeUtf8(utf8);
  const float s = options.size / _bakeSize;

  // The scaled step from glyph i to the next, kerning included. Both passes use it, so measured
  // widths and pen positions agree; there is no kerning across '\n' or after the last character.
  auto advanceOf = [&](std::size_t i) {
    const Glyph* g = Find(text[i]);
    float a = g ? g->advance : 0.0f;
    if (i + 1 < text.size() && text[i + 1] != '\n') a += Kern(text[i], text[i + 1]);
    return a * s;
  };

  // Break into lines: [begin, end) ranges of codepoints with their widths.
  struct Line {
    std::size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  std::size_t lineBegin = 0;
  float width = 0.0f;
  std::size_t lastSpace = std::string::npos;
  float widthAtSpace = 0.0f;
  // Runs one step past the end to close the last line. Empty text therefore gives one empty line,
  // with a line's height.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines.push_back({lineBegin, i, width});
      lineBegin = i + 1;
      width = 0.0f;
      lastSpace = std::string::npos;
      continue;
    }
    const float a = advanceOf(i);
    // A space never triggers a wrap, and a word with no space before it on its line overruns
    // maxWidth instead of being split. With steps of 10 and a limit of 40, "ab cd" wraps at 'd',
    // giving two lines of width 20.
    if (options.maxWidth > 0.0f && text[i] != ' ' && width + a > options.maxWidth && lastSpace != std::string::npos) {
      // Wrap at the last space: it is dropped, the rest of the word moves down.
      lines.push_back({lineBegin, lastSpace, widthAtSpace});
      lineBegin = lastSpace + 1;
      width = 0.0f;
      for (std::size_t k = lineBegin; k < i; ++k) width += advanceOf(k);
      lastSpace = std::string::npos;
    }
    if (text[i] == ' ') {
      lastSpace = i;
      // Taken before the space is added, so the dropped space does not count in the line's width.
      widthAtSpace = width;
    }
    width += a;
  }

  const float lineHeight = _lineHeight * s * options.lineSpacing;
  layout.lineCount = static_cast<int>(lines.size());
  for (const Line& line : lines) layout.size.x = std::max(layout.size.x, line.width);
  layout.size.y = lineHeight * static_cast<float>(lines.size());
  float top = 0.0f;
  // y points down, so a negative top lifts the block above the anchor.
  if (options.verticalAlign == TextVerticalAlign::Middle) top = -layout.size.y * 0.5f;
  if (options.verticalAlign == TextVerticalAlign::Bottom) top = -layout.size.y;
  float blockLeft = 0.0f;
  if (options.align == TextAlign::Center) blockLeft = -layout.size.x * 0.5f;
  if (options.align == TextAlign::Right) blockLeft = -layout.size.x;
  layout.origin = Vec2(blockLeft, top);

  // Glyph offsets are measured from the baseline, which lies one ascent below the top of the line.
  float baseline = top + _ascent * s;
  for (const Line& line : lines) {
    float pen = 0.0f;
    // Each line is aligned by its own width about x = 0, while origin describes the block by its
    // widest line.
    if (options.align == TextAlign::Center) pen = -line.width * 0.5f;
    if (options.align == TextAlign::Right) pen = -line.width;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Glyph* g = Find(text[i]);
      if (g && g->visible) {
        GlyphQuad q;
        q.min = Vec2(pen, baseline) + g->offset * s;
        q.max = q.min + g->extent * s;
        q.uvMin = g->uvMin;
        q.uvMax = g->uvMax;
        layout.quads.push_back(q);
      }
      // The pen moves on for invisible and missing glyphs too.
      pen += advanceOf(i);
    }
    baseline += lineHeight;
  }
  return layout;
}

// Does a full layout, quads included, so it costs as much as Layout and agrees with it.
Vec2 Font::Measure(std::string_view utf8, const TextLayoutOptions& options) const {
  return Layout(utf8, options).size;
}

}  // namespace engine
