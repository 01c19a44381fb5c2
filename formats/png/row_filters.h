#pragma once
// PNG row filters (types 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth) and the writer's choice of a
// filter per row. x is the current unfiltered row, p the previous one (all zero for the first row
// of a picture or of an Adam7 pass); left(i) = x[i - step], upleft(i) = p[i - step], 0 for i < step.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vexlo {

// Bit n set: filter type n allowed.
using RowFilterSet = uint8_t;
inline constexpr RowFilterSet kFilterSub = 1u << 1;

// The PNG standard's predictor: a when |q-a| is the smallest (ties to a, then b), with q = a + b - c.
uint8_t PaethValue(uint8_t a, uint8_t b, uint8_t c);

// out := filter type (1..4) of x against p; type 0 and other values copy x.
void FilterRow(uint8_t type, const uint8_t* x, const uint8_t* p, uint8_t* out, size_t count, size_t step);

// Undoes filter type on x in place (types other than 1..4 leave it unchanged).
void UnfilterRow(uint8_t type, uint8_t* x, const uint8_t* p, size_t count, size_t step);

// Row buffers of the writer: the caller fills Current(), ChooseRowFilter filters it with every
// type of the set, copies it into the previous row and answers the type to write with Output(type).
class RowFilterChooser {
 public:
  // maxLineSize: the longest row to come (bytes); step: bytes per complete pixel, at least 1.
  RowFilterChooser(RowFilterSet set, size_t maxLineSize, size_t step);

  uint8_t* Current() { return current_.get(); }
  // Zeroes the previous row (start of an Adam7 pass).
  void ResetPrevious();

  // Filters the lineSize bytes of the current row and picks the type: a set of one type 0..4 gives
  // that type; otherwise the visited type with strictly most positions j >= 2 where o[j] equals
  // o[j-1] or o[j-2] wins, the lowest first, and 0 when no type has such a position.
  uint8_t ChooseRowFilter(size_t lineSize);

  // Output of the type answered by the last ChooseRowFilter (type 0: the unfiltered row).
  const uint8_t* Output(uint8_t type) const;

 private:
  RowFilterSet set_;
  size_t step_;
  std::unique_ptr<uint8_t[]> current_;
  std::unique_ptr<uint8_t[]> previous_;
  std::unique_ptr<uint8_t[]> outputs_[5];
  size_t maxLineSize_;
};

}  // namespace vexlo
