/*
 * Stores each row as its own heap block, allocated when the non-const Row first touches it. The
 * const Row hands back one shared row of zeros for rows never written. Copying duplicates only the
 * written rows. Equality compares through the const Row, so an unwritten row equals a written row
 * of zeros.
 */
#include "formats/png/lazy_rows.h"

#include <cstring>

namespace vexlo {

LazyRows::LazyRows(const LazyRows& other) : count_(other.count_), rowBytes_(other.rowBytes_), zeros_(other.zeros_) {
  rows_.resize(other.rows_.size());
  for (size_t y = 0; y < rows_.size(); ++y)
    if (other.rows_[y]) {
      // The block is not zeroed because the memcpy fills all of it.
      rows_[y] = std::make_unique_for_overwrite<uint8_t[]>(rowBytes_);
      std::memcpy(rows_[y].get(), other.rows_[y].get(), rowBytes_);
    }
}

LazyRows& LazyRows::operator=(const LazyRows& other) {
  // The copy is built before assignment, so a failed allocation leaves *this unchanged.
  if (this != &other) *this = LazyRows(other);
  return *this;
}

void LazyRows::Reset(uint32_t count, size_t rowBytes) {
  rows_.clear();
  // shrink_to_fit releases the memory, so Reset(0, 0) frees everything.
  rows_.shrink_to_fit();
  zeros_.clear();
  zeros_.shrink_to_fit();
  count_ = 0;
  rowBytes_ = 0;
  // With count 0, rowBytes_ stays 0 whatever rowBytes was passed.
  if (count == 0) return;
  rows_.resize(count);
  zeros_.assign(rowBytes, 0);
  count_ = count;
  rowBytes_ = rowBytes;
}

uint8_t* LazyRows::Row(uint32_t y) {
  if (y >= count_) return nullptr;
  // make_unique value-initialises the array, so a new row starts as zeros.
  if (!rows_[y]) rows_[y] = std::make_unique<uint8_t[]>(rowBytes_);
  return rows_[y].get();
}

const uint8_t* LazyRows::Row(uint32_t y) const {
  if (y >= count_) return nullptr;
  return rows_[y] ? rows_[y].get() : zeros_.data();
}

bool operator==(const LazyRows& a, const LazyRows& b) {
  if (a.count_ != b.count_ || a.rowBytes_ != b.rowBytes_) return false;
  // Rows of zero bytes are equal without any comparison.
  if (a.rowBytes_ == 0) return true;
  for (uint32_t y = 0; y < a.count_; ++y)
    if (std::memcmp(a.Row(y), b.Row(y), a.rowBytes_) != 0) return false;
  return true;
}

}  // namespace vexlo
