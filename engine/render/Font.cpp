#include "engine/render/Font.h"

#include <stb_truetype.h>

#include "engine/render/detail/TrueTypeCheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace engine {

struct Font::Glyph {
  std::uint32_t codepoint = 0;
  float advance = 0.0f;              // baked pixels
  Vec2 offset{0.0f}, extent{0.0f};  // bitmap top left from the pen on the baseline, and its size
  Vec2 uvMin{0.0f}, uvMax{0.0f};
  bool visible = false;
};

struct Font::Impl {
  stbtt_fontinfo info{};
};

namespace {

std::atomic<std::uint64_t> g_nextFontId{1};

// Printable ASCII, Latin-1 and a few signs the game's texts may use.
std::vector<std::uint32_t> BakedCodepoints() {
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
      cp = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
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
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

}  // namespace

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "font " + path + ": cannot open the file";
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromMemory(std::move(bytes), path, error);
}

std::unique_ptr<Font> Font::FromMemory(std::vector<unsigned char> ttf, const std::string& name, std::string* error) {
  std::unique_ptr<Font> font(new Font());
  font->_name = name;
  font->_ttf = std::move(ttf);
  font->_impl = std::make_unique<Impl>();
  // The library reads the file without bounds checks: everything it will read is checked first.
  detail::TrueTypeCheck check(font->_ttf);
  std::string fault = check.CheckTables();
  if (fault.empty() && !stbtt_InitFont(&font->_impl->info, font->_ttf.data(), 0)) fault = "not a TrueType font";
  if (!fault.empty()) {
    if (error) *error = "font " + name + ": " + fault;
    return nullptr;
  }
  if (!font->Bake(check, error)) return nullptr;
  font->_id = g_nextFontId++;
  return font;
}

bool Font::Bake(detail::TrueTypeCheck& check, std::string* error) {
  const stbtt_fontinfo& info = _impl->info;
  _scale = stbtt_ScaleForMappingEmToPixels(&info, _bakeSize);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  _ascent = static_cast<float>(ascent) * _scale;
  _lineHeight = static_cast<float>(ascent - descent + lineGap) * _scale;

  struct Bitmap {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
  };
  const std::vector<std::uint32_t> cps = BakedCodepoints();
  std::vector<Bitmap> bitmaps;
  const int pad = static_cast<int>(_padding);
  const float distScale = 128.0f / _padding;
  for (std::uint32_t cp : cps) {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    if (glyph == 0 && cp != ' ') continue;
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
    if (bm.pixels) {
      g.visible = true;
      g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(yoff));
      g.extent = Vec2(static_cast<float>(bm.w), static_cast<float>(bm.h));
    }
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
    return bitmaps[a].h != bitmaps[b].h ? bitmaps[a].h > bitmaps[b].h : a < b;
  });
  _atlasWidth = 1024;
  std::vector<Vec2> placed(_glyphs.size());
  int x = 1, y = 1, shelf = 0;
  for (std::size_t i : order) {
    const Bitmap& bm = bitmaps[i];
    if (!bm.pixels) continue;
    if (x + bm.w + 1 > _atlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    placed[i] = Vec2(static_cast<float>(x), static_cast<float>(y));
    x += bm.w + 1;
    shelf = std::max(shelf, bm.h);
  }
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
    _glyphs[i].uvMin = placed[i] / atlasSize;
    _glyphs[i].uvMax = (placed[i] + _glyphs[i].extent) / atlasSize;
    stbtt_FreeSDF(bm.pixels, nullptr);
  }
  std::sort(_glyphs.begin(), _glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
  return true;
}

const Font::Glyph* Font::Find(std::uint32_t codepoint) const {
  auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), codepoint,
                             [](const Glyph& g, std::uint32_t cp) { return g.codepoint < cp; });
  if (it != _glyphs.end() && it->codepoint == codepoint) return &*it;
  if (codepoint != '?') return Find('?');
  return nullptr;
}

float Font::Kern(std::uint32_t a, std::uint32_t b) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(a), static_cast<int>(b))) *
         _scale;
}

TextLayout Font::Layout(std::string_view utf8, const TextLayoutOptions& options) const {
  TextLayout layout;
  const std::vector<std::uint32_t> text = DecodeUtf8(utf8);
  const float s = options.size / _bakeSize;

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
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines.push_back({lineBegin, i, width});
      lineBegin = i + 1;
      width = 0.0f;
      lastSpace = std::string::npos;
      continue;
    }
    const float a = advanceOf(i);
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
      widthAtSpace = width;
    }
    width += a;
  }

  const float lineHeight = _lineHeight * s * options.lineSpacing;
  layout.lineCount = static_cast<int>(lines.size());
  for (const Line& line : lines) layout.size.x = std::max(layout.size.x, line.width);
  layout.size.y = lineHeight * static_cast<float>(lines.size());
  float top = 0.0f;
  if (options.verticalAlign == TextVerticalAlign::Middle) top = -layout.size.y * 0.5f;
  if (options.verticalAlign == TextVerticalAlign::Bottom) top = -layout.size.y;
  float blockLeft = 0.0f;
  if (options.align == TextAlign::Center) blockLeft = -layout.size.x * 0.5f;
  if (options.align == TextAlign::Right) blockLeft = -layout.size.x;
  layout.origin = Vec2(blockLeft, top);

  float baseline = top + _ascent * s;
  for (const Line& line : lines) {
    float pen = 0.0f;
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
      pen += advanceOf(i);
    }
    baseline += lineHeight;
  }
  return layout;
}

Vec2 Font::Measure(std::string_view utf8, const TextLayoutOptions& options) const {
  return Layout(utf8, options).size;
}

}  // namespace engine
