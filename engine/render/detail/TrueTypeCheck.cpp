/*
 * Walks the bytes of a TrueType font and returns the first fault as text, or an empty string when
 * none is found. CheckTables runs first: it records where the tables lie, the glyph count and the
 * offset format, then checks the glyph offsets, the character map and the kerning data. CheckGlyph
 * depends on that recorded state and follows one outline with its components, keeping point counts
 * in _points for later calls. The byte readers do no bounds checks of their own, so a range test
 * has to come before a read. In takes positions relative to a table, while U16, S16 and U32 take
 * positions in the whole file.
 */
#include "engine/render/detail/TrueTypeCheck.h"

#include <algorithm>

namespace engine::detail {

namespace {
constexpr std::uint64_t kMaxFontBytes = 64u << 20;  // far above any font a game ships
constexpr int kMaxComponentDepth = 8;               // glyphs made of glyphs made of glyphs...
constexpr std::int64_t kMaxGlyphPoints = 4096;      // a drawn letter has a few hundred
constexpr int kMaxGlyphEms = 4;                     // a glyph's box, in em sizes on each side

std::string Tag(const std::string& name) { return "the '" + name + "' table"; }
}  // namespace

// The order matters: the directory fills the Table members, the minimum sizes make the header
// fields readable, and the glyph count and offset format then size the remaining tables.
std::string TrueTypeCheck::CheckTables() {
  const std::uint64_t size = _data.size();
  // Twelve bytes hold the fixed header, so the version and table count below can be read.
  if (size < 12) return "too short for a font (" + std::to_string(size) + " bytes)";
  if (size > kMaxFontBytes) return "larger than " + std::to_string(kMaxFontBytes >> 20) + " MiB";
  const std::uint32_t version = U32(0);
  if (version == 0x74746366) return "a font collection (.ttc): give a single TrueType font";
  if (version == 0x4F54544F) return "has PostScript (CFF) outlines: only TrueType outlines are supported";
  if (version != 0x00010000 && version != 0x74727565) return "not a TrueType font";

  const std::uint64_t count = U16(4);
  // A directory record is 16 bytes, so 9 tables need 12 + 144 = 156 bytes.
  if (!InFile(12, 16 * count)) return "its table directory runs past the end of the file";
  const std::pair<const char*, Table*> known[] = {{"cmap", &_cmap}, {"head", &_head}, {"hhea", &_hhea},
                                                  {"hmtx", &_hmtx}, {"loca", &_loca}, {"glyf", &_glyf},
                                                  {"maxp", &_maxp}, {"kern", &_kern}, {"GPOS", &_gpos}};
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t record = 12 + 16 * i;
    const std::string tag(reinterpret_cast<const char*>(&_data[record]), 4);
    // Both are 32-bit fields widened to 64 bits, so their sum in InFile cannot wrap around and
    // pass by mistake.
    const std::uint64_t offset = U32(record + 8), length = U32(record + 12);
    if (!InFile(offset, length))
      return Tag(tag) + " (offset " + std::to_string(offset) + ", " + std::to_string(length) +
             " bytes) runs past the end of the file (" + std::to_string(size) + " bytes)";
    for (auto& [name, table] : known) {
      // The library takes the first table of a name, and an offset of 0 as no table at all.
      if (tag != name || table->found) continue;
      *table = Table{offset, length, offset != 0};
    }
  }
  for (const auto& [name, table] : known) {
    // This relies on the order of known: required tables stand before kern, optional ones from
    // kern onward. A new required table must go ahead of it.
    if (table == &_kern) break;  // the rest are optional
    if (!table->found) return "has no '" + std::string(name) + "' table";
  }
  // These minimums cover the fixed fields read below, such as the offset format at byte 50 of head
  // and the metric count at byte 34 of hhea.
  if (_head.length < 54) return Tag("head") + " is too short";
  if (_hhea.length < 36) return Tag("hhea") + " is too short";
  if (_maxp.length < 6) return Tag("maxp") + " is too short";
  const std::uint16_t unitsPerEm = U16(_head.offset + 18);
  if (unitsPerEm < 16 || unitsPerEm > 16384) return "its em size of " + std::to_string(unitsPerEm) + " units is not in 16..16384";
  const std::int16_t locFormat = S16(_head.offset + 50);
  if (locFormat != 0 && locFormat != 1) return "unknown glyph offset format " + std::to_string(locFormat);
  _longOffsets = locFormat == 1;
  _glyphCount = U16(_maxp.offset + 4);
  if (_glyphCount == 0) return "has no glyphs";

