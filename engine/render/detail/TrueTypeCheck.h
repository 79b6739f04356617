#pragma once
// Checks a TrueType file before stb_truetype reads it. The library trusts every offset, count and length
// in the file, so a truncated or damaged font makes it read far outside the buffer (or hit one of its
// asserts). This walks exactly what it will read, within the bounds of the file and of each table:
// the table directory, the tables it needs (cmap, head, hhea, hmtx, loca, glyf, maxp) and their sizes,
// the character map it picks, the kerning tables, and the outline of each glyph to be drawn.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::detail {

class TrueTypeCheck {
 public:
  explicit TrueTypeCheck(const std::vector<unsigned char>& ttf) : _data(ttf) {}

  // Everything but the glyph outlines. Empty when the font may be handed to the library, else what is wrong.
  std::string CheckTables();
  // The outline of one glyph and of the glyphs it is made of (after CheckTables passed). Empty when fine.
  std::string CheckGlyph(int glyph);

 private:
  struct Table {
    std::uint64_t offset = 0, length = 0;
    bool found = false;
  };
  bool InFile(std::uint64_t offset, std::uint64_t length) const { return offset + length <= _data.size(); }
  static bool In(const Table& t, std::uint64_t at, std::uint64_t length) { return at + length <= t.length; }
  std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(_data[at] << 8 | _data[at + 1]); }
  std::int16_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint64_t at) const { return std::uint32_t{U16(at)} << 16 | U16(at + 2); }

  std::string CheckCharacterMap();
  std::string CheckKern();
  std::string CheckPairPositioning();
  // `read` is false for a format the library skips; maxIndex is the largest index the table gives (-1: none).
  std::string Coverage(std::uint64_t at, bool& read, std::int64_t& maxIndex);
  std::string ClassDefinition(std::uint64_t at);
  // The points of the glyph with its components; -1 on a fault (then `fault` says what).
  std::int64_t GlyphPoints(int glyph, int depth, std::string& fault);

  const std::vector<unsigned char>& _data;
  Table _cmap, _head, _hhea, _hmtx, _loca, _glyf, _maxp, _kern, _gpos;
  int _glyphCount = 0;
  bool _longOffsets = false;
  std::map<int, std::int64_t> _points;  // checked glyphs and their point counts
};

}  // namespace engine::detail
