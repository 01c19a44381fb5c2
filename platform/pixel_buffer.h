#pragma once
// Zero-filled pixel storage from calloc, so large blocks come as untouched
// zero pages instead of being cleared byte by byte: a picture whose data
// never reach most of it costs little. Bitmap's pixels, GIF frames' indices.
#include <cstddef>
#include <cstdint>

namespace vexlo {

class PixelBuffer {
 public:
  PixelBuffer() = default;
  // Throws EOutOfMemory when the block cannot be allocated.
  explicit PixelBuffer(size_t size);
  PixelBuffer(const PixelBuffer& other);
  PixelBuffer& operator=(const PixelBuffer& other);
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  ~PixelBuffer();

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  void clear();

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace vexlo