  const std::uint64_t longMetrics = U16(_hhea.offset + 34);
  // A count above the glyph count would also make the unsigned subtraction below wrap.
  if (longMetrics == 0 || longMetrics > static_cast<std::uint64_t>(_glyphCount))
    return "its " + std::to_string(longMetrics) + " horizontal metrics do not fit its " + std::to_string(_glyphCount) + " glyphs";
  // A full metric takes 4 bytes and the glyphs after those keep only a 2-byte bearing: 100 metrics
  // for 250 glyphs need 400 + 300 = 700 bytes.
  if (!In(_hmtx, 0, 4 * longMetrics + 2 * (_glyphCount - longMetrics))) return Tag("hmtx") + " is too short for its glyphs";

  const std::uint64_t entry = _longOffsets ? 4 : 2;
  // There is one entry more than there are glyphs, because a glyph ends where the next one begins.
  // With 250 glyphs that is 502 bytes in the short format or 1004 in the long one.
  if (!In(_loca, 0, entry * (_glyphCount + 1))) return Tag("loca") + " is too short for its glyphs";
  auto glyphOffset = [&](std::uint64_t i) -> std::uint64_t {
    // Short entries store half the byte offset, so 300 means byte 600 of glyf.
    return _longOffsets ? U32(_loca.offset + 4 * i) : std::uint64_t{U16(_loca.offset + 2 * i)} * 2;
  };
  for (int g = 0; g < _glyphCount; ++g) {
    const std::uint64_t begin = glyphOffset(g), end = glyphOffset(g + 1);
    // GlyphPoints subtracts these offsets as unsigned numbers without testing them again, so their
    // order must be settled here.
    if (end < begin) return "the outline of glyph " + std::to_string(g) + " ends before it begins (loca)";
    if (end > _glyf.length)
      return "the outline of glyph " + std::to_string(g) + " (loca) lies past the end of " + Tag("glyf") + " (" +
             std::to_string(_glyf.length) + " bytes)";
  }

  if (std::string fault = CheckCharacterMap(); !fault.empty()) return fault;
  // The library reads the pair adjustments of GPOS when there is one, else the kern table.
  if (_gpos.found) return CheckPairPositioning();
  if (_kern.found) return CheckKern();
  return {};
}

