/*
 * Implements the PNG row filters and the writer's choice of filter for each row. PredictRow walks
 * a row and predicts each byte from its left, upper and upper-left neighbours, with neighbours
 * left of the first pixel taken as zero. FilterRow subtracts the prediction into a separate
 * buffer, and UnfilterRow adds it back in place. RowFilterChooser owns the current row, the
 * previous row and one output buffer per allowed type 1..4. Each ChooseRowFilter call filters the
 * current row against the previous one and then copies the current row over it, so rows must go
 * through it in picture order.
 */
#include "formats/png/row_filters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vexlo {

uint8_t PaethValue(uint8_t a, uint8_t b, uint8_t c) {
  // q is computed in int so that a + b - c can leave 0..255; for a = 10, b = 200, c = 50: q = 160,
  // pa = 150, pb = 40, pc = 110, so b wins.
  const int q = a + b - c;
  const int pa = std::abs(q - a);
  const int pb = std::abs(q - b);
  const int pc = std::abs(q - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

namespace {

// The value that filter type kType (1..4) predicts for a byte from its left, upper and
// upper-left neighbours.
template <int kType>
inline uint8_t Predictor(uint8_t left, uint8_t up, uint8_t upleft) {
  static_assert(kType >= 1 && kType <= 4);
  if constexpr (kType == 1) return left;
  else if constexpr (kType == 2) return up;
  else if constexpr (kType == 3) return static_cast<uint8_t>((up + left) / 2);
  else return PaethValue(left, up, upleft);
}

// Calls apply(i, prediction for byte i) for i = 0..count-1 in increasing order. x[i - step]
// is read after apply has run for i - step, so apply may restore x in place.
template <int kType, class Apply>
inline void PredictRow(const uint8_t* x, const uint8_t* p, size_t count, size_t step, Apply apply) {
  // The first step bytes, which make one whole pixel, have no left neighbour; head is capped at
  // count so that a row shorter than a pixel stays in range.
  const size_t head = std::min(step, count);
  for (size_t i = 0; i < head; ++i) apply(i, Predictor<kType>(0, p[i], 0));
  for (size_t i = head; i < count; ++i) apply(i, Predictor<kType>(x[i - step], p[i], p[i - step]));
}

// PredictRow with the type fixed for the whole row; false for types other than 1..4.
template <class Apply>
bool PredictRow(uint8_t type, const uint8_t* x, const uint8_t* p, size_t count, size_t step, Apply apply) {
  switch (type) {
    case 1: PredictRow<1>(x, p, count, step, apply); return true;
    case 2: PredictRow<2>(x, p, count, step, apply); return true;
    case 3: PredictRow<3>(x, p, count, step, apply); return true;
    case 4: PredictRow<4>(x, p, count, step, apply); return true;
    default: return false;
  }
}

}  // namespace

void FilterRow(uint8_t type, const uint8_t* x, const uint8_t* p, uint8_t* out, size_t count, size_t step) {
  const auto filter = [&](size_t i, uint8_t prediction) { out[i] = static_cast<uint8_t>(x[i] - prediction); };
  // Types other than 1..4, including 0, copy x unchanged; the copy is skipped for an empty row.
  if (!PredictRow(type, x, p, count, step, filter) && count > 0) std::memcpy(out, x, count);
}

void UnfilterRow(uint8_t type, uint8_t* x, const uint8_t* p, size_t count, size_t step) {
  // Byte i is restored before byte i + step reads it as its left neighbour, which is why
  // PredictRow must run in increasing order.
  PredictRow(type, x, p, count, step, [&](size_t i, uint8_t prediction) { x[i] = static_cast<uint8_t>(x[i] + prediction); });
}

RowFilterChooser::RowFilterChooser(RowFilterSet set, size_t maxLineSize, size_t step)
    : set_(set), step_(step == 0 ? 1 : step), maxLineSize_(maxLineSize) {
  // Each buffer gets at least one byte, so a maximum of zero still allocates.
  const size_t n = maxLineSize == 0 ? 1 : maxLineSize;
  current_ = std::make_unique<uint8_t[]>(n);
  previous_ = std::make_unique<uint8_t[]>(n);
  for (uint8_t t = 1; t <= 4; ++t)
    if (set_ & (1u << t)) outputs_[t] = std::make_unique<uint8_t[]>(n);
}

void RowFilterChooser::ResetPrevious() { std::memset(previous_.get(), 0, maxLineSize_ == 0 ? 1 : maxLineSize_); }

uint8_t RowFilterChooser::ChooseRowFilter(size_t lineSize) {
  for (uint8_t t = 1; t <= 4; ++t)
    if (outputs_[t]) FilterRow(t, current_.get(), previous_.get(), outputs_[t].get(), lineSize, step_);
  // The previous row is overwritten here, before any Output call, so after this step Output(0)
  // returns the current row unfiltered, which is what type 0 writes.
  std::memcpy(previous_.get(), current_.get(), lineSize);

  // An empty set, or a set holding only type 0, writes the row unfiltered without scoring.
  if (set_ == 0 || set_ == 1) return 0;
  uint8_t result = 0;
  size_t best = 0;
  for (uint8_t t = 0; t <= 4; ++t) {
    if (!(set_ & (1u << t))) continue;
    if (set_ == (1u << t)) return t;
    const uint8_t* o = Output(t);
    size_t count = 0;
    // For o = 5, 5, 7, 5 the score is 1: at j = 2 the 7 matches neither byte before it, and at j =
    // 3 the 5 matches o[1]; because of the strict comparison, a tie keeps the lower type.
    for (size_t j = 2; j < lineSize; ++j)
      if (o[j] == o[j - 1] || o[j] == o[j - 2]) ++count;
    if (count > best) {
      best = count;
      result = t;
    }
  }
  return result;
}

const uint8_t* RowFilterChooser::Output(uint8_t type) const {
  // Type 0, and any type without a buffer, falls back to the previous-row buffer, which after
  // ChooseRowFilter holds the unfiltered current row.
  if (type >= 1 && type <= 4 && outputs_[type]) return outputs_[type].get();
  return previous_.get();
}

}  // namespace vexlo
