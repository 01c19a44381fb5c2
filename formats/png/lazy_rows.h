#pragma once
// Rows of one size, each allocated (zeroed) when it is first written, so that a picture's memory
// follows the rows its data fill; a row never written reads as zeros.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexlo {

class LazyRows {
 public:
  LazyRows() = default;
  // Copies the rows written (the copy writes no others).
  LazyRows(const LazyRows& other);
  LazyRows& operator=(const LazyRows& other);
  LazyRows(LazyRows&&) noexcept = default;
  LazyRows& operator=(LazyRows&&) noexcept = default;

  // Count rows of rowBytes each, none written; Reset(0, 0) drops everything.
  void Reset(uint32_t count, size_t rowBytes);

  uint32_t Count() const { return count_; }
  size_t RowBytes() const { return rowBytes_; }
  // Whether row y has been written (and holds memory of its own).
  bool Written(uint32_t y) const { return y < count_ && rows_[y] != nullptr; }

  // Row y to write into, allocated on first use; nullptr for y outside the rows.
  uint8_t* Row(uint32_t y);
  // Row y to read: zeros when it was never written; nullptr for y outside the rows.
  const uint8_t* Row(uint32_t y) const;

  // The same count and row size and the same bytes in every row (written or not).
  friend bool operator==(const LazyRows& a, const LazyRows& b);

 private:
  uint32_t count_ = 0;
  size_t rowBytes_ = 0;
  std::vector<std::unique_ptr<uint8_t[]>> rows_;
  std::vector<uint8_t> zeros_;  // one row of zeros, what unwritten rows read as
};

}  // namespace vexlo