// Chooses one subtable, then checks by its format the bytes a character lookup can touch. Subtable
// offsets count from the start of cmap.
std::string TrueTypeCheck::CheckCharacterMap() {
  const std::string where = Tag("cmap");
  if (!In(_cmap, 0, 4)) return where + " is too short";
  const std::uint64_t records = U16(_cmap.offset + 2);
  if (!In(_cmap, 4, 8 * records)) return where + ": its encoding records run past its end";
  // The same choice as the library's: the last Unicode encoding listed.
  std::uint64_t sub = 0;
  bool unicode = false;
  for (std::uint64_t i = 0; i < records; ++i) {
    const std::uint64_t record = _cmap.offset + 4 + 8 * i;
    const std::uint16_t platform = U16(record), encoding = U16(record + 2);
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
      sub = U32(record + 4);
      unicode = true;
    }
  }
  if (!unicode) return "has no Unicode character map";
  if (!In(_cmap, sub, 2)) return where + ": its character map lies past its end";
  const std::uint64_t at = _cmap.offset + sub;
  const std::string beyond = where + ": its character map runs past its end";
  switch (const std::uint16_t format = U16(at)) {
    // In the short cases the first In guards the size field that the second one reads; && stops
    // before that read when the header is cut off.
    case 0:
      // Its length field bounds the characters the library looks up.
      return In(_cmap, sub, 4) && In(_cmap, sub, U16(at + 2)) ? "" : beyond;
    case 6:
      return In(_cmap, sub, 10) && In(_cmap, sub + 10, 2 * std::uint64_t{U16(at + 8)}) ? "" : beyond;
    case 12:
    case 13:
      // A group takes 12 bytes after a 16-byte header. The count is widened first because 12 times
      // a 32-bit count can exceed 32 bits.
      return In(_cmap, sub, 16) && In(_cmap, sub + 16, 12 * std::uint64_t{U32(at + 12)}) ? "" : beyond;
    case 4: {
      if (!In(_cmap, sub, 14)) return beyond;
      // The field stores twice the segment count, so 78 means 39 segments.
      const std::uint64_t segments = U16(at + 6) >> 1;
      if (segments == 0) return where + ": its character map has no segments";
      // Besides the 14-byte header there are four 2-byte arrays, one entry per segment in each,
      // and 2 bytes of padding: 39 segments need 16 + 312 = 328 bytes.
      if (!In(_cmap, sub, 16 + 8 * segments)) return beyond;
      // The library's binary search trusts these header fields: the furthest segment it can reach from
      // them must exist.
      const std::uint64_t searchRange = U16(at + 8) >> 1, rangeShift = U16(at + 12) >> 1;
      const int steps = std::min<int>(U16(at + 10), 64);
      // This adds up the search moving right at each halving step. For 39 segments the usual
      // fields give searchRange 32, 5 steps and rangeShift 7, so furthest is 7 + 16 + 8 + 4 + 2 +
      // 1 = 38, the last valid index.
      std::uint64_t furthest = rangeShift;
      for (int k = 1; k <= steps; ++k) furthest += searchRange >> k;
      if (furthest >= segments) return where + ": the search fields of its character map do not match its segments";
      for (std::uint64_t i = 0; i < segments; ++i) {
        // End codes start at byte 14; start codes follow them and the 2 bytes of padding.
        const std::uint64_t last = U16(at + 14 + 2 * i), first = U16(at + 16 + 2 * segments + 2 * i);
        // Kept relative to cmap because In expects that, whereas the read below adds _cmap.offset.
        const std::uint64_t rangeField = sub + 16 + 6 * segments + 2 * i;
        const std::uint64_t rangeOffset = U16(_cmap.offset + rangeField);
        // An offset of 0 means the glyph comes from the segment's delta with no array read.
        // Skipping reversed segments keeps last - first from wrapping.
        if (rangeOffset == 0 || first > last) continue;
        // The offset counts from its own field. For a field at 200, an offset of 40 and characters
        // 65..90, the last entry is at 200 + 40 + 50 = 290 and takes 2 bytes.
        if (!In(_cmap, rangeField + rangeOffset + 2 * (last - first), 2))
          return where + ": the glyphs of characters " + std::to_string(first) + ".." + std::to_string(last) +
                 " lie past its end";
      }
      return {};
    }
    default:
      return "its character map format " + std::to_string(format) + " is not supported";
  }
}

// Looks at the first subtable only. An empty result also covers tables with nothing to read: no
// subtables, or no pairs.
std::string TrueTypeCheck::CheckKern() {
  const std::string short_ = Tag("kern") + " is too short";
  if (!In(_kern, 0, 4)) return short_;
  if (U16(_kern.offset + 2) == 0) return {};
  if (!In(_kern, 0, 12)) return short_;
  if (U16(_kern.offset + 8) != 1) return {};  // not horizontal pairs: the library ignores it
  const std::uint64_t pairs = U16(_kern.offset + 10);
  // Pairs are 6 bytes each and begin at byte 18, so 100 pairs need 618 bytes.
  return pairs == 0 || In(_kern, 18, 6 * pairs) ? "" : short_;
}

