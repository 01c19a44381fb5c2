/*
 * Owns one malloc-family block and its size. An empty buffer has a null pointer and size 0, and
 * copies, moves and clear keep that pairing.
 */
#include "platform/pixel_buffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/exceptions.h"

namespace vexlo {

PixelBuffer::PixelBuffer(size_t size) {
  if (size == 0) return;
  data_ = static_cast<uint8_t*>(std::calloc(size, 1));
  if (!data_) throw EOutOfMemory("Out of memory");
  size_ = size;
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer() {
  if (other.size_ == 0) return;
  // Uses malloc rather than calloc because the copy overwrites every byte at once.
  data_ = static_cast<uint8_t*>(std::malloc(other.size_));
  if (!data_) throw EOutOfMemory("Out of memory");
  std::memcpy(data_, other.data_, other.size_);
  size_ = other.size_;
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  if (this != &other) {
    // The copy is made first and then moved in, so a failed allocation throws before this buffer
    // is touched.
    PixelBuffer copy(other);
    *this = std::move(copy);
  }
  return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    // The moved-from buffer is left empty, so its destructor frees nothing.
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PixelBuffer::~PixelBuffer() { std::free(data_); }

void PixelBuffer::clear() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace vexlo
