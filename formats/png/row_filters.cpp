#include "formats/png/row_filters.h"

#include <cstdlib>
#include <cstring>

namespace vexlo {

uint8_t PaethValue(uint8_t a, uint8_t b, uint8_t c) {
  const int q = a + b - c;
  const int pa = std::abs(q - a);
  const int pb = std::abs(q - b);
  const int pc = std::abs(q - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

void FilterRow(uint8_t type, const uint8_t* x, const uint8_t* p, uint8_t* out, size_t count, size_t step) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t left = i >= step ? x[i - step] : 0;
    const uint8_t upleft = i >= step ? p[i - step] : 0;
    uint8_t pred;
    switch (type) {
      case 1: pred = left; break;
      case 2: pred = p[i]; break;
      case 3: pred = static_cast<uint8_t>((p[i] + left) / 2); break;
      case 4: pred = PaethValue(left, p[i], upleft); break;
      default: pred = 0; break;
    }
    out[i] = static_cast<uint8_t>(x[i] - pred);
  }
}

void UnfilterRow(uint8_t type, uint8_t* x, const uint8_t* p, size_t count, size_t step) {
  if (type < 1 || type > 4) return;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t left = i >= step ? x[i - step] : 0;
    const uint8_t upleft = i >= step ? p[i - step] : 0;
    uint8_t pred;
    switch (type) {
      case 1: pred = left; break;
      case 2: pred = p[i]; break;
      case 3: pred = static_cast<uint8_t>((p[i] + left) / 2); break;
      default: pred = PaethValue(left, p[i], upleft); break;
    }
    x[i] = static_cast<uint8_t>(x[i] + pred);
  }
}

RowFilterChooser::RowFilterChooser(RowFilterSet set, size_t maxLineSize, size_t step)
    : set_(set), step_(step == 0 ? 1 : step), maxLineSize_(maxLineSize) {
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
  std::memcpy(previous_.get(), current_.get(), lineSize);

  if (set_ == 0 || set_ == 1) return 0;
  uint8_t result = 0;
  size_t best = 0;
  for (uint8_t t = 0; t <= 4; ++t) {
    if (!(set_ & (1u << t))) continue;
    if (set_ == (1u << t)) return t;
    const uint8_t* o = Output(t);
    size_t count = 0;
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
  if (type >= 1 && type <= 4 && outputs_[type]) return outputs_[type].get();
  return previous_.get();
}

}  // namespace vexlo