// Here at is relative to GPOS. The caller compares maxIndex with its number of pair sets, since a
// coverage index selects a set.
std::string TrueTypeCheck::Coverage(std::uint64_t at, bool& read, std::int64_t& maxIndex) {
  const std::string beyond = Tag("GPOS") + ": a coverage table runs past its end";
  read = true;
  maxIndex = -1;
  if (!In(_gpos, at, 4)) return beyond;
  const std::uint64_t base = _gpos.offset + at, count = U16(base + 2);
  switch (U16(base)) {
    case 1:
      // In a plain glyph list the index is the position, so 5 glyphs give a largest index of 4.
      maxIndex = static_cast<std::int64_t>(count) - 1;
      return In(_gpos, at + 4, 2 * count) ? "" : beyond;
    case 2:
      if (!In(_gpos, at + 4, 6 * count)) return beyond;
      for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t range = base + 4 + 6 * i;
        const std::int64_t first = U16(range), last = U16(range + 2), index = U16(range + 4);
        // Indices rise along a range: glyphs 20..29 starting at index 5 reach 14. A reversed range
        // covers no glyph and is left out.
        if (last >= first) maxIndex = std::max(maxIndex, index + last - first);
      }
      return {};
    default:
      read = false;
      return {};
  }
}

// Format 1 has a 6-byte header and 2 bytes per glyph; format 2 has a 4-byte header and 6 bytes per
// range.
std::string TrueTypeCheck::ClassDefinition(std::uint64_t at) {
  const std::string beyond = Tag("GPOS") + ": a class definition runs past its end";
  if (!In(_gpos, at, 2)) return beyond;
  const std::uint64_t base = _gpos.offset + at;
  switch (U16(base)) {
    case 1: return In(_gpos, at, 6) && In(_gpos, at + 6, 2 * std::uint64_t{U16(base + 4)}) ? "" : beyond;
    case 2: return In(_gpos, at, 4) && In(_gpos, at + 4, 6 * std::uint64_t{U16(base + 2)}) ? "" : beyond;
    default: return {};  // the library treats it as malformed and reads no further
  }
}

// Only the pair adjustments (lookup type 2) that the library reads for kerning; other lookups are skipped.
std::string TrueTypeCheck::CheckPairPositioning() {
  const std::string beyond = Tag("GPOS") + " runs past its end";
  if (!In(_gpos, 0, 10)) return beyond;
  if (U16(_gpos.offset) != 1 || U16(_gpos.offset + 2) != 0) return {};  // a version the library ignores
  const std::uint64_t list = U16(_gpos.offset + 8);
  if (!In(_gpos, list, 2)) return beyond;
  const std::uint64_t lookups = U16(_gpos.offset + list);
  if (!In(_gpos, list + 2, 2 * lookups)) return beyond;
  // Offsets nest: a lookup counts from the lookup list, a subtable from its lookup, and coverage,
  // class and pair set offsets from the subtable. Adding one to the wrong base would check
  // unrelated bytes.
  for (std::uint64_t i = 0; i < lookups; ++i) {
    const std::uint64_t lookup = list + U16(_gpos.offset + list + 2 + 2 * i);
    if (!In(_gpos, lookup, 6)) return beyond;
    if (U16(_gpos.offset + lookup) != 2) continue;
    const std::uint64_t subtables = U16(_gpos.offset + lookup + 4);
    if (!In(_gpos, lookup + 6, 2 * subtables)) return beyond;
    for (std::uint64_t s = 0; s < subtables; ++s) {
      const std::uint64_t table = lookup + U16(_gpos.offset + lookup + 6 + 2 * s);
      if (!In(_gpos, table, 8)) return beyond;
      const std::uint64_t at = _gpos.offset + table;
      bool read = false;
      std::int64_t maxIndex = -1;
      if (std::string fault = Coverage(table + U16(at + 2), read, maxIndex); !fault.empty()) return fault;
      if (!read) continue;
      // What passes has one 2-byte value for the first glyph and none for the second. The record
      // sizes below depend on this: 4 bytes per pair, or 2 bytes per class combination.
      if (U16(at + 4) != 4 || U16(at + 6) != 0) continue;  // value formats the library does not read
      const std::uint16_t format = U16(at);
      if (format == 1) {
        const std::int64_t sets = U16(at + 8);
        // Indices start at 0, so 10 sets allow a maxIndex of 9 at most.
        if (maxIndex >= sets) return Tag("GPOS") + ": a pair table covers more glyphs than it has pair sets";
        if (!In(_gpos, table + 10, 2 * static_cast<std::uint64_t>(sets))) return beyond;
        for (std::int64_t k = 0; k < sets; ++k) {
          const std::uint64_t set = table + U16(at + 10 + 2 * static_cast<std::uint64_t>(k));
          // A set is a 2-byte count followed by its pairs, each a second glyph and a value.
          if (!In(_gpos, set, 2) || !In(_gpos, set + 2, 4 * std::uint64_t{U16(_gpos.offset + set)})) return beyond;
        }
      } else if (format == 2) {
        if (!In(_gpos, table, 16)) return beyond;
        for (std::uint64_t field : {8, 10})
          if (std::string f = ClassDefinition(table + U16(at + field)); !f.empty()) return f;
        // The matrix has a cell for each pairing of first and second class: 20 by 30 classes take
        // 1200 bytes after the 16-byte header. The leading 64-bit factor keeps the product from
        // overflowing int.
        if (!In(_gpos, table + 16, 2 * std::uint64_t{U16(at + 12)} * U16(at + 14))) return beyond;
      }
    }
  }
  return {};
}

