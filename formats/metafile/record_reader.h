#pragma once
// Little-endian fields of metafile records, and a record's bytes read with bounds checks.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vexlo {

inline uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline int16_t S16At(const uint8_t* p) { return static_cast<int16_t>(U16At(p)); }
inline uint32_t U32At(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t S32At(const uint8_t* p) { return static_cast<int32_t>(U32At(p)); }
inline float F32At(const uint8_t* p) {
  const uint32_t bits = U32At(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// A COLORREF as a colour value (0x00BBGGRR); its top byte (palette index flags) is dropped.
inline uint32_t ColorRef(uint32_t value) { return value & 0xFFFFFF; }

// Thrown when a record is shorter than the fields it is read for; it ends the playback.
struct ShortRecord {};

// The bytes of one record (from its first byte). Every read beyond them throws ShortRecord.
class RecordView {
 public:
  RecordView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Size() const { return size_; }
  const uint8_t* Bytes(size_t offset, size_t count) const {
    if (offset > size_ || count > size_ - offset) throw ShortRecord{};
    return data_ + offset;
  }
  uint16_t U16(size_t offset) const { return U16At(Bytes(offset, 2)); }
  int16_t S16(size_t offset) const { return S16At(Bytes(offset, 2)); }
  uint32_t U32(size_t offset) const { return U32At(Bytes(offset, 4)); }
  int32_t S32(size_t offset) const { return S32At(Bytes(offset, 4)); }
  float F32(size_t offset) const { return F32At(Bytes(offset, 4)); }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace vexlo
