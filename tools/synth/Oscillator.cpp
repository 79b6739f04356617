/*
 * Fills one sine cycle at start-up; the extra last entry lets interpolation read i + 1 without
 * wrapping.
 */
#include "Oscillator.h"

#include <cmath>

namespace synth::detail {

const std::array<float, kSineTableSize + 1> kSineTable = [] {
  std::array<float, kSineTableSize + 1> table{};
  for (int i = 0; i <= kSineTableSize; ++i)
    table[static_cast<size_t>(i)] = static_cast<float>(std::sin(6.283185307179586 * i / kSineTableSize));
  return table;
}();

}  // namespace synth::detail
