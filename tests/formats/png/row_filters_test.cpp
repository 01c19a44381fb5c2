/*
 * Checks the PNG row filters in four ways: the Paeth predictor against a direct computation,
 * FilterRow then UnfilterRow restoring random rows, one Sub row worked by hand, and
 * RowFilterChooser picking among an allowed set of types. The chooser tests write each row into
 * Current(), call ChooseRowFilter, and read the filtered bytes back with Output(type). Across
 * calls the chooser filters against the last row it was given, until ResetPrevious makes the
 * previous row zero again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "formats/png/row_filters.h"

namespace vexlo {
namespace {

// Steps of 5, 7 and 3 sample 52 x 37 x 86 triples rather than all 256 cubed.
TEST(RowFilters, PaethIsTheNearestOfThree) {
  for (int a = 0; a < 256; a += 5)
    for (int b = 0; b < 256; b += 7)
      for (int c = 0; c < 256; c += 3) {
        // Worked: a=10, b=20, c=15 gives q=15 and distances 5, 5, 0, so c is expected.
        const int q = a + b - c;
        const int pa = std::abs(q - a), pb = std::abs(q - b), pc = std::abs(q - c);
        // Ties go to a first, then to b, which is why the comparisons use <= in this order.
        const int expect = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        ASSERT_EQ(PaethValue(uint8_t(a), uint8_t(b), uint8_t(c)), expect) << a << " " << b << " " << c;
      }
}

TEST(RowFilters, UnfilterUndoesEveryType) {
  const uint32_t seed = 4242;
  // A fixed seed makes a failure repeat exactly, and the seed is printed with it.
  std::mt19937 rng(seed);
  for (size_t step : {1u, 2u, 3u, 4u, 6u, 8u}) {
    for (uint8_t type = 0; type <= 4; ++type) {
      // Lengths run from 1 to 97, so some rows are shorter than one step of up to 8 bytes.
      const size_t n = 1 + rng() % 97;
      std::vector<uint8_t> x(n), p(n), out(n);
      for (auto& v : x) v = uint8_t(rng());
      for (auto& v : p) v = uint8_t(rng());
      FilterRow(type, x.data(), p.data(), out.data(), n, step);
      // Unfiltering works in place on out, against the same previous row p that filtering used.
      UnfilterRow(type, out.data(), p.data(), n, step);
      ASSERT_EQ(out, x) << "seed " << seed << " type " << int(type) << " step " << step;
    }
  }
}

TEST(RowFilters, SubOfAnRgbRow) {
  const uint8_t x[6] = {30, 20, 10, 40, 25, 5};
  const uint8_t p[6] = {};
  uint8_t out[6];
  FilterRow(1, x, p, out, 6, 3);
  // Step 3 leaves the first pixel as it is, then subtracts the byte three back: 40-30=10, 25-20=5,
  // and 5-10 wraps to 251.
  const uint8_t expect[6] = {0x1E, 0x14, 0x0A, 0x0A, 0x05, 0xFB};
  EXPECT_EQ(0, memcmp(out, expect, 6));
}

// The choice among the allowed types, on the first row of an RGB picture (previous row zero).
TEST(RowFilters, ChoiceRule) {
  // Each case is an allowed set as a bit mask (bit t allows type t), a 12-byte row, and the type
  // expected back; the empty set and a set of unused high bits both yield type 0.
  struct Case {
    const char* name;
    RowFilterSet set;
    std::vector<uint8_t> row;
    uint8_t expect;
  };
  const std::vector<uint8_t> sevens(12, 7);
  const std::vector<uint8_t> noRepeat = {1, 2, 4, 8, 16, 32, 64, 128, 3, 9, 27, 81};
  const Case cases[] = {
      {"sub alone", kFilterSub, noRepeat, 1},
      {"none alone", 1, sevens, 0},
      {"empty set", 0, sevens, 0},
      {"up beats sub on a flat row", (1 << 1) | (1 << 2), sevens, 2},
      {"no repeats gives 0", (1 << 1) | (1 << 2), noRepeat, 0},
      {"ties go to the lower type", (1 << 0) | (1 << 2), sevens, 0},
      {"paeth alone", 1 << 4, noRepeat, 4},
      {"a set of high bits only", 1 << 6, sevens, 0},
  };
  for (const Case& c : cases) {
    RowFilterChooser chooser(c.set, c.row.size(), 3);
    // The row is written straight into the chooser's current buffer before choosing.
    std::copy(c.row.begin(), c.row.end(), chooser.Current());
    EXPECT_EQ(chooser.ChooseRowFilter(c.row.size()), c.expect) << c.name;
  }
}

TEST(RowFilters, ChooserKeepsThePreviousRowAndFiltersAgainstIt) {
  const uint32_t seed = 77;
  std::mt19937 rng(seed);
  const size_t n = 30;
  // None is left out of the set, so every row goes through a real filter.
  RowFilterChooser chooser((1 << 1) | (1 << 2) | (1 << 3) | (1 << 4), n, 3);
  std::vector<uint8_t> prev(n, 0);
  for (int row = 0; row < 5; ++row) {
    std::vector<uint8_t> x(n);
    // Values 0 to 3 give rows with many repeats.
    for (auto& v : x) v = uint8_t(rng() % 4);
    std::copy(x.begin(), x.end(), chooser.Current());
    const uint8_t t = chooser.ChooseRowFilter(n);
    std::vector<uint8_t> back(chooser.Output(t), chooser.Output(t) + n);
    // Unfiltering against the test's own copy of the last row checks that the chooser filtered
    // against that same row.
    UnfilterRow(t, back.data(), prev.data(), n, 3);
    ASSERT_EQ(back, x) << "seed " << seed << " row " << row;
    prev = x;
    // After row 2 the chooser filters row 3 against a zero row, and prev is cleared to match.
    if (row == 2) {
      chooser.ResetPrevious();
      prev.assign(n, 0);
    }
  }
}

}  // namespace
}  // namespace vexlo