// The count is dropped here because only the fault text matters; it is still remembered for glyphs
// that use this one as a component.
std::string TrueTypeCheck::CheckGlyph(int glyph) {
  std::string fault;
  GlyphPoints(glyph, 0, fault);
  return fault;
}

// Returns a remembered count at once, otherwise walks the outline: simple glyphs are measured
// directly, and composite ones recurse into their components and add up the results.
std::int64_t TrueTypeCheck::GlyphPoints(int glyph, int depth, std::string& fault) {
  const std::string name = "glyph " + std::to_string(glyph);
  if (glyph < 0 || glyph >= _glyphCount) {
    fault = name + " is beyond the font's " + std::to_string(_glyphCount) + " glyphs";
    return -1;
  }
  constexpr std::int64_t kInProgress = -2;
  if (auto it = _points.find(glyph); it != _points.end()) {
    if (it->second == kInProgress) fault = name + " is made of itself";
    return it->second == kInProgress ? -1 : it->second;
  }
  // The requested glyph has depth 0, so eight levels of components below it are accepted and a
  // ninth is refused.
  if (depth > kMaxComponentDepth) {
    fault = name + ": components nest deeper than " + std::to_string(kMaxComponentDepth);
    return -1;
  }
  const std::uint64_t begin = _longOffsets ? U32(_loca.offset + 4 * glyph) : std::uint64_t{U16(_loca.offset + 2 * glyph)} * 2;
  const std::uint64_t end = _longOffsets ? U32(_loca.offset + 4 * glyph + 4) : std::uint64_t{U16(_loca.offset + 2 * glyph + 2)} * 2;
  // g is a position in the file, while at and length below are relative to the glyph, so reads use
  // g + at and limits use length.
  const std::uint64_t length = end - begin, g = _glyf.offset + begin;
  auto fail = [&](const std::string& what) {
    fault = name + ": " + what;
    return std::int64_t{-1};
  };
  // Equal offsets mean a glyph with nothing to draw, such as a space, which is valid.
  if (length == 0) return _points[glyph] = 0;
  if (length < 10) return fail("its outline is shorter than its header");
  const std::int64_t contours = S16(g);
  const std::int64_t x0 = S16(g + 2), y0 = S16(g + 4), x1 = S16(g + 6), y1 = S16(g + 8);
  // With 1000 units per em the box may be up to 4000 units wide and 4000 high.
  const std::int64_t limit = std::int64_t{kMaxGlyphEms} * U16(_head.offset + 18);
  if (x1 < x0 || y1 < y0 || x1 - x0 > limit || y1 - y0 > limit)
    return fail("its box is inside out or larger than " + std::to_string(kMaxGlyphEms) + " em");

  const std::string beyond = "its outline runs past its end in " + Tag("glyf");
  std::int64_t points = 0;
  if (contours > 0) {
    const std::uint64_t c = static_cast<std::uint64_t>(contours);
    // The 12 bytes are the 10-byte header and the 2-byte instruction length that follows the end
    // points.
    if (12 + 2 * c > length) return fail(beyond);
    std::int64_t previous = -1;
    for (std::uint64_t i = 0; i < c; ++i) {
      const std::int64_t last = U16(g + 10 + 2 * i);
      // End points such as 3, 7, 11 give 12 points. Starting previous at -1 allows a first end
      // point of 0, and strict growth gives each contour at least one point.
      if (last <= previous) return fail("its contours' end points do not increase");
      previous = last;
    }
    points = previous + 1;
    if (points > kMaxGlyphPoints) return fail("more than " + std::to_string(kMaxGlyphPoints) + " points");
    const bool lastContourAlone = c == 1 ? points == 1 : previous - U16(g + 10 + 2 * (c - 2)) == 1;
    // The flags begin after the instructions, whose length is read here.
    std::uint64_t at = 10 + 2 * c + 2 + U16(g + 10 + 2 * c), coordinates = 0;
    // Declared outside the loop because the test after it needs the flag of the last point.
    std::uint8_t flag = 0;
    for (std::int64_t i = 0; i < points;) {
      if (at >= length) return fail(beyond);
      flag = _data[g + at++];
      std::int64_t repeat = 1;
      if (flag & 8) {
        if (at >= length) return fail(beyond);
        // The extra byte counts further copies, so a value of 3 makes the flag serve 4 points.
        repeat += _data[g + at++];
      }
      // A run may claim more points than are left; without this cut the coordinate size would be
      // too large.
      repeat = std::min(repeat, points - i);
      // A coordinate takes 1 byte when short, none when unchanged and 2 otherwise. Flag 18 gives 1
      // byte for x and 2 for y, so 4 points with it need 12 bytes.
      const int xBytes = (flag & 2) ? 1 : (flag & 16) ? 0 : 2, yBytes = (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
      coordinates += static_cast<std::uint64_t>(repeat) * static_cast<std::uint64_t>(xBytes + yBytes);
      i += repeat;
    }
    // Coordinates follow the flags, so their total size can only be placed once the flags have
    // been walked.
    if (at + coordinates > length) return fail(beyond);
    // The library looks one point ahead of a contour that starts off the curve.
    if (lastContourAlone && !(flag & 1)) return fail("its last contour is a single point off the curve");
  } else if (contours < 0) {
    // Marked before descending, so a chain such as 5, 7, 5 stops at the second 5 instead of
    // recursing.
    _points[glyph] = kInProgress;
    std::uint64_t at = 10;
    for (bool more = true; more;) {
      if (at + 4 > length) return fail(beyond);
      const std::uint16_t flags = U16(g + at), component = U16(g + at + 2);
      at += 4;
      if (!(flags & 2)) return fail("a component placed by matching points is not supported");
      // Offsets take 4 bytes as words or 2 as bytes, then comes a scale of 2, 4 or 8 bytes if
      // present. Flags 1, 2 and 8 together make a component of 4 + 4 + 2 = 10 bytes.
      at += (flags & 1) ? 4 : 2;
      at += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
      if (at > length) return fail(beyond);
      const std::int64_t inner = GlyphPoints(component, depth + 1, fault);
      if (inner < 0) {
        // The outer name goes in front, so the message shows the path down to the faulty
        // component.
        fault = name + ": " + fault;
        return -1;
      }
      points += inner;
      // Components count as often as they are used, so two uses of a 300-point glyph add 600. This
      // bounds the expanded outline even when repeated nesting multiplies it.
      if (points > kMaxGlyphPoints) return fail("more than " + std::to_string(kMaxGlyphPoints) + " points");
      more = flags & 0x20;
    }
  }
  // For a composite glyph this replaces the in-progress mark with the final count, so other glyphs
  // can share it.
  return _points[glyph] = points;
}

}  // namespace engine::detail
